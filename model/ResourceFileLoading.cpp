#include "Glossmill_types.h"

#include "Glossmill_Misc.h"
#include "ItemStateComment.h"
#include "ModelSettings.h"
#include "SpliceWriter.h"
#include "TreeWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <QAnyStringView>

#include <algorithm>
#include <cstring>
#include <string_view>
#include <unordered_map>


using namespace GlossmillXml;

tLoadResFileResult TTransResourceFileNode::LoadResFile(const QString &ResFileName)
{
    const tPathKind kind = PathKindNoFollow(ResFileName);
    if (kind == pkNone)
        return lrfNotExists;
    FWorkFiles.NoteReload();
    // What was made from the document read before goes with it.
    FWriter.reset();
    FLayout.reset();
    FReader.RawIDs.Clear();
    try {
        ResourceFileName = ResFileName;
        // Saving writes and renames files beside a language file: through a linked folder they would land elsewhere.
        if (!IsBase() && PathKindNoFollow(QFileInfo(ResFileName).path()) == pkLink)
            throw EXmlError("the folder of " + ResFileName.toStdString() + " is a link");
        // A language file rebuilt by splicing takes little of its layout: it is read when needed, which spares an open
        // 4 % (fdroidclient) to 7 % (etar) of its instructions.
        XmlFile.LoadFromFile(ResFileName, &FReader.ReadStamp, kind == pkRegular, !IsBase());
        // A character that a save would not write back as it was read: copied as it stands into what a save writes, a
        // reference to no character would not open again, and U+FDD0 would come back as a no-break space (in an
        // identifier, losing its item's text). Only an item's own text is read as text and written anew, and a
        // reference to 0 cuts even that.
        for (const TXmlDocument::TUnwritable &bad : XmlFile.Unwritable())
            if (bad.CutsText || !FReader.HoldsItemText(bad.Node, bad.Attribute))
                throw EXmlError("a character that names no character, or U+FDD0, in " + ResFileName.toStdString());
        FReader.Namespaces = NamespaceDeclarations(XmlFile.Root());
        FReader.LoadFailed = false;
        return lrfOK;
    } catch (const std::exception &e) {
        LogException(&e, QString());
    } catch (...) {
        LogException(nullptr, QString());
    }
    // A part of a file must never be taken for the file: a save would write the part back in its place.
    XmlFile.Clear();
    FReader.Namespaces.clear();
    FReader.ReadStamp = 0;
    FReader.LoadFailed = true;
    return lrfError;
}

bool TTransResourceFileNode::Parse()
{
    try {
        // A document made from its writer is made before the writer goes with the items.
        if (XmlFile.Deferred())
            XmlFile.Root();
        ClearItems();
        if (FReader.LoadFailed)
            return false;
        if (!IsBase() && FBaseTemplate) {
            FReader.Pairing.Start(FBaseTemplate->Items.size());
            // Parsed and missing items together: as many as the default has, as a rule.
            Items.reserve(FBaseTemplate->Items.size());
            FReader.Pairing.BaseIndex.reserve(FBaseTemplate->Items.size());
            FReader.Texts.Reserve(XmlFile.TextSize() / 2, FBaseTemplate->Items.size() * 2);
        }
        if (const pugi::xml_node root = XmlFile.Root())
            ParseXMLNode(root);
        if (IsBase()) {
            Items.shrink_to_fit();
            return true;
        }
        AddMissingItemsFromBaseTemplate();
        // Strings of its own beyond the default's make the list grow past what it keeps.
        Items.shrink_to_fit();
        const bool result = RecreateFileFromBase();
        FReader.Pairing.End();
        return result;
    } catch (...) {
        FReader.Texts.Finish();
        FReader.Pairing.End();
        return false;
    }
}

void TTransResourceFileNode::ParseXMLNode(pugi::xml_node)
{
    // Every text of the file is in: the items get their bytes.
    FReader.Texts.Finish();
    if (!IsBase())
        LoadItemStates();
}

void TTransResourceFileNode_Value::ParseXMLNode(pugi::xml_node Element)
{
    if (Element) {
        std::string buffer;
        // The whole tree in one walk, an element before its descendants; the state comment follows once, after it.
        ForEachElement(Element, [&](const pugi::xml_node &e) {
            if (!LocalNameIs(e.name(), "string")) {
                if (e.parent() == Element)
                    FReader.NoteCollection(e);
                return;
            }
            const pugi::xml_attribute name = FindAttribute(e, "name");
            if (!name)
                return;
            int baseFirst = -1;
            const TItemText id = FReader.ParsedID(name, baseFirst);
            const pugi::xml_node first = e.first_child();
            size_t size = 0;
            const char *text = "";
            tContentKind kind = ckPlain;
            if (first && first.type() == pugi::node_pcdata && !first.next_sibling()) {
                // Most strings are one piece of text, looked at as bytes.
                text = TFileReader::ModelText(first.value(), size, buffer, XmlFile.HeldReferences());
                kind = std::memchr(text, '<', size) ? ckEscapedMarkup : ckPlain;
            } else if (first) {
                const TXmlContent content = ReadContent(e);
                buffer = ToU8(content.Text);
                text = buffer.c_str();
                size = buffer.size();
                kind = content.Kind;
                if (kind == ckMarkup)
                    FReader.NoteMarkupNamespaces(e);
            }
            FReader.AddParsedItem(id, text, size, kind, baseFirst, true);
            if (IsBase())
                FReader.NoteRawID(name.value());
        });
    }
    TTransResourceFileNode::ParseXMLNode(Element);
}

