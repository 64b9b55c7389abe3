/*
 * Writes a parsed resource document back out. Save rewrites or adds the state comment in the
 * prolog, and drops comments earlier saves added once the plan no longer keeps them. It then lets
 * the file's StoreToXMLNode write the plan into each site through StoreSites, declares the
 * prefixes the plan asks for, and serializes the document without the sites left out. During Save,
 * FSaving points at Save's plan, so PlanOfSave hands StoreSites that same plan. Left-out sites
 * pass from StoreSites to Save through ScrapXmlNodeContainer, which Save empties before storing
 * and after using it.
 */
#include "TreeWriter.h"

#include "Glossmill_types.h"
#include "ItemStateComment.h"
#include "ModelSettings.h"
#include "SavePlan.h"

#include <unordered_map>
#include <unordered_set>

using namespace GlossmillXml;

namespace {

// The start tag of an element alone, to tell equal elements apart.
std::string TagText(const pugi::xml_node &Element)
{
    std::string tag = Element.name();
    for (pugi::xml_attribute a = Element.first_attribute(); a; a = a.next_attribute()) {
        // pugixml names and values cannot hold NUL, so it keeps the boundaries apart: a="bc" and
        // ab="c" give different texts.
        tag += '\0';
        tag += a.name();
        tag += '\0';
        tag += a.value();
    }
    return tag;
}

// The element's inner XML: each child serialized in order, without the element's own start and end
// tag.
std::string ContentText(const pugi::xml_node &Element)
{
    std::string content;
    for (pugi::xml_node child = Element.first_child(); child; child = child.next_sibling())
        content += ElementXml(child);
    return content;
}

} // namespace

bool TTreeWriter::Save(TTransResourceFileNode &File, TSavePlan &Plan, std::string *Bytes)
{
    TXmlDocument &doc = File.XmlFile;
    const pugi::xml_node root = doc.Root();
    if (!root)
        return false;
    bool found = false;
    for (pugi::xml_node node : doc.Prolog())
        if (node.type() == pugi::node_comment && ItemStateComment::HoldsMarker(node.value())) {
            node.set_value(Plan.StatesText().c_str());
            found = true;
        }
    if (Plan.AddsStatesComment(found))
        AddedComments.push_back(doc.AddPrologComment(ToQ(Plan.StatesText())));
    if (!Plan.KeepsAddedStatesComments()) {
        for (const pugi::xml_node &comment : AddedComments) {
            pugi::xml_node document = comment.parent();
            if (const pugi::xml_node after = comment.next_sibling(); after.type() == pugi::node_pcdata)
                document.remove_child(after);
            document.remove_child(comment);
        }
        // Cleared so that a later save does not try to remove the same nodes again.
        AddedComments.clear();
    }

    File.ScrapXmlNodeContainer.clear();
    File.FSaving = &Plan;
    // Resets FSaving on every way out of Save, an exception while storing included, so a
    // StoreSites outside a save builds its own plan instead of using this one.
    struct TDone
    {
        TTransResourceFileNode &File;
        ~TDone() { File.FSaving = nullptr; }
    } done{File};
    // A default values file with nothing changed has nothing to store and nothing to leave out.
    if (!File.IsBase() || File.NeedSave() || !File.SiteContentIsWritten())
        File.StoreToXMLNode(root);
    Plan.Finish();
    doc.setWriteBOM(!ModelSettings::DoNotWriteBOM());
    // Written texts and taken-over elements may bring prefixes the document does not declare yet.
    if (Plan.StoredAny() || CheckPrefixes) {
        const TPrefixUse use = PrefixesIn(root);
        pugi::xml_node target = root;
        for (const auto &[prefix, uri] : Plan.Declarations(use))
            target.append_attribute(("xmlns:" + prefix).c_str()).set_value(uri.c_str());
        CheckPrefixes = false;
    }
    // The strings left out, and every string equal to one, are not written; the document keeps them.
    TXmlDocument::TOmitSet omit;
    if (!File.ScrapXmlNodeContainer.empty()) {
        std::vector<pugi::xml_node> sites;
        std::vector<TSavePlan::TSiteText> texts;
        QHash<QString, int> groups;
        std::vector<int> groupSizes;
        std::unordered_set<const void *> scrapped;
        for (const pugi::xml_node &e : File.ScrapXmlNodeContainer)
            scrapped.insert(e.internal_object());
        TTransResourceFileNode::ForEachElement(root, [&](const pugi::xml_node &e) {
            QString id;
            if (!File.IsSite(e, &id))
                return;
            // A site's group is the index of the first site with its id: ids a, b, a give groups
            // 0, 1, 0.
            const int group = groups.value(id, int(sites.size()));
            groups.insert(id, group);
            sites.push_back(e);
            // LeftOut when StoreSites put this element into the scrap, matched by pugixml node
            // identity rather than by content.
            texts.push_back({group, std::string(), std::string(), scrapped.count(e.internal_object()) > 0});
        });
        // Only groups with a string left out and another beside it need their texts.
        std::unordered_map<int, int> sizes;
        std::unordered_set<int> withLeftOut;
        for (const TSavePlan::TSiteText &t : texts) {
            ++sizes[t.Group];
            if (t.LeftOut)
                withLeftOut.insert(t.Group);
        }
        // Other sites keep an empty Tag and Content: a lone site, or a group with nothing left
        // out, has nothing to compare.
        for (size_t k = 0; k < texts.size(); ++k)
            if (withLeftOut.count(texts[k].Group) && sizes[texts[k].Group] > 1) {
                texts[k].Tag = TagText(sites[k]);
                texts[k].Content = ContentText(sites[k]);
            }
        TSavePlan::LeaveOutEqual(texts);
        std::vector<pugi::xml_node> leftOut;
        // The root stays, whatever it is: a file without it would be no file.
        for (size_t k = 0; k < texts.size(); ++k)
            if (texts[k].LeftOut && sites[k] != root)
                leftOut.push_back(sites[k]);
        omit = OmitWithTheirLines(leftOut);
        File.ScrapXmlNodeContainer.clear();
    }
    // Without Bytes the document is still updated and true returned; only the serialization is
    // skipped.
    if (Bytes)
        *Bytes = doc.FileBytes(&omit);
    return true;
}

