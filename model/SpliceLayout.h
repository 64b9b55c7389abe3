#pragma once
// The layout of a default file for the splice writer (SpliceWriter.h): the text that a save of the default writes,
// and where in it lie the parts that a language file's save puts its own in place of: the sites of its strings, its
// plurals and arrays, its state comments, the end of the root's start tag. Made once per default file, when its first
// language file is rebuilt; read only.
#include "GlossmillXml.h"

#include <QString>

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Where the parts of a default file's document lie in the text a save of it writes, before line ends and encoding.
struct TSpliceLayout
{
    std::string Bytes;
    TXmlDocument::TStyle Style;
    QString Encoding; // the declaration's, else the one detected
    // Language files can be written into it: no string inside another or in the root's place, and not too big.
    bool Usable = true;
    bool Values = true;              // its sites take contents (a values file), else titles (a menu file)
    bool Declaration = false;        // the prolog has a declaration, so that a comment added brings none
    uint32_t RootStart = 0;          // where a comment added to the prolog goes
    uint32_t RootAttributesEnd = 0;  // where namespaces declared on the root go
    struct TRange
    {
        uint32_t Start = 0, End = 0;
    };
    std::vector<TRange> StateComments; // the prolog's comments that hold the state marker, whole
    std::vector<std::string> StateCommentValues; // their texts

    // An element that saving writes an item into, in document order.
    struct TSite
    {
        uint32_t LineStart = 0;  // the indentation of its line, which leaves with it; Start when there is none
        uint32_t Start = 0;
        uint32_t AttributesEnd = 0;
        uint32_t ContentStart = 0; // 0: the element has no content here
        uint32_t ContentEnd = 0;
        uint32_t End = 0;
        uint32_t ValueStart = 0, ValueEnd = 0; // a menu item's title between its quotes
        uint32_t NameSize = 0;    // the length of the element's name, for its end tag
        int First = -1, Nth = -1; // the default's first item of its identifier, and the one that belongs here
        int Occurrence = 0;       // the sites of its identifier before it
        int Group = -1;           // the first site of its identifier
        char Quote = 0;           // the title's quote; 0 for a site without a title
        bool UsualEmptyEnd = true; // an empty element ends as the document usually writes one, else as EmptyEnds has it
    };
    std::vector<TSite> Sites;
    std::unordered_map<int, std::string> EmptyEnds; // by site
    std::unordered_map<int, QString> IDs;           // by site, where the default has no item for it
    // By site, for identifiers with more than one site: the start tag as ElementXml writes it, to tell equal elements.
    std::unordered_map<int, std::string> TagXml;
    // By site: the namespace prefixes that the default's content uses and declares.
    std::unordered_map<int, GlossmillXml::TPrefixUse> ContentPrefixes;

    // A plurals or array element among the root's children, which a language's own of its tag and name replaces.
    struct TCollection
    {
        uint32_t Start = 0, End = 0;
        int Tag = 0;
        std::string Name;
        bool HoldsSite = false;
        GlossmillXml::TPrefixUse Prefixes;
    };
    std::vector<TCollection> Collections;

    // The first use of each prefix outside the sites' contents and the collections, and the prefixes declared there.
    struct TPrefixAt
    {
        uint32_t At = 0;
        std::string Prefix;
    };
    std::vector<TPrefixAt> Used;
    std::vector<std::string> Declared;

    // The element's name, for its end tag.
    std::string_view Name(const TSite &Site) const { return std::string_view(Bytes).substr(Site.Start + 1, Site.NameSize); }
    // How the site's element ends when it has no content.
    std::string_view EmptyEnd(int Site) const;
};
