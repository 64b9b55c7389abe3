// The layout of a default file for the splice writer: where the parts of its document lie in the text that a save of
// it writes, found as that text is written.
#include "SpliceLayout.h"

#include "Glossmill_types.h"
#include "ItemStateComment.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <unordered_set>

using namespace GlossmillXml;

namespace {

void AddOnce(std::vector<std::string> &List, std::string Prefix)
{
    // Linear search keeps each prefix once and in the order first met, which is the order
    // Declarations and Used rely on.
    if (std::find(List.begin(), List.end(), Prefix) == List.end())
        List.push_back(std::move(Prefix));
}

// The prefix of a name ("a:b" gives "a"), empty without one.
std::string PrefixOf(const char *Name)
{
    // Only the first colon counts: "a:b:c" gives "a".
    const char *colon = std::strchr(Name, ':');
    return colon ? std::string(Name, size_t(colon - Name)) : std::string();
}

// What an element's own name and attributes use and declare, as PrefixesIn counts them.
void ElementPrefixes(const pugi::xml_node &Element, std::vector<std::string> &Used, std::vector<std::string> &Declared)
{
    if (std::string prefix = PrefixOf(Element.name()); !prefix.empty())
        AddOnce(Used, std::move(prefix));
    for (pugi::xml_attribute a = Element.first_attribute(); a; a = a.next_attribute()) {
        // A plain "xmlns" attribute has no prefix and counts as neither used nor declared.
        if (std::strncmp(a.name(), "xmlns:", 6) == 0)
            AddOnce(Declared, a.name() + 6);
        else if (std::string prefix = PrefixOf(a.name()); !prefix.empty())
            AddOnce(Used, std::move(prefix));
    }
}

// Records where the parts of a default's document lie as its text is written.
class TLayoutMarks : public TWriteMarks
{
public:
    // Keeps IsSite by reference, so the caller's function must outlive the marks, as the local in
    // SpliceLayout does.
    TLayoutMarks(TSpliceLayout &Layout, const pugi::xml_node &Root, bool Values,
                 const std::function<bool(const pugi::xml_node &, QString *)> &IsSite)
        : FLayout(Layout), FRoot(Root), FValues(Values), FIsSite(IsSite)
    {
    }

    // The elements of the sites, in their order.
    std::vector<pugi::xml_node> SiteElements;
    // Parallel to SiteElements and the layout's Sites: entry k of each belongs to the same site.
    std::vector<QString> SiteIDs;

    // Sorts each element, comment and text as the written text reaches it; At is its byte offset
    // in that text, cast to 32 bits (SpliceLayout marks the layout unusable for texts too long for
    // that).
    void NodeStart(const pugi::xml_node &Node, size_t At) override
    {
        const uint32_t at = uint32_t(At);
        switch (Node.type()) {
        case pugi::node_pcdata:
            // Only the latest text node is kept, so a site can find the whitespace that directly
            // precedes it.
            FText = Node;
            FTextStart = at;
            return;
        case pugi::node_comment:
            // Only comments before the root can be state comments; their start pairs with the end
            // seen in NodeEnd.
            if (!FRootStarted)
                FCommentStart = at;
            return;
        case pugi::node_element:
            break;
        default:
            return;
        }
        if (Node == FRoot) {
            FRootStarted = true;
            FLayout.RootStart = at;
        }
        // A direct child of the root with a collection key opens a collection entry whose End
        // NodeEnd fills in; elements nested in it keep adding to its prefixes until then.
        if (Node.parent() == FRoot) {
            const TCollectionKey key = CollectionKeyOf(Node);
            if (key.Tag) {
                FLayout.Collections.push_back({at, 0, key.Tag, std::string(key.Name), false, TPrefixUse()});
                FCollection = Node;
            }
        }
        QString id;
        const bool site = FIsSite(Node, &id);
        // In a values file an element inside an open site is part of that site's content, which
        // saving replaces.
        const bool inContent = FValues && !FOpen.empty();
        // Prefixes: a collection's go with it, a values content's with its site, the rest stay.
        std::vector<std::string> used, declared;
        ElementPrefixes(Node, used, declared);
        if (FCollection) {
            TPrefixUse &use = FLayout.Collections.back().Prefixes;
            for (std::string &p : used)
                AddOnce(use.Used, std::move(p));
            for (std::string &p : declared)
                AddOnce(use.Declared, std::move(p));
        } else if (inContent) {
            TPrefixUse &use = FLayout.ContentPrefixes[FOpen.back().second];
            for (std::string &p : used)
                AddOnce(use.Used, std::move(p));
            for (std::string &p : declared)
                AddOnce(use.Declared, std::move(p));
        } else {
            // FOutside makes each prefix used outside collections and contents recorded once, at
            // the offset of its first use.
            for (std::string &p : used)
                if (FOutside.insert(p).second)
                    FLayout.Used.push_back({at, std::move(p)});
            for (std::string &p : declared)
                AddOnce(FLayout.Declared, std::move(p));
        }
        if (!site)
            return;
        if (FCollection)
            FLayout.Collections.back().HoldsSite = true;
        // Saving a values string replaces what lies inside it, and with it any string inside; a menu item at the root
        // has its title inside the root's start tag, where the declarations go.
        if ((FValues && inContent) || Node == FRoot)
            FLayout.Usable = false;
        TSpliceLayout::TSite s;
        s.Start = at;
        s.LineStart = at;
        const pugi::xml_node before = Node.previous_sibling();
        // When the site's preceding sibling is whitespace holding a newline, e.g. "\n    <string",
        // LineStart moves back to that text so the site's indentation goes with it.
        if (before && before == FText && before.type() == pugi::node_pcdata && std::strchr(before.value(), '\n')
            && IsWhitespaceOnly(before.value()))
            s.LineStart = FTextStart;
        s.NameSize = uint32_t(std::strlen(Node.name()));
        FLayout.Sites.push_back(s);
        SiteElements.push_back(Node);
        SiteIDs.push_back(id);
        FCurrentSite = Node;
        FCurrentIndex = int(FLayout.Sites.size()) - 1;
        FOpen.emplace_back(Node, FCurrentIndex);
    }