TSavePlan *TTransResourceFileNode::PlanOfSave(std::unique_ptr<TSavePlan> &Own)
{
    // Inside Save this is Save's plan; otherwise a new plan owned by Own, valid only while Own
    // lives.
    if (FSaving)
        return FSaving;
    Own = std::make_unique<TSavePlan>(*this);
    return Own.get();
}

void TTransResourceFileNode::StoreSites(pugi::xml_node Element)
{
    if (!Element)
        return;
    std::unique_ptr<TSavePlan> own;
    TSavePlan *plan = PlanOfSave(own);
    // True: each site's content is written; false: sites are menu items and only their title
    // attribute is written.
    const bool values = SiteContentIsWritten();
    QHash<QString, int> occurrences;
    ForEachElement(Element, [&](pugi::xml_node e) {
        QString id;
        if (!IsSite(e, &id))
            return;
        TTranslateItem *item = plan->ItemAt(id, occurrences);
        // A menu item's text is its title; one without a title is left as it stands.
        const pugi::xml_attribute title = values ? pugi::xml_attribute() : FindAttribute(e, "title");
        if (!item || (!values && !title))
            return;
        const TSavePlan::TSiteWrite site = plan->AtSite(*item, bool(title));
        // Only marks the element here; Save later decides which scrapped elements, and which equal
        // ones, are omitted.
        if (site.LeftOut)
            AddXMLNodeToScrap(e);
        if (site.Write && values)
            ApplyContent(e, TSavePlan::Content(site.Value, ContentKindOf(item), item->FBaseValue, FReader.Namespaces));
        else if (site.Write)
            WriteAttribute(title, site.Value);
    });
}

// Value and menu files store alike; StoreSites tells them apart through SiteContentIsWritten.
void TTransResourceFileNode_Value::StoreToXMLNode(pugi::xml_node Element)
{
    StoreSites(Element);
}

void TTransResourceFileNode_Menu::StoreToXMLNode(pugi::xml_node Element)
{
    StoreSites(Element);
}
