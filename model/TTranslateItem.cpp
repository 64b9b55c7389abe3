/*
 * Gives each item a compact text and changed flag, and ties items to list rows. A TItemText word
 * is zero, an even pointer to raw UTF-8 bytes, or an odd pointer to a reference-counted string;
 * the first read turns raw bytes into a string. TChangedFlag keeps its value in the low bit of its
 * count's address and moves that count with every real change. Edits go through
 * WriteTranslateValue and WriteTranslateState, which clear redo and, in undo mode, push a snapshot
 * first; StepHistory moves snapshots between the two stacks. Items come from a pool of equal slots
 * that is freed whole when the last item goes.
 */
#include "TTranslateItem.h"

#include "GlossmillXml.h"
#include "ModelSettings.h"

#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <QVariant>

// Entry 0 is empty; entry 1, for tsBaseNotPresent, is the caption of the filter that hides only
// tsDontTranslate.
const QString TransStateCaptions[6] = {
    QString(),
    QStringLiteral("All (exclude Don't translate)"),
    QStringLiteral("Final Translation"),
    QStringLiteral("Need Better Translation"),
    QStringLiteral("Don't translate.."),
    QStringLiteral("Translated"),
};

// Old tsNeedBetter with new text "Hallo" stays tsNeedBetter, and old tsDontTranslate with text
// becomes tsTranslated. Any empty text becomes tsDontTranslate.
tTransState GetStateAfterValueChange(bool IsEmpty, tTransState OldState)
{
    if (IsEmpty)
        return tsDontTranslate;
    if (OldState == tsFinalTrnaslation || OldState == tsNeedBetter)
        return OldState;
    return tsTranslated;
}

namespace {

const int RowItemRole = Qt::UserRole;
const int RowImageRole = Qt::UserRole + 1;
const char ListImagesProperty[] = "SmallImages";

QString ReplaceDoubleSpaces(QString Value)
{
    const QString pair = QStringLiteral("  ");
    // Three spaces give "&#0160;&#0160; ": the pair becomes two entities and the single space
    // stays.
    while (Value.contains(pair))
        Value.replace(pair, QStringLiteral("&#0160;&#0160;"));
    return Value;
}

} // namespace

bool operator==(const TItemText &A, const char *B)
{
    // B is converted to a string, and A is converted as well if it is still raw.
    return A.get() == GlossmillXml::ToQ(B);
}

void TSnapshotStack::push_back(std::unique_ptr<TTranslateItem> Item)
{
    // The vector is made on the first push only, so an item that is never edited keeps a single
    // null pointer.
    if (!FItems)
        FItems = std::make_unique<std::vector<std::unique_ptr<TTranslateItem>>>();
    FItems->push_back(std::move(Item));
}

TItemText &TItemText::operator=(const QString &Text)
{
    // Empty text always becomes the zero word, so raw bytes and shared strings never stand for
    // empty text from here.
    if (Text.isEmpty()) {
        clear();
    } else if (IsShared() && Shared()->Refs == 1) {
        Shared()->Text = Text;
    } else {
        auto *shared = new TShared{1, Text};
        Release();
        // Adding one marks the pointer as a string; a heap block's address is even, so the low bit
        // is free for the mark.
        FBits = reinterpret_cast<uintptr_t>(shared) + 1;
    }
    return *this;
}

void TItemText::ReleaseShared()
{
    if (--Shared()->Refs == 0)
        delete Shared();
}

void TItemText::clear()
{
    Release();
}

void TItemText::SetRawUtf8(const char *Utf8)
{
    Release();
    // Null or empty bytes leave the text at zero.
    if (Utf8 && *Utf8)
        FBits = reinterpret_cast<uintptr_t>(Utf8);
}

const char *TItemText::Utf8(std::string &Buffer) const
{
    if (const char *raw = RawUtf8())
        return raw;
    // Buffer holds the conversion, so the returned pointer lasts only as long as Buffer does and
    // until Buffer changes.
    Buffer = GlossmillXml::ToU8(get());
    return Buffer.c_str();
}

const QString &TItemText::get() const
{
    static const QString none;
    if (!FBits)
        return none;
    // The call is const but replaces FBits, which is mutable; from here RawUtf8 returns nullptr
    // for this text.
    if (!IsShared()) {
        // Converted once; the bytes stay with the file for whoever else holds them.
        auto *shared = new TShared{1, GlossmillXml::ToQ(reinterpret_cast<const char *>(FBits))};
        FBits = reinterpret_cast<uintptr_t>(shared) + 1;
    }
    return Shared()->Text;
}

TChangedFlag &TChangedFlag::operator=(bool Value)
{
    // Only a real change moves the count: setting true twice adds one, not two.
    if (Value != bool(*this)) {
        if (int *count = Count())
            *count += Value ? 1 : -1;
        // The XOR flips the value bit only, so the count's address stays.
        FBits ^= 1;
    }
    return *this;
}

TChangedFlag::~TChangedFlag()
{
    *this = false;
}

