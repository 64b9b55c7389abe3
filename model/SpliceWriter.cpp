/*
 * Writes a language file by splicing its translations into the bytes of its default file's layout
 * instead of serializing a whole document. Make pairs each layout site with one of the file's
 * items and stores the language's own plurals and arrays as byte pieces. Save records, for each
 * site, whether and what it writes, keeps non-plain contents as pieces, updates state comments and
 * namespace declarations, and, when asked for bytes, calls Text to copy the layout's bytes around
 * the replaced ranges. MakeDocument builds the matching XML document from the same state. That
 * state stays with the writer between saves, so each Save builds on the ones before it.
 */
#include "SpliceWriter.h"

#include "Glossmill_Misc.h"
#include "Glossmill_types.h"
#include "ItemStateComment.h"
#include "ModelSettings.h"
#include "SavePlan.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

using namespace GlossmillXml;

namespace {

// Keeps the first-seen order of the list, which DeclarePrefixes relies on for the order in which
// prefixes are met.
void AddOnce(std::vector<std::string> &List, std::string Prefix)
{
    if (std::find(List.begin(), List.end(), Prefix) == List.end())
        List.push_back(std::move(Prefix));
}

bool HoldsStandIn(const pugi::xml_node &Start)
{
    // Written as "&#0160;", the stand-in would not read back as itself.
    for (pugi::xml_node n = Start; n; n = NextNode(n, Start)) {
        if (std::strstr(n.value(), "\xEF\xB7\x90"))
            return true;
        for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute())
            if (std::strstr(a.value(), "\xEF\xB7\x90"))
                return true;
    }
    return false;
}

} // namespace

// Binary search over FIndex, which Put and Erase keep sorted by key. The view points into FBytes,
// so it holds only until the next Put or Shrink. A stored empty piece and a missing key both give
// an empty view; Found tells them apart.
std::string_view TPieceStore::Find(uint32_t Key, bool *Found) const
{
    const auto at = std::lower_bound(FIndex.begin(), FIndex.end(), Key, [](const TEntry &E, uint32_t K) { return E.Key < K; });
    const bool found = at != FIndex.end() && at->Key == Key;
    if (Found)
        *Found = found;
    return found ? std::string_view(FBytes).substr(at->Start, at->Size) : std::string_view();
}

// Bytes are always appended and never overwritten: putting a key again points its entry at the new
// bytes and leaves the old ones as dead room until Shrink. For example, Put(3, "ab") then Put(3,
// "xyz") leaves FBytes as "abxyz", with key 3 at Start 2 and Size 3.
void TPieceStore::Put(uint32_t Key, std::string_view Bytes)
{
    const auto at = std::lower_bound(FIndex.begin(), FIndex.end(), Key, [](const TEntry &E, uint32_t K) { return E.Key < K; });
    const TEntry entry{Key, uint32_t(FBytes.size()), uint32_t(Bytes.size())};
    FBytes.append(Bytes);
    if (at != FIndex.end() && at->Key == Key)
        *at = entry;
    else
        FIndex.insert(at, entry);
}

// Only the index entry goes; its bytes stay in FBytes until the next Shrink.
void TPieceStore::Erase(uint32_t Key)
{
    const auto at = std::lower_bound(FIndex.begin(), FIndex.end(), Key, [](const TEntry &E, uint32_t K) { return E.Key < K; });
    if (at != FIndex.end() && at->Key == Key)
        FIndex.erase(at);
}

// Rebuilds the buffer from the live entries only, in key order, and rewrites each entry's Start,
// so any view taken earlier from Find becomes invalid.
void TPieceStore::Shrink()
{
    // The pieces written anew are kept at the end: the room of those they replaced goes as well.
    std::string bytes;
    size_t size = 0;
    for (const TEntry &entry : FIndex)
        size += entry.Size;
    bytes.reserve(size);
    for (TEntry &entry : FIndex) {
        const uint32_t start = uint32_t(bytes.size());
        bytes.append(FBytes, entry.Start, entry.Size);
        entry.Start = start;
    }
    FBytes.swap(bytes);
    FIndex.shrink_to_fit();
}

