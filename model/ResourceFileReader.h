#pragma once
// How a resource file's document becomes its items, the reading part of a file node: each string's text taken from
// the document as bytes and kept in the file's text store until something needs it as a string; a language file's
// strings paired with its default's as they are read, so that an identifier or a text equal to the default's is
// shared rather than converted; the namespaces that its markup needs declared wherever it is written; and the items
// of the default's strings that the file lacks.
#include "GlossmillXml.h"
#include "ResourceFilePairing.h"
#include "TTranslateItem.h"
#include "TextStore.h"

#include <QHash>
#include <QString>

#include <string>
#include <vector>

class TTransResourceFileNode;

class TFileReader
{
public:
    explicit TFileReader(TTransResourceFileNode &File) : FFile(File) {}
    TFileReader(const TFileReader &) = delete;
    TFileReader &operator=(const TFileReader &) = delete;

    // The texts of the file's items as read; an item's text that is still raw points into it. It lives as long as the
    // items: ClearItems frees them and the writer that holds copies of their texts before it empties the store.
    TTextStore Texts;
    TRawIDs RawIDs;   // a default file's identifiers as the bytes of its document
    TPairing Pairing; // while a language file is parsed and rebuilt
    QHash<QString, QString> Namespaces; // declarations of the file's root, and around its markup
    std::vector<int> MissingElements;   // items whose empty element AddMissingItems left for later
    qint64 ReadStamp = 0;               // the last write of the file as it was read
    bool LoadFailed = false;

    // Drops what was read with the items: the texts, the identifiers, the pairing, the missing elements.
    void Clear();

    // A text as the model reads it from UTF-8 the document holds: the stand-in of "&#0160;" as that reference again,
    // and what is not well-formed as a string makes it. Checked: the document held references, which alone can make
    // it so. Size receives its length; Buffer may hold it.
    static const char *ModelText(const char *Value, size_t &Size, std::string &Buffer, bool Checked);
    // Whether a text (Attribute null) or an attribute of the document is an item's text, read as text and written anew
    // from the item (a values string's content outside plurals and arrays, a menu item's title).
    bool HoldsItemText(const pugi::xml_node &Node, const pugi::xml_attribute &Attribute) const;
    // A language file being parsed: Element, a child of its root, is one of its plurals or arrays when its tag says so.
    void NoteCollection(const pugi::xml_node &Element);
    // A string whose text is markup: the prefixes declared around it go wherever that markup is written.
    void NoteMarkupNamespaces(const pugi::xml_node &Element);
    // The identifier an attribute gives, and for a language file the default's first item of it (-1 for none).
    TItemText ParsedID(const pugi::xml_attribute &Attr, int &BaseFirst);
    // GetItemByID for the items parsed so far, by way of the pairing while a language file is parsed.
    TTranslateItem *ParsedItemByID(const QString &ID);
    // A parsed item of a language file (Text: its UTF-8 text, whitespace included) or of a default file; its default
    // text and state follow, and it is appended. ThroughWriter: the translation is stored as the value writer stores
    // it (a values file), else as it stands (a menu file).
    void AddParsedItem(const TItemText &ID, const char *Text, size_t Size, tContentKind Kind, int BaseFirst,
                       bool ThroughWriter);
    // A default file: the last item parsed goes by these bytes.
    void NoteRawID(const char *Bytes) { RawIDs.Add(Bytes); }
    // Adds a copy of every default item the file lacks, in State; with AddElements its empty element waits in
    // MissingElements.
    void AddMissingItems(tTransState State, bool AddElements);
    // Appends the elements of the missing strings that AddMissingItems left for later, when the document was not
    // rebuilt after all.
    void AppendMissingElements();

private:
    TTransResourceFileNode &FFile;
};
