#include "ResourceFileReader.h"

#include "Glossmill_Misc.h"
#include "Glossmill_types.h"
#include "ModelSettings.h"

#include <QAnyStringView>

#include <cstring>
#include <string_view>

using namespace GlossmillXml;

namespace {

// Markup may use prefixes that its string, or an element around it below the root, declares: their URIs join the
// root's, so that the file that markup goes into can declare them.
void AddNamespacesAround(const pugi::xml_node &Element, const pugi::xml_node &Root, QHash<QString, QString> &Known)
{
    for (pugi::xml_node up = Element; up && up != Root && up.type() == pugi::node_element; up = up.parent())
        for (pugi::xml_attribute a = up.first_attribute(); a; a = a.next_attribute())
            if (std::strncmp(a.name(), "xmlns:", 6) == 0 && !Known.contains(ToQ(a.name() + 6)))
                Known.insert(ToQ(a.name() + 6), ToQ(a.value()));
}

// Whether the bytes are well-formed UTF-8. A reference can decode to what is not (a lone surrogate).
bool IsWellFormedUtf8(const char *Text, size_t Size)
{
    const auto *p = reinterpret_cast<const unsigned char *>(Text);
    const unsigned char *end = p + Size;
    while (p < end) {
        if (*p < 0x80) {
            ++p;
            continue;
        }
        int len = 0;
        char32_t cp = 0;
        if (*p >= 0xC2 && *p <= 0xDF) {
            len = 2;
            cp = *p & 0x1F;
        } else if (*p >= 0xE0 && *p <= 0xEF) {
            len = 3;
            cp = *p & 0x0F;
        } else if (*p >= 0xF0 && *p <= 0xF4) {
            len = 4;
            cp = *p & 0x07;
        } else {
            return false;
        }
        if (end - p < len)
            return false;
        for (int i = 1; i < len; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        if ((len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)))
            return false;
        p += len;
    }
    return true;
}

// Whether the UTF-8 bytes hold exactly the string's characters; most texts part at their first ones.
bool SameText(const QString &Text, const char *Utf8, size_t Size)
{
    const size_t units = size_t(Text.size());
    if (Size < units || Size > 3 * units)
        return false;
    const char16_t *u = reinterpret_cast<const char16_t *>(Text.utf16());
    const char16_t *uEnd = u + units;
    const auto *p = reinterpret_cast<const unsigned char *>(Utf8);
    const auto *end = p + Size;
    for (; u < uEnd && p < end && *p < 0x80; ++u, ++p)
        if (*u != *p)
            return false;
    if (u == uEnd || p == end)
        return u == uEnd && p == end;
    return QAnyStringView::equal(QStringView(u, uEnd - u), QUtf8StringView(reinterpret_cast<const char *>(p), end - p));
}

} // namespace

const char *TFileReader::ModelText(const char *Value, size_t &Size, std::string &Buffer, bool Checked)
{
    Size = std::strlen(Value);
    const bool wellFormed = !Checked || IsWellFormedUtf8(Value, Size);
    const void *lead = std::memchr(Value, 0xEF, Size);
    if (wellFormed && (!lead || !std::strstr(static_cast<const char *>(lead), "\xEF\xB7\x90")))
        return Value;
    Buffer = wellFormed ? std::string(Value, Size) : ToU8(ToQ(Value, qsizetype(Size)));
    for (size_t at = Buffer.find("\xEF\xB7\x90"); at != std::string::npos; at = Buffer.find("\xEF\xB7\x90", at + 7))
        Buffer.replace(at, 3, "&#0160;");
    Size = Buffer.size();
    return Buffer.c_str();
}