void TTransResourceFileNode_Menu::ParseXMLNode(pugi::xml_node Element)
{
    if (Element) {
        std::string buffer;
        ForEachElement(Element, [&](const pugi::xml_node &e) {
            if (!LocalNameIs(e.name(), "item"))
                return;
            // The identifier and the title that saving writes into, whatever else the item holds of them: read from
            // another attribute, a save with no edit would put the default's title in place of the translation.
            const pugi::xml_attribute idAttr = FindAttribute(e, "id");
            if (!*idAttr.value())
                return;
            const char *title = FindAttribute(e, "title").value();
            int baseFirst = -1;
            const TItemText id = FReader.ParsedID(idAttr, baseFirst);
            size_t size = 0;
            const char *text = TFileReader::ModelText(title, size, buffer, XmlFile.HeldReferences());
            FReader.AddParsedItem(id, text, size, ckPlain, baseFirst, false);
            if (IsBase())
                FReader.NoteRawID(idAttr.value());
        });
    }
    TTransResourceFileNode::ParseXMLNode(Element);
}

void TTransResourceFileNode::LoadItemStates()
{
    try {
        QString text;
        bool found = false;
        for (const pugi::xml_node &node : XmlFile.Prolog())
            if (node.type() == pugi::node_comment && ItemStateComment::HoldsMarker(node.value())) {
                text = ToQ(node.value());
                found = true;
                break;
            }
        if (!found)
            return;
        const QStringList entries = ItemStateComment::ReadEntries(text);

        // Of two entries for one identifier the first decides; names match without regard to letter case.
        QHash<QString, QString> numbers;
        for (const QString &entry : entries) {
            const qsizetype eq = entry.indexOf(QLatin1Char('='));
            const QString key = LowerCaseAZ(entry.left(eq));
            if (eq >= 0 && !numbers.contains(key))
                numbers.insert(key, entry.mid(eq + 1));
        }
        for (const QString &entry : entries) {
            const QString name = ItemStateComment::EntryName(entry);
            TTranslateItem *item = FReader.ParsedItemByID(name);
            if (!item)
                continue;
            bool ok = false;
            const QString number = numbers.value(LowerCaseAZ(name));
            const int state = number.trimmed().toInt(&ok);
            if (!ok || state < tsUnknown || state > tsTranslated) {
                const std::invalid_argument error(("'" + number + "' is not a valid item state").toStdString());
                LogException(&error, QString());
                continue;
            }
            item->setTranslateState(tTransState(state));
        }
    } catch (const std::exception &e) {
        LogException(&e, QString());
    }
}

QString TTransResourceFileNode::GetBaseValueFromTemplate(const QString &, const QString &ID)
{
    if (!FBaseTemplate)
        return QString();
    const TTranslateItem *item = FBaseTemplate->GetItemByID(ID);
    return item ? item->FBaseValue : QString();
}

void TTransResourceFileNode_Value::AddMissingItemsFromBaseTemplate()
{
    FReader.AddMissingItems(tsDontTranslate, true);
}

void TTransResourceFileNode_Menu::AddMissingItemsFromBaseTemplate()
{
    FReader.AddMissingItems(tsBaseNotPresent, false);
}

bool TTransResourceFileNode::ReplaceTranslatedCollections(const TXmlDocument &LanguageDoc)
{
    // The default file's structure keeps the language's own plurals and arrays in their places.
    const pugi::xml_node root = XmlFile.Root();
    const pugi::xml_node languageRoot = LanguageDoc.Root();
    if (!root || !languageRoot)
        return false;
    const std::unordered_map<TCollectionKey, pugi::xml_node, TCollectionKey::THash> translated = CollectionsOf(languageRoot);
    bool replaced = false;
    for (pugi::xml_node e = root.first_child(); e;) {
        const pugi::xml_node next = e.next_sibling();
        if (e.type() == pugi::node_element) {
            const TCollectionKey k = CollectionKeyOf(e);
            const auto found = k.Tag ? translated.find(k) : translated.end();
            if (found != translated.end()) {
                XmlFile.ReplaceWithCopy(e, LanguageDoc, found->second);
                replaced = true;
            }
        }
        e = next;
    }
    return replaced;
}

