#pragma once
#include <QDateTime>
#include <QHash>
#include <QString>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "GlossmillXml.h"
#include "Glossmill_LocaleConst.h"
#include "Glossmill_Misc.h"
#include "ResourceFileIds.h"
#include "ResourceFileReader.h"
#include "FileWriter.h"
#include "SpliceLayout.h"
#include "TTranslateItem.h"
#include "WorkFiles.h"

class QTreeWidget;
class QTreeWidgetItem;

enum tResourceType : unsigned char {
    rtGroupNode = 0, // a fresh node's value; no command sets it
    rtAndroid_menu = 1,
    rtAndroid_values = 2,
};

enum tLoadResFileResult : unsigned char {
    lrfOK = 0,
    lrfNotExists = 1,
    lrfError = 2,
};

// Raised by a node operation that the object's class leaves abstract.
class EAbstractCall : public std::logic_error
{
public:
    using std::logic_error::logic_error;
};

// The object that a project tree node carries. The root node carries none.
class TTransNode
{
public:
    virtual ~TTransNode() = default;
    virtual QString GetTreeText() = 0;
    // Sets the images of the first tree node that carries this object; none carries it: nothing changes.
    virtual void SetTreeIcon(QTreeWidget *Tree) = 0;
    virtual QString GetBaseInfo() = 0;
    virtual bool SaveFile(const QString &NewResFile) = 0;
    virtual void AddAllToListView() = 0;
    virtual bool NeedSave() = 0;

protected:
    // Gives the first tree node (in the tree's own order) that carries this object the image Index.
    void SetTreeImages(QTreeWidget *Tree, int Index);

private:
    friend void SetTreeItemNode(QTreeWidgetItem *TreeItem, TTransNode *Node);
    // How often the object was attached to a tree node. Never lowered, so at 1 no other node can carry it.
    int FTimesAttached = 0;
};

// One target language.
class TTransLangNode : public TTransNode
{
public:
    TLocaleDesc LocaleDesc;
    bool FNeedSave = false;
    // The folders under res that hold the language's values and menu files, named as on disk; empty while the
    // language has no folder of that type.
    QString ValuesFolder;
    QString MenuFolder;

    QString GetTreeText() override;
    void SetTreeIcon(QTreeWidget *Tree) override;
    QString GetBaseInfo() override;             // abstract: throws EAbstractCall
    bool SaveFile(const QString &NewResFile) override; // abstract: throws EAbstractCall
    void AddAllToListView() override;            // does nothing
    bool NeedSave() override;                    // abstract: throws EAbstractCall
};

// A resource-type group (values or menu) under a language.
class TTransResTypeNode : public TTransNode
{
public:
    tResourceType ResType = rtGroupNode;

    QString GetTreeText() override;
    void SetTreeIcon(QTreeWidget *Tree) override;
    QString GetBaseInfo() override;
    bool SaveFile(const QString &NewResFile) override; // abstract: throws EAbstractCall
    void AddAllToListView() override;                  // does nothing
    bool NeedSave() override;                          // abstract: throws EAbstractCall
};

// One resource XML file: a default file (LocaleDesc.LocaleName "default") or a language's copy of one. Owns its items,
// its document and its lists; BaseTemplate, LV and the entries of the undo, redo and scrap lists are references.
// The work is done by parts: a language file is read against its default (ResourceFilePairing.h, TextStore.h), a save
// is decided by a plan (SavePlan.h) and laid out by the file's writer (FileWriter.h), and the work and backup files are
// kept safe by TWorkFiles (WorkFiles.h).
class TTransResourceFileNode : public TTransResTypeNode
{
public:
    TTransResourceFileNode();
    ~TTransResourceFileNode() override;
    TTransResourceFileNode(const TTransResourceFileNode &) = delete;
    TTransResourceFileNode &operator=(const TTransResourceFileNode &) = delete;

    TTransResourceFileNode *BaseTemplate() const { return FBaseTemplate; }
    void setBaseTemplate(TTransResourceFileNode *Value) { FBaseTemplate = Value; }
    tTransState ActiveFilter() const { return FActiveFilter; }
    void setActiveFilter(tTransState Value) { FActiveFilter = Value; }
    const std::vector<std::unique_ptr<TTranslateItem>> &TransItems() const { return Items; }