    void NodeEnd(const pugi::xml_node &Node, size_t At) override
    {
        const uint32_t at = uint32_t(At);
        // A comment before the root that holds the state marker is recorded with its span and its
        // value.
        if (Node.type() == pugi::node_comment && !FRootStarted && ItemStateComment::HoldsMarker(Node.value())) {
            FLayout.StateComments.push_back({FCommentStart, at});
            FStateCommentValues.push_back(Node.value());
        }
        if (Node.type() != pugi::node_element)
            return;
        if (Node == FCollection) {
            FLayout.Collections.back().End = at;
            FCollection = pugi::xml_node();
        }
        // A site closes only when it is the innermost open one, matching the push in NodeStart.
        if (!FOpen.empty() && FOpen.back().first == Node) {
            FLayout.Sites[size_t(FOpen.back().second)].End = at;
            FOpen.pop_back();
        }
    }

    void AttributesEnd(const pugi::xml_node &Element, size_t At) override
    {
        // The root's attributes end where declarations to add are placed.
        if (Element == FRoot)
            FLayout.RootAttributesEnd = uint32_t(At);
        if (Element == FCurrentSite) {
            TSpliceLayout::TSite &s = FLayout.Sites[size_t(FCurrentIndex)];
            s.AttributesEnd = uint32_t(At);
            // ContentStart is set only for elements with children, one byte past At.
            if (Element.first_child())
                s.ContentStart = uint32_t(At) + 1;
        }
    }

    void ContentEnd(const pugi::xml_node &Element, size_t At) override
    {
        if (!FOpen.empty() && FOpen.back().first == Element)
            FLayout.Sites[size_t(FOpen.back().second)].ContentEnd = uint32_t(At);
    }

    void AttributeValue(const pugi::xml_attribute &Attr, size_t Start, size_t End) override
    {
        // Only menu sites have their title value's span recorded; values sites write their content
        // instead.
        if (FValues || !FCurrentSite || Attr != FindAttribute(FCurrentSite, "title"))
            return;
        TSpliceLayout::TSite &s = FLayout.Sites[size_t(FCurrentIndex)];
        s.ValueStart = uint32_t(Start);
        s.ValueEnd = uint32_t(End);
        // The real quote is read in SpliceLayout from the byte before ValueStart once Bytes exist.
        s.Quote = '"'; // told apart from a single quote once the text is there
    }

    // Moved into the layout after the text is written.
    std::vector<std::string> FStateCommentValues;

private:
    TSpliceLayout &FLayout;
    pugi::xml_node FRoot;
    bool FValues;
    const std::function<bool(const pugi::xml_node &, QString *)> &FIsSite;
    bool FRootStarted = false;
    uint32_t FCommentStart = 0;
    pugi::xml_node FText;
    uint32_t FTextStart = 0;
    pugi::xml_node FCollection;
    pugi::xml_node FCurrentSite;
    int FCurrentIndex = -1;
    std::vector<std::pair<pugi::xml_node, int>> FOpen; // the sites whose elements are open, innermost last
    std::unordered_set<std::string> FOutside;
};

} // namespace