bool TTransResourceFileNode::PrepareAsDefault()
{
    // Saving stores the default's items into its document as they stand; once done, it stays so until one changes.
    if (FLayout && !NeedSave())
        return true;
    FLayout.reset();
    return SaveFileTo(QString(), true);
}

bool TTransResourceFileNode::RecreateFileFromBase()
{
    if (IsBase())
        return true;
    try {
        if (FWorkFiles.WorkFileHoldsOnlyCopy()) {
            FReader.AppendMissingElements();
            LogException(nullptr, QStringLiteral("the work file of ") + ResourceFileName
                                      + QStringLiteral(" holds the only copy of a failed save; it is not rebuilt"));
            return false;
        }
        TempWorkFileName = TWorkFiles::WorkFileOf(ResourceFileName);
        if (!FBaseTemplate)
            throw std::logic_error("a language file has no default file to be rebuilt on");
        tPathKind workKind = pkNone;
        const QStringList kept = FWorkFiles.SetAsideLeftovers(&workKind);
        // Where a folder stands in its place, or the language file had no folder to be read from, nothing is written.
        if (workKind == pkFolder || (!FReader.ReadStamp && !QFileInfo(TempWorkFileName).absoluteDir().exists())) {
            FReader.AppendMissingElements();
            LogException(nullptr, QStringLiteral("can not write file ") + TempWorkFileName);
            FBaseTemplate->RememberFileTime();
            return true;
        }
        // The default file's document as its save would write it; the work file is written once, by this file's own
        // save below.
        if (!FBaseTemplate->PrepareAsDefault()) {
            FReader.AppendMissingElements();
            return true;
        }
        const QString encoding = XmlFile.Encoding();
        TXmlDocument language;
        language.Swap(XmlFile);
        // The rebuilt document holds the default's elements of the strings this file lacks.
        FReader.MissingElements.clear();
        // Every item the default has a string of goes into the rebuilt document.
        for (size_t i = 0; i < Items.size(); ++i)
            if (FReader.Pairing.BaseIndex[i] != -1)
                Items[i]->Changed = true;
        // The file's writer, chosen here once: splicing where it writes what the tree writer would.
        const std::shared_ptr<const TSpliceLayout> layout = SpliceWriting ? FBaseTemplate->SpliceLayout() : nullptr;
        std::unique_ptr<TSpliceWriter> splice;
        if (layout && layout->Encoding.compare(encoding, Qt::CaseInsensitive) == 0)
            splice = TSpliceWriter::Make(*this, layout, language);
        if (splice && !splice->Serves(*this)) {
            // A text read as markup that holds a string element of its own, which only the tree writer's walk finds:
            // the tree writer takes the document as splicing lays it out.
            auto tree = std::make_unique<TTreeWriter>();
            tree->CheckPrefixes = splice->CheckPrefixes();
            splice->MakeDocument(*this, XmlFile, &tree->AddedComments);
            FWriter = std::move(tree);
        } else if (splice) {
            FWriter = std::move(splice);
        } else {
            // The tree writer's rebuild: a copy of the default's document with this file's plurals and arrays.
            auto tree = std::make_unique<TTreeWriter>();
            XmlFile.Assign(FBaseTemplate->XmlFile);
            // The default's own declaration stays as it is when it already names that encoding.
            if (XmlFile.Encoding().compare(encoding, Qt::CaseInsensitive) != 0)
                XmlFile.setEncoding(encoding);
            // Elements from another document may bring prefixes this one does not declare.
            tree->CheckPrefixes = ReplaceTranslatedCollections(language);
            XmlFile.TakeDoctype(language);
            FWriter = std::move(tree);
        }
        bool result;
        if (!FWorkFiles.CanWriteWorkFile(workKind)) {
            // A project the user may only read opens all the same: the rebuild stays in memory, and only a save,
            // which has to write the work file, fails.
            result = SaveFileTo(TempWorkFileName, true);
        } else {
            result = SaveFile(TempWorkFileName);
            // A file set aside that holds just what the rebuild wrote holds nothing of its own.
            if (result)
                FWorkFiles.DropCopiesOfWorkFile(kept);
        }
        if (auto *spliced = dynamic_cast<TSpliceWriter *>(FWriter.get()))
            spliced->Shrink();
        return result;
    } catch (const std::exception &e) {
        LogException(&e, QString());
    } catch (...) {
        LogException(nullptr, QString());
    }
    // Not rebuilt: the language's own document holds every string, as after AddMissingItems.
    try {
        if (!FReader.MissingElements.empty())
            FReader.AppendMissingElements();
    } catch (...) {
    }
    return false;
}
