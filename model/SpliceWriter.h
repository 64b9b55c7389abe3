#pragma once
// The splice writer: a language file rebuilt on its default is written, at its work file and at every save, as the
// default's text as a save of the default writes it (its layout, SpliceLayout.h), copied range by range with this
// file's own put in: its strings' contents or titles where the plan writes them, its plurals and arrays in place of
// the default's, its state comment, the namespaces its texts need declared on the root, and its strings left out with
// their lines. It keeps what each site holds since the last save, so that a save writes only what the plan changed.
// Chosen when a language file is rebuilt, where it writes what the tree writer would; the file's document (XmlFile) is
// made from it only when something reads it.
#include "FileWriter.h"
#include "SpliceLayout.h"
#include "TTranslateItem.h"

#include <QHash>
#include <pugixml.hpp>
#include <QString>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class TXmlDocument;

// Pieces of written text by number, kept end to end in one string: a piece written anew goes at the end, and the one
// it replaces stays there unused.
class TPieceStore
{
public:
    // The piece of Key; Found tells whether there is one (an empty piece is one).
    std::string_view Find(uint32_t Key, bool *Found = nullptr) const;
    void Put(uint32_t Key, std::string_view Bytes);
    void Erase(uint32_t Key);
    bool Empty() const { return FIndex.empty(); }
    // Keeps no room beyond the pieces there are.
    void Shrink();
    // Every piece end to end, those written over among them.
    std::string_view Bytes() const { return FBytes; }

    // Walks the pieces in the order of their keys, for asking keys that only grow.
    class TCursor
    {
    public:
        explicit TCursor(const TPieceStore &Store) : FStore(Store) {}
        std::string_view Find(uint32_t Key, bool &Found)
        {
            while (FAt < FStore.FIndex.size() && FStore.FIndex[FAt].Key < Key)
                ++FAt;
            Found = FAt < FStore.FIndex.size() && FStore.FIndex[FAt].Key == Key;
            return Found ? std::string_view(FStore.FBytes).substr(FStore.FIndex[FAt].Start, FStore.FIndex[FAt].Size)
                         : std::string_view();
        }

    private:
        const TPieceStore &FStore;
        size_t FAt = 0;
    };

private:
    struct TEntry
    {
        uint32_t Key, Start, Size;
    };
    std::string FBytes;
    std::vector<TEntry> FIndex; // by key
};

class TSpliceWriter : public TFileWriter
{
public:
    // The writer of File, a language file being rebuilt on Layout (its default's) from Language, its own document as
    // read; nullptr where splicing cannot write what the tree writer would (see Serves).
    static std::unique_ptr<TSpliceWriter> Make(TTransResourceFileNode &File, const std::shared_ptr<const TSpliceLayout> &Layout,
                                               const TXmlDocument &Language);

    bool Save(TTransResourceFileNode &File, TSavePlan &Plan, std::string *Bytes) override;
    // Collections came in since the last save declared prefixes, which a tree writer taking over must check.
    bool CheckPrefixes() const { return FCheckPrefixes; }
    // Keeps no room beyond the pieces there are, once a rebuild's are all in.
    void Shrink() { FPieces.Shrink(); }
    // Whether the sites can take the file's changed items: no text written as markup may bring a string element of
    // its own, which only the tree writer's walk would find and write into.
    bool Serves(const TTransResourceFileNode &File) const;
    // The document that the last save wrote, with the strings it left out, as the tree writer would hold it;
    // AddedComments, when given, receives the state comments that saves added.
    void MakeDocument(const TTransResourceFileNode &File, TXmlDocument &Document,
                      std::vector<pugi::xml_node> *AddedComments = nullptr) const;

private:
    // The file's text, with the strings left out (and their lines).
    std::string Text(const std::vector<bool> &LeftOut) const;
    // Declares on the root the prefixes that the file's parts use and nothing declares.
    void DeclarePrefixes(const TSavePlan &Plan, const QHash<QString, QString> &Known);

    std::shared_ptr<const TSpliceLayout> FLayout;
    std::vector<int> FSiteItems;     // per site: the index of the file's item that belongs there, -1 for none
    std::vector<TItemText> FWritten; // per site: the value last written there (empty: emptied, or not written)
    std::vector<bool> FWrote;        // per site: a value was written there; else the default's content stands
    TPieceStore FPieces;             // by site: what was written where it is other than the value as plain text
    TPieceStore FCollections;        // the file's plurals and arrays that took a collection's place, as bytes
    std::vector<int> FCollectionAt;  // per collection of the layout: the one of FCollections there, -1 for none
    std::vector<std::string> FStateComments; // per state comment of the layout: its text now
    std::vector<std::string> FAddedComments; // comments that saves added before the root, in order
    bool FAddedDeclaration = false;          // a declaration came with the first of them
    std::vector<std::pair<std::string, std::string>> FDeclarations; // prefixes and URIs that saves declared on the root
    bool FCheckPrefixes = true; // collections came in since the last declaring
};
