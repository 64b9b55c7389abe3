// Saving a resource file: a plan of what the save writes (SavePlan.h), laid out by the file's writer (FileWriter.h),
// put on disk by its work files (WorkFiles.h).
#include "Glossmill_types.h"

#include "Glossmill_Misc.h"
#include "ItemStateComment.h"
#include "SavePlan.h"
#include "SpliceWriter.h"
#include "TreeWriter.h"

using namespace GlossmillXml;

QString TTransResourceFileNode::GetItemStateEntry(TTranslateItem *Item)
{
    return ItemStateComment::Entry(*Item);
}

QString TTransResourceFileNode::GetItemStatesText()
{
    return ItemStateComment::Text(Items);
}

void TTransResourceFileNode::AddXMLNodeToScrap(pugi::xml_node AnXMLNode)
{
    if (!IsBase())
        ScrapXmlNodeContainer.push_back(AnXMLNode);
}

bool TTransResourceFileNode::FindNodeByNodeAndDelete(pugi::xml_node NodeTest, pugi::xml_node NodeToSearch)
{
    if (!NodeTest || !NodeToSearch)
        return false;
    const std::string search = ElementXml(NodeToSearch);
    if (ElementXml(NodeTest, search.size()) == search)
        return true;
    DeleteEqualElements(NodeTest, {NodeToSearch});
    return false;
}

TFileWriter &TTransResourceFileNode::Writer()
{
    // A file that was not rebuilt by splicing is written by the tree writer, from its own document.
    if (!FWriter)
        FWriter = std::make_unique<TTreeWriter>();
    return *FWriter;
}

void TTransResourceFileNode::DeferDocument()
{
    XmlFile.Defer([this](TXmlDocument &Document) {
        if (const auto *splice = dynamic_cast<const TSpliceWriter *>(FWriter.get()))
            splice->MakeDocument(*this, Document);
    });
}

bool TTransResourceFileNode::SaveFile(const QString &NewResFile)
{
    return SaveFileTo(NewResFile, false);
}

bool TTransResourceFileNode::SaveFileTo(const QString &NewResFile, bool WriteNothing)
{
    bool result = true;
    ScrapXmlNodeContainer.clear();
    // A default's document may change here: the layout made from it goes.
    if (IsBase())
        FLayout.reset();
    TSavePlan plan(*this);
    try {
        auto *splice = dynamic_cast<TSpliceWriter *>(FWriter.get());
        if (splice && !splice->Serves(*this)) {
            // The one way a file changes writers: a text written as markup that brings a string element of its own,
            // which only the tree writer's walk finds. It goes on with the document the splice writer made, and every
            // save it writes from now on is counted.
            auto tree = std::make_unique<TTreeWriter>();
            tree->CheckPrefixes = splice->CheckPrefixes();
            splice->MakeDocument(*this, XmlFile, &tree->AddedComments);
            FWriter = std::move(tree);
            splice = nullptr;
        }
        std::string bytes;
        const bool written = Writer().Save(*this, plan, WriteNothing ? nullptr : &bytes);
        if (written && !WriteNothing) {
            if (!splice && !IsBase() && SpliceWriting)
                ++TreeWrittenFiles;
            result = FWorkFiles.Write(NewResFile, bytes);
        }
        if (result) {
            ClearUndo();
            ClearRedo();
        }
    } catch (const std::exception &e) {
        LogException(&e, QString());
        result = false;
    } catch (...) {
        LogException(nullptr, QString());
        result = false;
    }
    // What failed to reach the file still needs saving.
    if (!result)
        plan.Failed();
    // The document the file holds now is made from the splice writer when something reads it.
    if (dynamic_cast<TSpliceWriter *>(FWriter.get()))
        DeferDocument();
    ScrapXmlNodeContainer.clear();
    // Writing the work file leaves the language file as it was read.
    if (!NewResFile.isEmpty() && NewResFile == TempWorkFileName && FReader.ReadStamp > 0)
        SourceFileStamp = FReader.ReadStamp;
    else
        RememberFileTime();
    return result;
}