std::unique_ptr<TSpliceWriter> TSpliceWriter::Make(TTransResourceFileNode &File,
                                                   const std::shared_ptr<const TSpliceLayout> &Layout,
                                                   const TXmlDocument &Language)
{
    if (!Layout->Usable)
        return nullptr;
    // A doctype of the language's own would take the default's place.
    for (const pugi::xml_node &node : Language.Prolog())
        if (node.type() == pugi::node_doctype)
            return nullptr;
    auto writer = std::unique_ptr<TSpliceWriter>(new TSpliceWriter);
    writer->FLayout = Layout;
    const size_t sites = Layout->Sites.size();
    // -1 means the site has no item; Save skips it and Text copies the default's bytes there.
    writer->FSiteItems.assign(sites, -1);
    writer->FWritten.resize(sites);
    writer->FWrote.assign(sites, false);
    // The file's items of an identifier pair with the default's in order, as the k-th site of an identifier takes the
    // k-th item of it; where the default has none, the identifier decides.
    TTransResourceFileNode &base = *File.FBaseTemplate;
    // With repeats or duplicate identifiers, each site takes its own occurrence of the identifier
    // (nth) rather than the identifier's first item.
    const bool duplicates = File.FReader.Pairing.Repeats || base.FIDs.Duplicates(base.Items);
    for (size_t k = 0; k < sites; ++k) {
        const TSpliceLayout::TSite &site = Layout->Sites[k];
        int first, nth;
        // Sites that have a default item go through Pairing.Paired, indexed by the default's item
        // number; other sites look up the identifier stored in IDs, and at() throws if that entry
        // is absent.
        if (site.First >= 0 && site.Nth >= 0) {
            first = File.FReader.Pairing.Paired[size_t(site.First)];
            nth = File.FReader.Pairing.Paired[size_t(site.Nth)];
        } else {
            const QString &id = Layout->IDs.at(int(k));
            first = File.FIDs.IndexOf(File.Items, id);
            // For example, the third site of an identifier has Occurrence 2, so it takes the
            // file's third item of that identifier, if the file has one.
            nth = first < 0 ? -1 : File.FIDs.NthOf(File.Items, id, site.Occurrence);
        }
        writer->FSiteItems[k] = duplicates ? nth : first;
    }
    // The language's own plurals and arrays in place of the default's of the same tag and name.
    writer->FCollectionAt.assign(Layout->Collections.size(), -1);
    if (const pugi::xml_node languageRoot = Language.Root()) {
        // A values file's were found as it was parsed.
        const bool values = File.SiteContentIsWritten();
        // For a values file, found stays an empty default-constructed map and translated refers to
        // the collections gathered during parsing; otherwise the language root is scanned now.
        const auto found = values ? decltype(File.FReader.Pairing.Collections)() : CollectionsOf(languageRoot);
        const auto &translated = values ? File.FReader.Pairing.Collections : found;
        std::unordered_map<const void *, int> taken;
        for (size_t c = 0; c < Layout->Collections.size() && !translated.empty(); ++c) {
            const TSpliceLayout::TCollection &collection = Layout->Collections[c];
            const auto at = translated.find({collection.Tag, collection.Name});
            if (at == translated.end())
                continue;
            const pugi::xml_node element = at->second;
            bool holdsSite = collection.HoldsSite;
            // A collection that holds a site, whether the default marks it so or any element
            // inside the language's one is a site, makes the whole writer unusable.
            TTransResourceFileNode::ForEachElement(element, [&](const pugi::xml_node &e) {
                holdsSite = holdsSite || File.IsSite(e, nullptr);
            });
            if (holdsSite || HoldsStandIn(element))
                return nullptr;
            // When one language element matches several of the default's collections, its bytes
            // are stored once and the later collections reuse its number.
            const auto known = taken.find(element.internal_object());
            if (known != taken.end()) {
                writer->FCollectionAt[c] = known->second;
                continue;
            }
            // Piece numbers run densely from 0, in the order of first match.
            const int number = int(taken.size());
            // The bytes as the file held them, where writing them would give the same.
            const std::string_view source = Language.SourceText(element);
            // The file's own bytes are kept only when WrittenAsItStands says writing the element
            // would give the same text; otherwise it is serialized in the layout's style.
            if (!source.empty() && WrittenAsItStands(source, Layout->Style, Language.SpaceBeforeSlash()))
                writer->FCollections.Put(uint32_t(number), source);
            else
                writer->FCollections.Put(uint32_t(number), Language.NodeText(element, Layout->Style));
            writer->FCollectionAt[c] = number;
            taken.emplace(element.internal_object(), number);
        }
    }
    // Compacts after all Puts. FCheckPrefixes makes the first Save look for prefixes in these
    // collections even if the plan stores nothing.
    writer->FCollections.Shrink();
    writer->FCheckPrefixes = !writer->FCollections.Empty();
    // A copy of the default's marker comment texts, which Save then replaces with the current
    // states text.
    writer->FStateComments = Layout->StateCommentValues;
    return writer;
}