    std::vector<TTranslateItem *> UndoList; // most recent last; an item may stand in it several times
    std::vector<TTranslateItem *> RedoList;
    QTreeWidget *LV = nullptr;
    // The file's document. For a language file written by splicing it is what the file's last save wrote, with the
    // strings left out kept, made when it is first read after that save; the splice writer never reads it, so changing
    // it changes nothing on disk.
    TXmlDocument XmlFile;
    TLocaleDesc LocaleDesc;
    QString ResourceFileName;
    QString TempWorkFileName;
    std::vector<pugi::xml_node> ScrapXmlNodeContainer; // empty outside a save
    qint64 SourceFileStamp = 0;                        // last write, ns since 1970; 0 until first remembered

    // Frees every item, after emptying the undo and redo lists with the snapshots they name.
    void ClearItems();
    bool IsBase() const;
    // The first item with exactly this identifier, nullptr for none.
    TTranslateItem *GetItemByID(const QString &ID);

    QString GetTreeText() override;
    void SetTreeIcon(QTreeWidget *Tree) override;
    bool SaveFile(const QString &NewResFile) override;
    void AddAllToListView() override;
    // As cheap for a file of many items as for one of few.
    bool NeedSave() override;

    // Slots of resource files, after the six of every node.
    virtual void ParseXMLNode(pugi::xml_node Element);
    // The tree writer's walk (TreeWriter.cpp): every site below Element takes what the save's plan gives it.
    virtual void StoreToXMLNode(pugi::xml_node Element) = 0;
    virtual void AddMissingItemsFromBaseTemplate() = 0;
    virtual bool RecreateFileFromBase();

    void AddItemToListView(const QString &ID, const QString &Translation, const QString &Default, TTranslateItem *Item);

    void AddToUndoList(TTranslateItem *Item);
    void DoUndo();
    void DoRedo();
    bool CanUndo() const;
    bool CanRedo() const;
    void ClearUndo();
    void ClearRedo();
    void EnableDisablUndoMode(bool Enabled);
    void RepainAllAfterUndoOrRedo(QTreeWidget *LV);

    void RememberFileTime();
    void RememberBaseFileTime();
    bool CheckFileTimeChanged();
    bool CheckBaseFileTimeChanged();

    // Deletes the work and backup files (TWorkFiles::Delete).
    void DeleteTempXMFile();

    // A name that leads to anything but a regular file (a folder, a device, a FIFO) is refused like an unreadable file,
    // and so is a language file whose folder is a link: its work and backup files would lie outside the project.
    tLoadResFileResult LoadResFile(const QString &ResFileName);
    // False after any failure, and after a load that ended in lrfError.
    bool Parse();
    void LoadItemStates();
    QString GetBaseValueFromTemplate(const QString &ResorceFileName, const QString &ID);

    QString GetItemStatesText();
    QString GetItemStateEntry(TTranslateItem *Item);
    void AddXMLNodeToScrap(pugi::xml_node AnXMLNode);
    // Removes every element below NodeTest whose XML text equals NodeToSearch's; true only when NodeTest itself equals.
    bool FindNodeByNodeAndDelete(pugi::xml_node NodeTest, pugi::xml_node NodeToSearch);

    // Language files are written by splicing where they can be; off, every one is written by the tree writer.
    static bool SpliceWriting;
    // How often the tree writer wrote a language file although splicing was on: the exception, whatever chose it.
    static int TreeWrittenFiles;

    // How the item's text stood in its own file (plain for an item read from no file).
    tContentKind ContentKindOf(const TTranslateItem *Item) const;
    // Whether saving writes an item into the element (a site), and the identifier it goes by.
    virtual bool IsSite(const pugi::xml_node &Element, QString *ID) const = 0;
    // Whether saving replaces the content of a site's element (values), rather than an attribute (menus).
    virtual bool SiteContentIsWritten() const = 0;