bool TFileReader::HoldsItemText(const pugi::xml_node &Node, const pugi::xml_attribute &Attribute) const
{
    if (!FFile.SiteContentIsWritten())
        return Attribute && Attribute == FindAttribute(Node, "title") && FFile.IsSite(Node, nullptr);
    if (Attribute)
        return false;
    // A string inside a plural or an array goes with its collection, which a rebuild copies as it stands.
    bool site = false;
    for (pugi::xml_node up = Node.parent(); up && up.type() == pugi::node_element; up = up.parent()) {
        for (const char *collection : {"plurals", "string-array", "integer-array", "array"})
            if (std::strcmp(up.name(), collection) == 0)
                return false;
        site = site || FFile.IsSite(up, nullptr);
    }
    return site;
}

void TFileReader::NoteMarkupNamespaces(const pugi::xml_node &Element)
{
    AddNamespacesAround(Element, FFile.XmlFile.Root(), Namespaces);
}

TItemText TFileReader::ParsedID(const pugi::xml_attribute &Attr, int &BaseFirst)
{
    BaseFirst = -1;
    if (!Pairing.Active)
        return TItemText(ReadAttribute(Attr));
    // The default's own identifier when the bytes are the same: no conversion, and the text is shared.
    const int raw = FFile.FBaseTemplate->FReader.RawIDs.FirstOf(Attr.value(), Pairing.NextRaw);
    if (raw >= 0) {
        BaseFirst = raw;
        return FFile.FBaseTemplate->Items[size_t(raw)]->ID;
    }
    const TItemText id(ReadAttribute(Attr));
    BaseFirst = FFile.FBaseTemplate->FIDs.IndexOf(FFile.FBaseTemplate->Items, id);
    return id;
}

TTranslateItem *TFileReader::ParsedItemByID(const QString &ID)
{
    if (!Pairing.Active)
        return FFile.GetItemByID(ID);
    // The first item of an identifier the default has is the one paired with the default's first.
    const int d = FFile.FBaseTemplate->FIDs.IndexOf(FFile.FBaseTemplate->Items, ID);
    const int index = d >= 0 ? Pairing.Paired[size_t(d)] : Pairing.OwnIDs.value(ID, -1);
    return index < 0 ? nullptr : FFile.Items[size_t(index)].get();
}

void TFileReader::AddParsedItem(const TItemText &ID, const char *Text, size_t Size, tContentKind Kind,
                                           int BaseFirst, bool ThroughWriter)
{
    // SplitWhiteSpace on bytes.
    const std::string_view coreText = BlankCore(std::string_view(Text, Size));
    const char *core = coreText.data();
    const size_t coreSize = coreText.size();
    const size_t coreStart = size_t(core - Text), coreEnd = coreStart + coreSize;
    const int index = int(FFile.Items.size());
    auto owned = std::make_unique<TTranslateItem>();
    TTranslateItem *item = owned.get();
    item->ID = ID;
    FFile.AppendItem(std::move(owned), Kind);

    if (FFile.IsBase()) {
        // The default's texts serve every language file: strings from the start.
        const QString text = ToQ(core, qsizetype(coreSize));
        if (coreStart > 0)
            item->WhSpaceHeader = ToQ(Text, qsizetype(coreStart));
        if (coreEnd < Size)
            item->WhSpaceTrailer = ToQ(Text + coreEnd, qsizetype(Size - coreEnd));
        if (ThroughWriter)
            item->setTranslateValue(text);
        else
            item->FTranslatedValue = text;
        item->FPrevTranslateValue = text;
        item->FBaseValue = text;
        FFile.FIDs.IndexNext(FFile.Items);
        return;
    }

    int base = BaseFirst;
    if (Pairing.Active) {
        // The k-th string of one name belongs to the default's k-th string of that name, the first of them not yet
        // taken; beyond the default's count it has none, like a string the default lacks.
        if (base >= 0) {
            while (base >= 0 && Pairing.Paired[size_t(base)] >= 0) {
                base = FFile.FBaseTemplate->FIDs.NextOfSame(FFile.FBaseTemplate->Items, base);
                Pairing.Repeats = true;
            }
        } else if (Pairing.OwnIDs.contains(ID)) {
            Pairing.Repeats = true;
        } else {
            Pairing.OwnIDs.insert(ID, index);
        }
        if (base >= 0) {
            item->FBaseValue = FFile.FBaseTemplate->Items[size_t(base)]->FBaseValue;
            Pairing.Paired[size_t(base)] = index;
        }
        Pairing.BaseIndex.resize(size_t(index), -1);
        Pairing.BaseIndex.push_back(base >= 0 ? base : BaseFirst >= 0 ? -2 : -1);
    } else {
        FFile.FIDs.IndexNext(FFile.Items);
    }

    const bool replaced = ThroughWriter && coreSize && ModelSettings::ReplaceWhiteSpaces()
        && std::string_view(core, coreSize).find("  ") != std::string_view::npos;
    bool same = false;
    if (replaced) {
        // The value writer stores this text changed: it goes through it.
        item->setTranslateValue(ToQ(core, qsizetype(coreSize)));
        Texts.Bind(item->FPrevTranslateValue, Texts.Add(core, coreSize));
    } else {
        // A text the same as the default's shares it; any other stays the file's bytes, bound once all are read.
        same = coreSize && SameText(item->FBaseValue, core, coreSize);
        if (same) {
            item->FTranslatedValue = item->FBaseValue;
            item->FPrevTranslateValue = item->FBaseValue;
        } else {
            const size_t place = Texts.Add(core, coreSize);
            Texts.Bind(item->FTranslatedValue, place);
            Texts.Bind(item->FPrevTranslateValue, place);
        }
        // What the value writer does with a text on a fresh item, snapshots aside.
        if (ThroughWriter && coreSize) {
            item->FTranslateState = tsTranslated;
            item->Changed = true;
        }
    }
    Texts.Bind(item->WhSpaceHeader, Texts.Add(Text, coreStart));
    Texts.Bind(item->WhSpaceTrailer, Texts.Add(Text + coreEnd, Size - coreEnd));
    // The translation as stored, against the default text.
    if (replaced)
        same = item->FTranslatedValue.get() == item->FBaseValue;
    item->setTranslateState(!coreSize ? tsDontTranslate : same ? tsNeedBetter : tsTranslated);
}

