/*
 * Maps each item identifier to the first and last index holding it, while FNext chains every index
 * to the next item with the same identifier. The nth occurrence is found by walking that chain.
 * Each query first indexes the items appended since the last call. A shorter list, or a changed
 * identifier at a first index, starts the indexing over.
 */
#include "ResourceFileIds.h"

void TIdIndex::Clear()
{
    FEntries.clear();
    FNext.clear();
    FIndexed = 0;
    FDuplicates = false;
}

void TIdIndex::IndexNext(const TItems &Items)
{
    const int index = int(FIndexed++);
    // For the identifiers a, b, a this gives a{First 0, Last 2}, b{1, 1}, FNext [2, -1, -1], and
    // FDuplicates set.
    TEntry &entry = FEntries[Items[size_t(index)]->ID];
    FNext.push_back(-1);
    if (entry.First < 0) {
        entry.First = index;
    } else {
        FNext[size_t(entry.Last)] = index;
        FDuplicates = true;
    }
    entry.Last = index;
}

void TIdIndex::Update(const TItems &Items)
{
    if (FIndexed > Items.size())
        Clear();
    while (FIndexed < Items.size())
        IndexNext(Items);
}

int TIdIndex::IndexOf(const TItems &Items, const QString &ID)
{
    Update(Items);
    const auto found = FEntries.constFind(ID);
    if (found == FEntries.constEnd())
        return -1;
    if (Items[size_t(found->First)]->ID == ID)
        return found->First;
    // An identifier changed after its item was indexed: index again.
    Clear();
    Update(Items);
    return FEntries.value(ID).First;
}

int TIdIndex::NextOfSame(const TItems &Items, int Index)
{
    Update(Items);
    return Index >= 0 && size_t(Index) < FNext.size() ? FNext[size_t(Index)] : -1;
}

int TIdIndex::NthOf(const TItems &Items, const QString &ID, int Occurrence)
{
    int index = IndexOf(Items, ID);
    // Occurrence 0 is the first item; stepping past the end of the chain gives -1.
    while (index >= 0 && Occurrence-- > 0)
        index = NextOfSame(Items, index);
    return index;
}

bool TIdIndex::Duplicates(const TItems &Items)
{
    Update(Items);
    return FDuplicates;
}