std::string_view TSpliceLayout::EmptyEnd(int Site) const
{
    // A site marked unusual but missing from EmptyEnds falls back to the style's ending.
    if (!Sites[size_t(Site)].UsualEmptyEnd) {
        const auto found = EmptyEnds.find(Site);
        if (found != EmptyEnds.end())
            return found->second;
    }
    return Style.SpaceBeforeSlash ? " />" : "/>";
}

std::shared_ptr<const TSpliceLayout> TTransResourceFileNode::SpliceLayout()
{
    if (FLayout)
        return FLayout;
    auto layout = std::make_shared<TSpliceLayout>();
    layout->Style = XmlFile.Style();
    // A layout that cannot be used is still cached, so later calls return it at once instead of
    // retrying.
    layout->Values = SiteContentIsWritten();
    layout->Encoding = XmlFile.Encoding();
    const pugi::xml_node root = XmlFile.Root();
    if (!root || !layout->Style.Utf8) {
        layout->Usable = false;
        FLayout = layout;
        return FLayout;
    }
    // Scans only leading text nodes; a declaration counts if it is the first other node.
    for (pugi::xml_node child = XmlFile.Document().first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_declaration)
            layout->Declaration = true;
        if (child.type() != pugi::node_pcdata)
            break;
    }
    const std::function<bool(const pugi::xml_node &, QString *)> isSite = [this](const pugi::xml_node &e, QString *ID) {
        return IsSite(e, ID);
    };
    TLayoutMarks marks(*layout, root, SiteContentIsWritten(), isSite);
    // Writing the text drives the marks' callbacks, so every offset refers to Bytes.
    layout->Bytes = XmlFile.MarkedText(marks);
    if (layout->Bytes.size() >= std::numeric_limits<uint32_t>::max())
        layout->Usable = false;
    layout->StateCommentValues = std::move(marks.FStateCommentValues);

    // Which of the default's items each site takes, as ItemForElement gives them; the groups of one identifier.
    const bool duplicates = FIDs.Duplicates(Items);
    QHash<QString, int> seen, groups;
    std::unordered_map<int, int> groupSize;
    for (size_t k = 0; k < layout->Sites.size(); ++k) {
        TSpliceLayout::TSite &site = layout->Sites[k];
        const QString &id = marks.SiteIDs[k];
        // For identifiers a, b, a the sites get occurrences 0, 0, 1, groups 0, 1, 0, and group 0
        // has size 2.
        site.Occurrence = seen[id]++;
        site.First = FIDs.IndexOf(Items, id);
        // Without duplicate identifiers the k-th site of an identifier and its first item are the
        // same item.
        site.Nth = duplicates ? FIDs.NthOf(Items, id, site.Occurrence) : site.First;
        if (site.First < 0 || site.Nth < 0)
            layout->IDs.emplace(int(k), id);
        site.Group = groups.value(id, int(k));
        groups.insert(id, site.Group);
        ++groupSize[site.Group];
        // Quote is nonzero only for sites AttributeValue marked, i.e. menu titles.
        if (site.Quote && site.ValueStart > 0)
            site.Quote = layout->Bytes[site.ValueStart - 1];
        const std::string emptyEnd = XmlFile.EmptyEnd(marks.SiteElements[k]);
        // Only endings that differ from the style's usual one are stored, keeping EmptyEnds small.
        if (emptyEnd != (layout->Style.SpaceBeforeSlash ? " />" : "/>")) {
            site.UsualEmptyEnd = false;
            layout->EmptyEnds.emplace(int(k), emptyEnd);
        }
    }
    // The start tags of sites that share an identifier, to tell an element equal to a scrapped one.
    for (size_t k = 0; k < layout->Sites.size(); ++k) {
        if (groupSize[layout->Sites[k].Group] < 2)
            continue;
        // A childless copy with only the name and attributes serializes as an empty element, whose
        // last two bytes are cut to leave the open start tag.
        pugi::xml_document scratch;
        pugi::xml_node tag = scratch.append_child(marks.SiteElements[k].name());
        for (pugi::xml_attribute a = marks.SiteElements[k].first_attribute(); a; a = a.next_attribute())
            tag.append_copy(a);
        std::string xml = ElementXml(tag);
        xml.resize(xml.size() - 2); // "/>"
        layout->TagXml.emplace(int(k), std::move(xml));
    }
    // Cached until SaveFileTo resets it for a default whose document may change.
    FLayout = layout;
    return FLayout;
}

