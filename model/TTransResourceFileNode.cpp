/*
 * Keeps a resource file's items in order, finds them by identifier through FIDs, and answers
 * whether the file needs saving from FUnsaved, which each item's Changed flag keeps in step. Undo
 * and redo at file level only record which item changed, while each item keeps its own snapshots,
 * so a file step calls the item's own step. The list view gets one row per item that passes the
 * active state filter, and each row carries its item pointer and state image. The file's
 * last-write time is kept in nanoseconds, so a later check can tell whether the file or its
 * default was written since.
 */
#include "Glossmill_types.h"

#include "Glossmill_Misc.h"

#include <QFile>
#include <QFileInfo>
#include <QTreeWidget>

#include <sys/stat.h>

namespace {

// The file's last-write time in nanoseconds since 1970, following a link; 0 when it cannot be read. Whole
// milliseconds would miss a change that another program makes within the same millisecond as a save.
qint64 LastWriteTimeNs(const QString &Path)
{
    struct stat st {};
    if (Path.isEmpty() || ::stat(QFile::encodeName(Path).constData(), &st) != 0)
        return 0;
    // For example, tv_sec 2 and tv_nsec 5 give 2000000005; a 64-bit count of nanoseconds holds
    // about 292 years from 1970.
    return qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

} // namespace

namespace {

bool PassesFilter(const TTranslateItem &Item, tTransState Filter)
{
    // An item with an empty default text is never listed, whatever the filter.
    if (Item.FBaseValue.isEmpty())
        return false;
    // tsUnknown shows every item, and tsBaseNotPresent shows every state but tsDontTranslate; any
    // other filter shows only its own state. For example, under tsBaseNotPresent a tsTranslated
    // item is shown and a tsDontTranslate item is hidden.
    return Filter == tsUnknown || Item.FTranslateState == Filter
        || (Filter == tsBaseNotPresent && Item.FTranslateState != tsDontTranslate);
}

QTreeWidgetItem *NewRow(const QString &ID, const QString &Translation, const QString &Default, TTranslateItem *Item)
{
    // Column 0 carries the item pointer, which the row does not own; the text columns pass through
    // TrimControls.
    auto *row = new QTreeWidgetItem();
    SetRowItem(row, Item);
    row->setText(1, TrimControls(ID));
    row->setText(2, TrimControls(Default));
    row->setText(LVTranslationColumn, TrimControls(Translation));
    return row;
}

} // namespace

std::unique_ptr<TTransResourceFileNode> CreateResourceFileNode(tResourceType Type)
{
    std::unique_ptr<TTransResourceFileNode> node;
    // Menu files get the node whose sites are item elements with a non-empty id; every other type
    // gets the node whose sites are string elements with a name.
    if (Type == rtAndroid_menu)
        node = std::make_unique<TTransResourceFileNode_Menu>();
    else
        node = std::make_unique<TTransResourceFileNode_Value>();
    node->ResType = Type;
    return node;
}

TTransResourceFileNode::TTransResourceFileNode()
{
    // A new node counts as the default's until its locale name is changed, because IsBase compares
    // against this name.
    LocaleDesc.LocaleName = QStringLiteral("default");
}

TTransResourceFileNode::~TTransResourceFileNode()
{
    ClearItems();
    // Only a language node deletes its work files here; the default's node leaves them in place.
    if (!IsBase())
        DeleteTempXMFile();
}

bool TTransResourceFileNode::SpliceWriting = true;
int TTransResourceFileNode::TreeWrittenFiles = 0;

void TTransResourceFileNode::ClearItems()
{
    // The history names these items; it goes first so that nothing follows it into freed items.
    ClearUndo();
    ClearRedo();
    // The writer and the layout name items by their places.
    FWriter.reset();
    FLayout.reset();
    Items.clear();
    FReader.Clear();
    FIDs.Clear();
}

bool TTransResourceFileNode::IsBase() const
{
    return LocaleDesc.LocaleName == QLatin1String("default");
}

TTranslateItem *TTransResourceFileNode::GetItemByID(const QString &ID)
{
    // A negative index means no item has this ID, which gives nullptr.
    const int index = FIDs.IndexOf(Items, ID);
    return index < 0 ? nullptr : Items[size_t(index)].get();
}

TTranslateItem *TTransResourceFileNode::AppendItem(std::unique_ptr<TTranslateItem> Item, tContentKind Kind)
{
    TTranslateItem *item = Item.get();
    // The flag joins FUnsaved before the item is stored, so an item that arrives already changed
    // is counted at once.
    item->Changed.CountIn(&FUnsaved);
    item->FContentKind = Kind;
    Items.push_back(std::move(Item));
    return item;
}

tContentKind TTransResourceFileNode::ContentKindOf(const TTranslateItem *Item) const
{
    return tContentKind(Item->FContentKind);
}

bool TTransResourceFileNode_Value::IsSite(const pugi::xml_node &Element, QString *ID) const
{
    if (!GlossmillXml::LocalNameIs(Element.name(), "string"))
        return false;
    const pugi::xml_attribute name = GlossmillXml::FindAttribute(Element, "name");
    if (name && ID)
        *ID = GlossmillXml::ReadAttribute(name);
    return bool(name);
}

bool TTransResourceFileNode_Menu::IsSite(const pugi::xml_node &Element, QString *ID) const
{
    if (!GlossmillXml::LocalNameIs(Element.name(), "item"))
        return false;
    const pugi::xml_attribute id = GlossmillXml::FindAttribute(Element, "id");
    if (!id || !*id.value())
        return false;
    if (ID)
        *ID = GlossmillXml::ReadAttribute(id);
    return true;
}

QString TTransResourceFileNode::GetTreeText()
{
    // The text after whichever comes later, the last '/' or the last ':'.
    // "res/values-de/strings.xml" gives "strings.xml"; with neither, cut is -1 and the whole name
    // is kept.
    const qsizetype cut = std::max(ResourceFileName.lastIndexOf(QLatin1Char('/')), ResourceFileName.lastIndexOf(QLatin1Char(':')));
    return ResourceFileName.mid(cut + 1);
}

void TTransResourceFileNode::SetTreeIcon(QTreeWidget *Tree)
{
    SetTreeImages(Tree, 4);
}

void TTransResourceFileNode_Value::SetTreeIcon(QTreeWidget *Tree)
{
    SetTreeImages(Tree, 4);
}

void TTransResourceFileNode_Menu::SetTreeIcon(QTreeWidget *Tree)
{
    SetTreeImages(Tree, 4);
}

bool TTransResourceFileNode::NeedSave()
{
    return FUnsaved > 0;
}

void TTransResourceFileNode::AddAllToListView()
{
    if (!LV)
        return;
    LV->clear();
    // Rows are finished before one insertion for all: a row changed inside the list makes the list look its
    // position up, and that grows with the rows before it.
    const QList<QIcon> images = ListImages(LV);
    QList<QTreeWidgetItem *> rows;
    rows.reserve(qsizetype(Items.size()));
    for (const auto &item : Items)
        if (PassesFilter(*item, FActiveFilter)) {
            QTreeWidgetItem *row = NewRow(item->ID, item->FTranslatedValue.get(), item->FBaseValue, item.get());
            SetRowImageIndex(row, item->GetStateIconIDX(), images);
            rows.append(row);
        }
    LV->addTopLevelItems(rows);
}

void TTransResourceFileNode::AddItemToListView(const QString &ID, const QString &Translation, const QString &Default, TTranslateItem *Item)
{
    if (!LV)
        return;
    QTreeWidgetItem *row = NewRow(ID, Translation, Default, Item);
    // A row without an item gets image 0.
    SetRowImageIndex(row, Item ? Item->GetStateIconIDX() : 0, ListImages(LV));
    LV->addTopLevelItem(row);
}

void TTransResourceFileNode::AddToUndoList(TTranslateItem *Item)
{
    // A new edit makes the redo history meaningless, so each item on it drops its own redo
    // snapshots too.
    ClearRedo();
    UndoList.push_back(Item);
}

void TTransResourceFileNode::DoUndo()
{
    if (UndoList.empty())
        return;
    // The item's own undo pops its newest snapshot. An item named twice in the list therefore
    // steps its own history twice.
    TTranslateItem *item = UndoList.back();
    item->DoUndo();
    RedoList.push_back(item);
    UndoList.pop_back();
}

void TTransResourceFileNode::DoRedo()
{
    if (RedoList.empty())
        return;
    TTranslateItem *item = RedoList.back();
    item->DoRedo();
    UndoList.push_back(item);
    RedoList.pop_back();
}

bool TTransResourceFileNode::CanUndo() const
{
    return !UndoList.empty();
}

bool TTransResourceFileNode::CanRedo() const
{
    return !RedoList.empty();
}

void TTransResourceFileNode::ClearUndo()
{
    // Each item's snapshots are dropped along with the file's record of them, so no item keeps
    // history that the file no longer names.
    for (TTranslateItem *item : UndoList)
        item->ClearUndo();
    UndoList.clear();
}

void TTransResourceFileNode::ClearRedo()
{
    for (TTranslateItem *item : RedoList)
        item->ClearRedo();
    RedoList.clear();
}

void TTransResourceFileNode::EnableDisablUndoMode(bool Enabled)
{
    for (const auto &item : Items)
        item->EnableUndoMode = Enabled;
}

void TTransResourceFileNode::RepainAllAfterUndoOrRedo(QTreeWidget *LV)
{
    for (const auto &item : Items)
        if (item->RepaintAfterUndoOrRedo) {
            item->RepaintInLV(LV);
            // Cleared here as well, because RepaintInLV clears the flag only when it finds a row.
            item->RepaintAfterUndoOrRedo = false;
        }
}

void TTransResourceFileNode::RememberFileTime()
{
    const qint64 time = LastWriteTimeNs(ResourceFileName);
    // An unreadable time (0) keeps the stamp already held.
    if (time > 0)
        SourceFileStamp = time;
}

void TTransResourceFileNode::RememberBaseFileTime()
{
    if (FBaseTemplate)
        FBaseTemplate->RememberFileTime();
}

bool TTransResourceFileNode::CheckFileTimeChanged()
{
    const qint64 time = LastWriteTimeNs(ResourceFileName);
    // Either time unknown (0) counts as unchanged, and so does a time equal to the stamp; only a
    // strictly later write counts.
    return time > 0 && SourceFileStamp > 0 && time > SourceFileStamp;
}

bool TTransResourceFileNode::CheckBaseFileTimeChanged()
{
    // The default has no base to check, and a language node without a base template reports no
    // change.
    if (IsBase() || !FBaseTemplate)
        return false;
    return FBaseTemplate->CheckFileTimeChanged();
}

void TTransResourceFileNode::DeleteTempXMFile()
{
    FWorkFiles.Delete();
}