void TChangedFlag::CountIn(int *Count)
{
    // The value leaves the old count and joins the new one. A set flag moved from count A, at 2,
    // to count B, at 0, leaves A at 1 and B at 1.
    const bool value = *this;
    *this = false;
    FBits = reinterpret_cast<uintptr_t>(Count);
    *this = value;
}

namespace {

// Equal slots for items, taken from blocks and given back to a free list; the blocks go when the last item does.
// Under the address sanitizer every item is a heap block of its own, so that a use after free is still seen.
class TItemSlots
{
public:
    void *Take(std::size_t Size)
    {
#if defined(__SANITIZE_ADDRESS__)
        return ::operator new(Size);
#else
        // Only blocks of exactly an item's size use slots.
        if (Size != sizeof(TTranslateItem))
            return ::operator new(Size);
        // With no free slot, the next one is cut from the current block, and a new block of 512
        // slots is taken when the current one is used up.
        if (!FFree) {
            if (FNext == FEnd)
                NewBlock();
            FFree = reinterpret_cast<TSlot *>(FNext);
            FFree->Next = nullptr;
            FNext += sizeof(TTranslateItem);
        }
        TSlot *slot = FFree;
        FFree = slot->Next;
        ++FLive;
        return slot;
#endif
    }

    void Give(void *Item)
    {
#if defined(__SANITIZE_ADDRESS__)
        ::operator delete(Item);
#else
        auto *slot = static_cast<TSlot *>(Item);
        slot->Next = FFree;
        FFree = slot;
        // At zero live items every block is freed; the free list points into those blocks, so it
        // is reset with them.
        if (--FLive == 0) {
            for (char *block : FBlocks)
                ::operator delete(block);
            FBlocks.clear();
            FFree = nullptr;
            FNext = FEnd = nullptr;
        }
#endif
    }

private:
    struct TSlot
    {
        TSlot *Next;
    };
    static constexpr std::size_t SlotsPerBlock = 512;

    void NewBlock()
    {
        char *block = static_cast<char *>(::operator new(SlotsPerBlock * sizeof(TTranslateItem)));
        FBlocks.push_back(block);
        FNext = block;
        FEnd = block + SlotsPerBlock * sizeof(TTranslateItem);
    }

    TSlot *FFree = nullptr;
    char *FNext = nullptr;
    char *FEnd = nullptr;
    std::vector<char *> FBlocks;
    std::size_t FLive = 0;
};

TItemSlots &ItemSlots()
{
    static TItemSlots store;
    return store;
}

} // namespace

void *TTranslateItem::operator new(std::size_t Size)
{
    return ItemSlots().Take(Size);
}

void TTranslateItem::operator delete(void *Item)
{
    // Deleting null does nothing, as with the standard operator.
    if (Item)
        ItemSlots().Give(Item);
}

TTranslateItem::TTranslateItem()
    : UndoAffectedState(false), UndoAffectedVal(false), EnableUndoMode(false), RepaintAfterUndoOrRedo(false)
{
}

TTranslateItem::~TTranslateItem()
{
    ClearUndo();
    ClearRedo();
}

std::unique_ptr<TTranslateItem> TTranslateItem::Snapshot() const
{
    auto snapshot = std::make_unique<TTranslateItem>();
    snapshot->Assign(*this);
    return snapshot;
}

void TTranslateItem::WriteTranslateValue(const QString &NewValue)
{
    // Reset first, so that writing an equal value reports no undo effect.
    UndoAffectedVal = false;
    if (NewValue == FTranslatedValue.get())
        return;
    ClearRedo();
    if (EnableUndoMode) {
        UndoAffectedVal = true;
        // The snapshot is taken before any field changes, so an undo restores both the old value
        // and the old state.
        UndoList.push_back(Snapshot());
    }
    // The previous value is kept even when undo mode is off.
    FPrevTranslateValue = FTranslatedValue;
    if (ModelSettings::ReplaceWhiteSpaces())
        FTranslatedValue = ReplaceDoubleSpaces(NewValue);
    else
        FTranslatedValue = NewValue;
    Changed = true;

    // The snapshot above already holds the old state, so the state change takes none of its own.
    struct TRestore
    {
        TTranslateItem &Item;
        bool Value;
        ~TRestore() { Item.EnableUndoMode = Value; }
    } restore{*this, EnableUndoMode};
    EnableUndoMode = false;
    // The state is chosen from NewValue itself, not from the replaced text. "Hi" written over
    // tsFinalTrnaslation keeps that state.
    WriteTranslateState(GetStateAfterValueChange(NewValue.isEmpty(), FTranslateState));
}

void TTranslateItem::WriteTranslateState(tTransState NewState)
{
    UndoAffectedState = false;
    if (NewState == FTranslateState)
        return;
    ClearRedo();
    if (EnableUndoMode) {
        UndoAffectedState = true;
        UndoList.push_back(Snapshot());
    }
    FTranslateState = NewState;
    Changed = true;
    if (NewState == tsDontTranslate)
        FTranslatedValue.clear();
}