void TFileReader::AddMissingItems(tTransState State, bool AddElements)
{
    if (FFile.IsBase() || !FFile.FBaseTemplate)
        return;
    const auto &baseItems = FFile.FBaseTemplate->TransItems();
    Pairing.Paired.resize(baseItems.size(), -1);
    for (size_t d = 0; d < baseItems.size(); ++d) {
        if (Pairing.Paired[d] >= 0)
            continue;
        const TTranslateItem &base = *baseItems[d];
        auto item = std::make_unique<TTranslateItem>();
        // What Assign, the state writer and emptying the translation leave on a fresh item.
        item->ID = base.ID;
        item->FBaseValue = base.FBaseValue;
        item->FPrevTranslateValue = base.FPrevTranslateValue;
        item->FTranslateState = State;
        item->Changed = State != base.FTranslateState || base.Changed;
        const int index = int(FFile.Items.size());
        Pairing.Paired[d] = index;
        Pairing.BaseIndex.resize(size_t(index), -1);
        Pairing.BaseIndex.push_back(int(d));
        FFile.AppendItem(std::move(item), FFile.FBaseTemplate->ContentKindOf(&base));
        if (AddElements)
            MissingElements.push_back(index);
    }
}

void TFileReader::AppendMissingElements()
{
    const pugi::xml_node root = FFile.XmlFile.Root();
    if (root)
        for (const int index : MissingElements)
            AppendChildElement(root, "string").append_attribute("name").set_value(ToU8(FFile.Items[size_t(index)]->ID).c_str());
    MissingElements.clear();
}


void TFileReader::NoteCollection(const pugi::xml_node &Element)
{
    if (Pairing.Active)
        if (const TCollectionKey key = CollectionKeyOf(Element); key.Tag)
            Pairing.Collections.emplace(key, Element);
}

void TFileReader::Clear()
{
    RawIDs.Clear();
    Texts.Clear();
    Pairing.End();
    MissingElements.clear();
}