// A menu file is always served. A values file is refused when any changed translation holds both a
// '<' and "string"; the raw UTF-8 is tested when present, otherwise the QString.
bool TSpliceWriter::Serves(const TTransResourceFileNode &File) const
{
    if (!FLayout->Values)
        return true;
    for (const auto &item : File.TransItems()) {
        if (!item->Changed)
            continue;
        if (const char *raw = item->FTranslatedValue.RawUtf8()) {
            if (std::strchr(raw, '<') && std::strstr(raw, "string"))
                return false;
        } else if (item->FTranslatedValue.get().contains(QLatin1Char('<'))
                   && item->FTranslatedValue.get().contains(QLatin1String("string"))) {
            return false;
        }
    }
    return true;
}

bool TSpliceWriter::Save(TTransResourceFileNode &File, TSavePlan &Plan, std::string *Bytes)
{
    const TSpliceLayout &layout = *FLayout;
    const bool values = layout.Values;

    // Every comment that holds the marker, whether in the prolog or added earlier, takes the
    // current states text; found tells the plan whether one already exists.
    const std::string &states = Plan.StatesText();
    bool found = false;
    for (std::vector<std::string> *comments : {&FStateComments, &FAddedComments})
        for (std::string &comment : *comments)
            if (ItemStateComment::HoldsMarker(comment.c_str())) {
                comment = states;
                found = true;
            }
    if (Plan.AddsStatesComment(found)) {
        // The first comment added brings a declaration where the prolog has none; it stays with the file.
        FAddedDeclaration = FAddedDeclaration || !layout.Declaration;
        FAddedComments.push_back(states);
    }
    // This runs after the add above, so a comment added by this save is dropped as well.
    if (!Plan.KeepsAddedStatesComments())
        FAddedComments.clear();

    const auto &items = File.TransItems();
    std::vector<bool> leftOut(layout.Sites.size(), false);
    bool anyLeftOut = false;
    // The pieces of this save, written one after the other by one writer and kept once it is done.
    struct TPlaced
    {
        uint32_t Site;
        size_t Start, End;
    };
    // All non-plain contents of this save go into one buffer through one writer; they are stored
    // in FPieces only after the writer is reset.
    std::string pieceBytes;
    std::unique_ptr<TPieceWriter> pieceWriter;
    std::vector<TPlaced> pieces;
    for (size_t k = 0; k < layout.Sites.size(); ++k) {
        const int index = FSiteItems[k];
        if (index < 0)
            continue;
        TTranslateItem &item = *items[size_t(index)];
        // A nonzero Quote marks a menu site, whose value is a title.
        const TSavePlan::TSiteWrite site = Plan.AtSite(item, layout.Sites[k].Quote != 0);
        if (site.LeftOut)
            leftOut[k] = anyLeftOut = true;
        if (!site.Write)
            continue;
        // FWrote is never reset, so a site written once keeps being spliced in later saves;
        // FWritten holds the value that Text and MakeDocument use.
        FWrote[k] = true;
        FWritten[k] = site.Value;
        if (!values)
            continue;
        const TContent content = TSavePlan::Content(site.Value, File.ContentKindOf(&item), item.FBaseValue, File.FReader.Namespaces);
        // A fragment or non-plain text is serialized now as a piece. Plain text is written from
        // FWritten at Text time, so any older piece for the site must be erased, because Text
        // prefers a stored piece.
        if (content.Fragment || !content.Plain) {
            // Written as other than its plain text: the bytes are kept as written, once.
            if (!pieceWriter)
                pieceWriter = std::make_unique<TPieceWriter>(pieceBytes, layout.Style);
            const size_t start = pieceWriter->Size();
            if (content.Fragment)
                for (pugi::xml_node child = content.Fragment->first_child(); child; child = child.next_sibling())
                    pieceWriter->Node(child);
            else
                pieceWriter->Text(content.Text());
            // Records the piece's byte range within pieceBytes, measured before and after writing.
            pieces.push_back({uint32_t(k), start, pieceWriter->Size()});
        } else if (!FPieces.Empty()) {
            FPieces.Erase(uint32_t(k));
        }
    }
    pieceWriter.reset();
    for (const TPlaced &piece : pieces)
        FPieces.Put(piece.Site, std::string_view(pieceBytes).substr(piece.Start, piece.End - piece.Start));
    Plan.Finish();
    // Declarations are recomputed only when the plan stored something or new collections are
    // waiting to be checked.
    if (Plan.StoredAny() || FCheckPrefixes) {
        DeclarePrefixes(Plan, File.FReader.Namespaces);
        FCheckPrefixes = false;
    }

    // Every string equal to one left out goes as well: only sites of an identifier with more than one site can be.
    if (anyLeftOut && !layout.TagXml.empty()) {
        std::vector<size_t> sites;
        std::vector<TSavePlan::TSiteText> texts;
        for (size_t k = 0; k < layout.Sites.size(); ++k) {
            const auto tag = layout.TagXml.find(int(k));
            if (tag == layout.TagXml.end())
                continue;
            std::string content;
            bool isPiece = false;
            const std::string_view piece = FPieces.Find(uint32_t(k), &isPiece);
            if (!FWrote[k]) {
                const TSpliceLayout::TSite &site = layout.Sites[k];
                // ContentStart 0 means the default element has no content, so content stays empty.
                if (site.ContentStart)
                    content = layout.Bytes.substr(site.ContentStart, site.ContentEnd - site.ContentStart);
            } else if (isPiece) {
                content = piece;
            } else {
                std::string buffer, plain;
                TPieceWriter writer(content, layout.Style);
                writer.Text(TSavePlan::PlainText(FWritten[k].Utf8(buffer), plain));
            }
            sites.push_back(k);
            texts.push_back({layout.Sites[k].Group, tag->second, std::move(content), bool(leftOut[k])});
        }
        // LeaveOutEqual may mark further texts as left out; sites maps each text back to its site
        // index.
        TSavePlan::LeaveOutEqual(texts);
        for (size_t i = 0; i < sites.size(); ++i)
            leftOut[sites[i]] = texts[i].LeftOut;
    }

    // With no Bytes requested, only the writer's state is updated.
    if (!Bytes)
        return true;
    // Text produces LF line ends; carriage returns are added afterwards when the style uses CRLF,
    // and the BOM is prepended last.
    std::string text = Text(leftOut);
    if (layout.Style.CRLF)
        AddCarriageReturns(text);
    if (!ModelSettings::DoNotWriteBOM())
        text.insert(0, "\xEF\xBB\xBF");
    *Bytes = std::move(text);
    return true;
}