void TTranslateItem::ResetUndoFlag()
{
    UndoAffectedVal = false;
    UndoAffectedState = false;
}

void TTranslateItem::StepHistory(TTranslateItem &Item, TSnapshotStack &From, TSnapshotStack &To)
{
    if (From.empty())
        return;
    // The current translation and state go onto the other stack before the newest snapshot is
    // applied, so a redo after an undo returns to them.
    To.push_back(Item.Snapshot());
    const TTranslateItem &newest = *From.back();
    Item.FTranslatedValue = newest.FTranslatedValue;
    Item.FTranslateState = newest.FTranslateState;
    From.pop_back();
    Item.RepaintAfterUndoOrRedo = true;
}

void TTranslateItem::DoUndo()
{
    StepHistory(*this, UndoList, RedoList);
}

void TTranslateItem::DoRedo()
{
    StepHistory(*this, RedoList, UndoList);
}

void TTranslateItem::ClearUndo()
{
    UndoList.clear();
}

void TTranslateItem::ClearRedo()
{
    RedoList.clear();
}

void TTranslateItem::Assign(const TTranslateItem &CloneFrom)
{
    // The copy may outlive the file whose bytes the texts still are: it takes them as strings.
    CloneFrom.FTranslatedValue.get();
    CloneFrom.FPrevTranslateValue.get();
    ID = CloneFrom.ID;
    // The state is written before the translation, because writing tsDontTranslate empties the
    // translation; the copy below then stands either way.
    WriteTranslateState(CloneFrom.FTranslateState);
    FBaseValue = CloneFrom.FBaseValue;
    FTranslatedValue = CloneFrom.FTranslatedValue;
    FPrevTranslateValue = CloneFrom.FPrevTranslateValue;
    // Only the value is copied; the copy's flag stays counted in no file.
    Changed = CloneFrom.Changed;
}

void TTranslateItem::CopyFromBase()
{
    WriteTranslateValue(FBaseValue);
}

QString TTranslateItem::GetFinalValueToSave(bool IncludeWHSpaces) const
{
    if (IncludeWHSpaces)
        return WhSpaceHeader.get() + FTranslatedValue.get() + WhSpaceTrailer.get();
    return FTranslatedValue.get();
}

int TTranslateItem::GetStateIconIDX() const
{
    // These are indexes into the list's images; tsUnknown and tsBaseNotPresent get image 0.
    switch (FTranslateState) {
    case tsFinalTrnaslation:
        return 2;
    case tsNeedBetter:
        return 4;
    case tsDontTranslate:
        return 1;
    case tsTranslated:
        return 5;
    default:
        return 0;
    }
}

void TTranslateItem::RepaintInLV(QTreeWidget *LV)
{
    if (!LV)
        return;
    for (int i = 0; i < LV->topLevelItemCount(); ++i) {
        QTreeWidgetItem *row = LV->topLevelItem(i);
        const TTranslateItem *item = ItemOfRow(row);
        // Rows are matched by ID, not by pointer, in a scan over every top-level row.
        if (item && item->ID == ID) {
            row->setText(LVTranslationColumn, FTranslatedValue.get());
            SetRowImageIndex(row, GetStateIconIDX());
            RepaintAfterUndoOrRedo = false;
            return;
        }
    }
}

TTranslateItem *ItemOfRow(const QTreeWidgetItem *Row)
{
    if (!Row)
        return nullptr;
    // A row with no stored item reads as 0, which gives nullptr.
    return reinterpret_cast<TTranslateItem *>(Row->data(0, RowItemRole).value<quintptr>());
}

void SetRowItem(QTreeWidgetItem *Row, TTranslateItem *Item)
{
    if (Row)
        Row->setData(0, RowItemRole, QVariant::fromValue(reinterpret_cast<quintptr>(Item)));
}

void SetListImages(QTreeWidget *LV, const QList<QIcon> &Images)
{
    if (LV)
        LV->setProperty(ListImagesProperty, QVariant::fromValue(Images));
}

QList<QIcon> ListImages(const QTreeWidget *LV)
{
    return LV ? LV->property(ListImagesProperty).value<QList<QIcon>>() : QList<QIcon>();
}

void SetRowImageIndex(QTreeWidgetItem *Row, int Index, const QList<QIcon> &Images)
{
    if (!Row)
        return;
    Row->setData(0, RowImageRole, Index);
    // An index outside Images gives an empty icon, but the index is still stored, so RowImageIndex
    // still reports it.
    Row->setIcon(0, Index >= 0 && Index < Images.size() ? Images.at(Index) : QIcon());
}

void SetRowImageIndex(QTreeWidgetItem *Row, int Index)
{
    if (Row)
        SetRowImageIndex(Row, Index, ListImages(Row->treeWidget()));
}

int RowImageIndex(const QTreeWidgetItem *Row)
{
    if (!Row)
        return -1;
    const QVariant index = Row->data(0, RowImageRole);
    return index.isValid() ? index.toInt() : -1;
}