    // Calls Visit for every element of Element's tree in document order, Element first.
    template <typename F>
    static void ForEachElement(pugi::xml_node Element, F Visit);

protected:
    // Appends to Items, counting the item among this file's unsaved ones while its Changed is set.
    TTranslateItem *AppendItem(std::unique_ptr<TTranslateItem> Item, tContentKind Kind);
    // How the file's document becomes its items (ResourceFileReader.h).
    TFileReader FReader{*this};
    // The plan of the save in progress, for StoreToXMLNode; nullptr outside one.
    TSavePlan *FSaving = nullptr;
    // That plan, or outside a save one of its own, made into Own.
    TSavePlan *PlanOfSave(std::unique_ptr<TSavePlan> &Own);
    // StoreToXMLNode of both kinds: every site below Element, Element included, takes what the plan gives it.
    void StoreSites(pugi::xml_node Element);

private:
    // The parts that do the node's work.
    friend class TFileReader;
    friend class TSavePlan;
    friend class TSpliceWriter;
    friend class TTreeWriter;

    // SaveFile; with WriteNothing, the file is brought up to date as for a save and nothing is written.
    bool SaveFileTo(const QString &NewResFile, bool WriteNothing);
    // The language's own plurals and arrays put in place of the default's of the same tag and name in XmlFile, the
    // default's copy; whether any was.
    bool ReplaceTranslatedCollections(const TXmlDocument &LanguageDoc);
    // A default file: its items stored into its document as a language's rebuild needs them, once.
    bool PrepareAsDefault();
    // A default file's layout for the splice writer (SpliceLayout.cpp), made when a language file first needs it.
    std::shared_ptr<const TSpliceLayout> SpliceLayout();
    // The writer the file has; a file that was not rebuilt has the tree writer.
    TFileWriter &Writer();
    // A language file written by splicing: XmlFile is made from the writer when it is first read.
    void DeferDocument();

    TTransResourceFileNode *FBaseTemplate = nullptr;
    tTransState FActiveFilter = tsUnknown;
    int FUnsaved = 0; // items whose Changed is set; declared before them, as they count themselves out when freed
    std::vector<std::unique_ptr<TTranslateItem>> Items;
    TIdIndex FIDs;          // ResourceFileIds.h
    std::unique_ptr<TFileWriter> FWriter;          // chosen when the file is read or rebuilt
    std::shared_ptr<const TSpliceLayout> FLayout;  // a default's, made from its document as it stands
    TWorkFiles FWorkFiles{ResourceFileName, TempWorkFileName};
};

// A values file: elements "string" with a "name".
class TTransResourceFileNode_Value : public TTransResourceFileNode
{
public:
    void SetTreeIcon(QTreeWidget *Tree) override;
    void ParseXMLNode(pugi::xml_node Element) override;
    void StoreToXMLNode(pugi::xml_node Element) override;
    void AddMissingItemsFromBaseTemplate() override;

    bool IsSite(const pugi::xml_node &Element, QString *ID) const override;
    bool SiteContentIsWritten() const override { return true; }
};

// A menu file: elements "item" with an "id" and a "title".
class TTransResourceFileNode_Menu : public TTransResourceFileNode
{
public:
    void SetTreeIcon(QTreeWidget *Tree) override;
    void ParseXMLNode(pugi::xml_node Element) override;
    void StoreToXMLNode(pugi::xml_node Element) override;
    void AddMissingItemsFromBaseTemplate() override;

    bool IsSite(const pugi::xml_node &Element, QString *ID) const override;
    bool SiteContentIsWritten() const override { return false; }
};

template <typename F>
void TTransResourceFileNode::ForEachElement(pugi::xml_node Element, F Visit)
{
    // Walks without recursion: files may nest deeper than the stack allows.
    for (pugi::xml_node n = Element; n; n = GlossmillXml::NextNode(n, Element))
        if (n.type() == pugi::node_element)
            Visit(n);
}

// A new file node of the kind for Type (a menu node for rtAndroid_menu, else a values node), ResType set.
std::unique_ptr<TTransResourceFileNode> CreateResourceFileNode(tResourceType Type);

// The node object a project tree item carries (not owned), nullptr for none.
TTransNode *NodeOfTreeItem(const QTreeWidgetItem *TreeItem);
void SetTreeItemNode(QTreeWidgetItem *TreeItem, TTransNode *Node);
// The image, selected image and expanded image indexes of a tree item (-1 for none set); the icon shown is the
// image from the tree's images (SetListImages).
int TreeItemImageIndex(const QTreeWidgetItem *TreeItem);
int TreeItemSelectedIndex(const QTreeWidgetItem *TreeItem);
int TreeItemExpandedIndex(const QTreeWidgetItem *TreeItem);
void SetTreeItemImages(QTreeWidgetItem *TreeItem, int Image, int Selected, int Expanded);