// Copies layout.Bytes in a single pass: copyTo writes up to a replacement and moving at skips the
// replaced range. Replacements must therefore come in increasing position: state comments, the
// root start, the root's attribute end, then sites and collections merged by Start.
std::string TSpliceWriter::Text(const std::vector<bool> &LeftOut) const
{
    const TSpliceLayout &layout = *FLayout;
    const std::string &bytes = layout.Bytes;
    const bool values = layout.Values;
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8 + 256);
    {
        TPieceWriter writer(out, layout.Style);
        size_t at = 0;
        // To must not be below at; every caller passes positions that increase.
        auto copyTo = [&](size_t To) {
            writer.Bytes(bytes.data() + at, To - at);
            at = To;
        };
        // Goes before any byte of the default, since it is only added when the prolog has no
        // declaration.
        if (FAddedDeclaration)
            writer.Bytes("<?xml version=\"1.0\"?>\n");
        for (size_t c = 0; c < layout.StateComments.size(); ++c) {
            copyTo(layout.StateComments[c].Start);
            writer.Comment(FStateComments[c].c_str());
            // Skips the original comment's bytes; the new text is written in their place.
            at = layout.StateComments[c].End;
        }
        copyTo(layout.RootStart);
        // Each added comment sits on its own line just before the root's start tag.
        for (const std::string &comment : FAddedComments) {
            writer.Comment(comment.c_str());
            writer.Bytes("\n", 1);
        }
        copyTo(layout.RootAttributesEnd);
        // Declarations are appended after the root's existing attributes, before the tag closes.
        for (const auto &[prefix, uri] : FDeclarations) {
            writer.Bytes(" xmlns:" + prefix + "=\"");
            writer.AttributeValue(uri.c_str(), '"');
            writer.Bytes("\"", 1);
        }
        std::string utf8Buffer, standInBuffer;
        TPieceStore::TCursor pieces(FPieces);
        size_t s = 0, c = 0;
        const auto &sites = layout.Sites;
        const auto &collections = layout.Collections;
        // Sites and collections are merged by Start; a collection is taken when it starts before
        // the next site.
        while (s < sites.size() || c < collections.size()) {
            if (c < collections.size() && (s == sites.size() || collections[c].Start < sites[s].Start)) {
                // With -1, the default's collection is left in place and copied by a later copyTo.
                if (FCollectionAt[c] >= 0) {
                    copyTo(collections[c].Start);
                    writer.Bytes(FCollections.Find(uint32_t(FCollectionAt[c])));
                    at = collections[c].End;
                }
                ++c;
                continue;
            }
            const size_t k = s++;
            const TSpliceLayout::TSite &site = sites[k];
            // A left-out site is cut together with its line's indentation, from LineStart through
            // End.
            if (LeftOut[k]) {
                copyTo(site.LineStart);
                at = site.End;
                continue;
            }
            // An unwritten site keeps the default's bytes, which the next copyTo carries over.
            if (!FWrote[k])
                continue;
            // A menu site replaces only the title between its quotes, written with the site's own
            // quote character.
            if (!values) {
                copyTo(site.ValueStart);
                writer.AttributeValue(ReferenceToStandIn(FWritten[k].Utf8(utf8Buffer), standInBuffer), site.Quote);
                at = site.ValueEnd;
                continue;
            }
            // The default's start tag is kept up to the end of its attributes; everything from
            // there to the element's end is written anew.
            copyTo(site.AttributesEnd);
            at = site.End;
            bool isPiece = false;
            const std::string_view piece = pieces.Find(uint32_t(k), isPiece);
            const char *utf8 = isPiece ? "" : TSavePlan::PlainText(FWritten[k].Utf8(utf8Buffer), standInBuffer);
            // Empty content closes the element as EmptyEnd records for this site.
            if (isPiece ? piece.empty() : !*utf8) {
                writer.Bytes(layout.EmptyEnd(int(k)));
                continue;
            }
            writer.Bytes(">", 1);
            if (isPiece)
                writer.Bytes(piece);
            else
                writer.Text(utf8);
            // The end tag is rebuilt from the element's name in Bytes.
            writer.Bytes("</", 2);
            writer.Bytes(layout.Name(site));
            writer.Bytes(">", 1);
        }
        // Copies whatever follows the last replacement.
        copyTo(bytes.size());
    }
    return out;
}


// First decides cheaply whether any undeclared prefix with a known URI could appear. If so, it
// gathers every use in document order and asks the plan for the declarations to add, which are
// appended to FDeclarations for Text and MakeDocument.
void TSpliceWriter::DeclarePrefixes(const TSavePlan &Plan, const QHash<QString, QString> &Known)
{
    const TSpliceLayout &layout = *FLayout;
    // Only a prefix with a URI that nothing declares outside the parts can come to be declared; unless the parts may
    // use one, there is nothing to declare.
    std::vector<std::string> candidates;
    for (std::string &prefix : PrefixesWithUri(Known)) {
        const bool declared = std::find(layout.Declared.begin(), layout.Declared.end(), prefix) != layout.Declared.end()
            || std::any_of(FDeclarations.begin(), FDeclarations.end(),
                           [&](const auto &D) { return D.first == prefix; });
        if (!declared)
            candidates.push_back(std::move(prefix) + ':');
    }
    auto candidate = [&](const std::string &Prefix) {
        return std::find(candidates.begin(), candidates.end(), Prefix + ':') != candidates.end();
    };
    auto mentions = [&](std::string_view Bytes) {
        return std::any_of(candidates.begin(), candidates.end(),
                           [&](const std::string &C) { return Bytes.find(C) != std::string_view::npos; });
    };
    // Otherwise a candidate can appear only through the layout's own uses, unwritten sites'
    // default content, or collections that keep the default's element.
    bool maybe = mentions(FPieces.Bytes()) || mentions(FCollections.Bytes());
    for (size_t i = 0; i < layout.Used.size() && !maybe; ++i)
        maybe = candidate(layout.Used[i].Prefix);
    for (auto it = layout.ContentPrefixes.begin(); it != layout.ContentPrefixes.end() && !maybe; ++it)
        if (!FWrote[size_t(it->first)])
            maybe = std::any_of(it->second.Used.begin(), it->second.Used.end(), candidate);
    for (size_t c = 0; c < layout.Collections.size() && !maybe; ++c)
        if (FCollectionAt[c] < 0)
            maybe = std::any_of(layout.Collections[c].Prefixes.Used.begin(), layout.Collections[c].Prefixes.Used.end(), candidate);
    if (!maybe)
        return;
    // Where each use stands in the document, so that the prefixes come in the order a walk of it meets them.
    struct TUse
    {
        uint32_t At;
        // Points into the layout, or into written, whose reserve below bounds every push_back, so
        // the pointers stay valid.
        const std::string *Prefix;
    };
    std::vector<TUse> uses;
    std::vector<std::string> declared = layout.Declared;
    auto add = [&](uint32_t At, const TPrefixUse &Use) {
        for (const std::string &prefix : Use.Used)
            uses.push_back({At, &prefix});
        for (const std::string &prefix : Use.Declared)
            AddOnce(declared, prefix);
    };
    for (const TSpliceLayout::TPrefixAt &use : layout.Used)
        uses.push_back({use.At, &use.Prefix});
    std::vector<TPrefixUse> written; // of the pieces, which the uses point into
    // At most one entry per site and one per collection is pushed, so this capacity is never
    // exceeded.
    written.reserve(layout.Sites.size() + layout.Collections.size());
    TPieceStore::TCursor pieces(FPieces);
    for (size_t k = 0; k < layout.Sites.size(); ++k) {
        const uint32_t at = layout.Sites[k].AttributesEnd;
        if (FWrote[k]) {
            bool isPiece = false;
            const std::string_view piece = pieces.Find(uint32_t(k), isPiece);
            // A piece without ':' cannot use a prefix and is skipped.
            if (isPiece && piece.find(':') != std::string_view::npos) {
                written.push_back(PrefixesInText(piece));
                add(at, written.back());
            }
        } else {
            const auto content = layout.ContentPrefixes.find(int(k));
            if (content != layout.ContentPrefixes.end())
                add(at, content->second);
        }
    }
    for (size_t c = 0; c < layout.Collections.size(); ++c) {
        if (FCollectionAt[c] < 0) {
            add(layout.Collections[c].Start, layout.Collections[c].Prefixes);
            continue;
        }
        written.push_back(PrefixesInText(FCollections.Find(uint32_t(FCollectionAt[c]))));
        add(layout.Collections[c].Start, written.back());
    }
    for (const auto &declaration : FDeclarations)
        AddOnce(declared, declaration.first);
    // A stable sort keeps the order of uses that share one position, and AddOnce keeps each
    // prefix's first meeting.
    std::stable_sort(uses.begin(), uses.end(), [](const TUse &A, const TUse &B) { return A.At < B.At; });
    std::vector<std::string> used;
    for (const TUse &use : uses)
        AddOnce(used, *use.Prefix);
    TPrefixUse use;
    use.Used = std::move(used);
    use.Declared = std::move(declared);
    for (auto &declaration : Plan.Declarations(use))
        FDeclarations.push_back(std::move(declaration));
}

// Throws logic_error when the default's document holds a different number of sites or collections
// than the layout, since both are matched by index in document order.
void TSpliceWriter::MakeDocument(const TTransResourceFileNode &File, TXmlDocument &Document,
                                 std::vector<pugi::xml_node> *AddedComments) const
{
    const TSpliceLayout &layout = *FLayout;
    // The default's document as the layout was made from it: a copy while it is still so, else read back from its
    // text (which a stand-in of "&#0160;" outside the strings does not survive).
    TXmlDocument doc;
    const TTransResourceFileNode *base = File.FBaseTemplate;
    // The base's document is copied only while the base still shares this layout.
    if (base && base->FLayout == FLayout)
        doc.Assign(base->XmlFile);
    else
        doc.LoadPiece(layout.Bytes, layout.Style.SpaceBeforeSlash, layout.Style.CRLF);
    const pugi::xml_node root = doc.Root();
    std::vector<pugi::xml_node> sites, collections;
    TTransResourceFileNode::ForEachElement(root, [&](const pugi::xml_node &e) {
        if (File.IsSite(e, nullptr))
            sites.push_back(e);
    });
    for (pugi::xml_node e = root.first_child(); e; e = e.next_sibling())
        if (CollectionKeyOf(e).Tag)
            collections.push_back(e);
    if (sites.size() != layout.Sites.size() || collections.size() != layout.Collections.size())
        throw std::logic_error("the parts of " + File.ResourceFileName.toStdString() + " do not match their default");
    const auto &items = File.TransItems();
    for (size_t k = 0; k < sites.size(); ++k) {
        if (!FWrote[k])
            continue;
        if (layout.Values) {
            // FWrote is set only where FSiteItems holds an item, so this index is never -1.
            const TTranslateItem &item = *items[size_t(FSiteItems[k])];
            ApplyContent(sites[k], TSavePlan::Content(FWritten[k], File.ContentKindOf(&item), item.FBaseValue, File.FReader.Namespaces));
        } else {
            WriteAttribute(FindAttribute(sites[k], "title"), FWritten[k]);
        }
    }
    for (size_t c = 0; c < collections.size(); ++c) {
        if (FCollectionAt[c] < 0)
            continue;
        TXmlDocument piece;
        piece.LoadPiece(std::string(FCollections.Find(uint32_t(FCollectionAt[c]))), layout.Style.SpaceBeforeSlash, false);
        doc.ReplaceWithCopy(collections[c], piece, piece.Root());
    }
    size_t comment = 0;
    // Marker comments are replaced in prolog order, up to the number of stored texts.
    for (pugi::xml_node node : doc.Prolog())
        if (node.type() == pugi::node_comment && ItemStateComment::HoldsMarker(node.value()) && comment < FStateComments.size())
            node.set_value(FStateComments[comment++].c_str());
    for (const std::string &added : FAddedComments) {
        // The added comments' nodes are handed back to the caller when it asks for them.
        const pugi::xml_node comment = doc.AddPrologComment(ToQ(added));
        if (AddedComments)
            AddedComments->push_back(comment);
    }
    if (FAddedDeclaration)
        doc.EnsureDeclaration();
    pugi::xml_node docRoot = doc.Root();
    // As in Text, the new namespace declarations come after the root's existing attributes.
    for (const auto &[prefix, uri] : FDeclarations)
        docRoot.append_attribute(("xmlns:" + prefix).c_str()).set_value(uri.c_str());
    doc.setWriteBOM(!ModelSettings::DoNotWriteBOM());
    Document.Clear();
    Document.Swap(doc);
}
