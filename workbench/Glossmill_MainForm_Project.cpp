// Opening and closing a project: the manifest, the default files, the language folders and the tree.
#include "Glossmill_MainForm.h"

#include "Glossmill_LocaleConst.h"
#include "Glossmill_Misc.h"
#include "GlossmillXml.h"
#include "Glossmill_types.h"
#include "OwnFilesFolder.h"
#include "ProjectOpening.h"
#include "RtfText.h"
#include "TSelectDirectory.h"

#include <QScrollArea>
#include <QLineEdit>
#include <QToolButton>

#include <QFileInfo>
#include <QMessageBox>
#include <QSaveFile>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>

namespace {

// The first attribute of the root, in document order, whose name without its prefix is "package" in any case of
// letters; empty when there is none.
QString ManifestPackage(const TXmlDocument &manifest)
{
    for (const pugi::xml_attribute &a : manifest.Root().attributes())
        if (SameTextAZ(GlossmillXml::LocalName(a), QStringLiteral("package")))
            return GlossmillXml::ReadAttribute(a);
    return QString();
}

void ExpandWithDescendants(QTreeWidgetItem *node)
{
    node->setExpanded(true);
    for (int i = 0; i < node->childCount(); ++i)
        ExpandWithDescendants(node->child(i));
}

} // namespace

// The project tree built from what opening reports: a node per language, per resource type and per file that opens.
class TGlossmillMainForm::TTreeOpenSteps : public TProjectOpenSteps
{
public:
    explicit TTreeOpenSteps(TGlossmillMainForm &form) : Form(form) {}

    // A default file that does not load takes every language's file of its name out of the tree: the translator is
    // told, as for a language file, and the rest of the project opens.
    void DefaultFileFailed(const QString &path) override { Form.ShowResourceFileError(path); }
    void LanguageFound(const TResLanguage &language) override
    {
        auto *lang = new TTransLangNode;
        lang->LocaleDesc = language.Locale();
        lang->ValuesFolder = language.ValuesFolder;
        lang->MenuFolder = language.MenuFolder;
        LangNode = Form.AddTreeNode(Form.GetRootNode(), lang);
    }
    void ResTypeFound(const TResLanguage &, tResourceType type) override
    {
        GroupNode = Form.AddResTypeNode(LangNode, type);
    }
    void LanguageFileOpened(const TResLanguage &, tResourceType, TOpenedFile &file) override
    {
        if (file.Parsed)
            Form.AddTreeNode(GroupNode, file.Node.release());
        else
            Form.ShowResourceFileError(file.Node->ResourceFileName);
    }

private:
    TGlossmillMainForm &Form;
    QTreeWidgetItem *LangNode = nullptr;
    QTreeWidgetItem *GroupNode = nullptr;
};

void TGlossmillMainForm::OpenProject(QString folder)
{
    try {
        JvSelectDirectoryProject->InitialDir.clear();
        JvSelectDirectoryProject->Title = LocalizeText(QStringLiteral("Open Android Project Directory"));
        if (folder.size() > 1 && folder.at(0) == QLatin1Char('@')) {
            JvSelectDirectoryProject->Title = LocalizeText(QStringLiteral("Open This Example Project Directory"));
            JvSelectDirectoryProject->InitialDir = folder.mid(1);
            folder.clear();
        }
        if (folder.isEmpty()) {
            if (!JvSelectDirectoryProject->Execute() || JvSelectDirectoryProject->Directory.size() < 2)
                return;
            folder = JvSelectDirectoryProject->Directory;
        }
        if (!CloseProject())
            return;
        ManifestFile.clear();
        PackageName.clear();
        SetControls();

        ManifestFile = folder;
        if (!ManifestFile.endsWith(QLatin1Char('/')))
            ManifestFile += QLatin1Char('/');
        const QString resFolder = ManifestFile + QStringLiteral("res/");
        ManifestFile += QStringLiteral("AndroidManifest.xml");
        if (!QFileInfo(ManifestFile).isFile()) {
            ManifestFile.clear();
            PackageName.clear();
            SetControls();
            ShowErrorBox(LocalizeText(QStringLiteral("Can not open project")),
                         LocalizeText(QStringLiteral("Can't find AndroidManifest.xml, please open root of the project "
                                                     "with AndroidManifest.xml file.")));
            return;
        }
        JvXMLManifest->LoadFromFile(ManifestFile);
        PackageName = ManifestPackage(*JvXMLManifest);
        if (PackageName.isEmpty()) {
            SetControls();
            ShowErrorBox(LocalizeText(QStringLiteral("Can not open project")),
                         LocalizeText(QStringLiteral("Can't recognize PACKAGE in Manifest File")));
            return;
        }

        const TResFolder res = ReadResFolder(resFolder);
        TTreeOpenSteps steps(*this);
        OpenProjectFiles(res, BaseResourceFileValues, BaseResourceFileMenus, LV, steps);

        AddToReopen();
        QTreeWidgetItem *rootNode = GetRootNode();
        rootNode->setExpanded(true);
        if (rootNode->childCount() > 0)
            ExpandWithDescendants(rootNode->child(0));
        SetControls();
        SetColumnWidths();
        MainPG->setCurrentWidget(TBRoot);
        PGWelcome->setCurrentWidget(TBWelcomeHome);
        TVProject->setCurrentItem(rootNode);
        rootNode->setText(0, QStringLiteral("Localization of ") + PackageName);
        TMCheckFileChanged->start();
    } catch (const std::exception &e) {
        PackageName.clear();
        ManifestFile.clear();
        SetControls();
        LogException(&e, QString());
        ShowErrorBox(QStringLiteral("Can not open project"), QStringLiteral("Can't open ManifestFile.xml"));
    }
}

void TGlossmillMainForm::ShowErrorBox(const QString &caption, const QString &text)
{
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok, this);
    // The texts carry paths from the project, which may hold anything that looks like markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void TGlossmillMainForm::ShowResourceFileError(const QString &path)
{
    ShowErrorBox(QStringLiteral("Resource File Error"),
                 LocalizeText(QStringLiteral("Can't parse/open/recreate file ") + path));
}

QTreeWidgetItem *TGlossmillMainForm::AddTreeNode(QTreeWidgetItem *parent, TTransNode *object)
{
    auto *node = new QTreeWidgetItem(parent, QStringList(object->GetTreeText()));
    SetTreeItemNode(node, object);
    object->SetTreeIcon(TVProject);
    return node;
}

QTreeWidgetItem *TGlossmillMainForm::AddResTypeNode(QTreeWidgetItem *langNode, tResourceType resType)
{
    auto *group = new TTransResTypeNode;
    group->ResType = resType;
    return AddTreeNode(langNode, group);
}

TTransResourceFileNode *TGlossmillMainForm::FindBaseTemplate(const TTransResourceFileNode *node) const
{
    return FindDefaultFile(BaseResourceFileValues, BaseResourceFileMenus, node->ResType, node->ResourceFileName);
}

TTransResourceFileNode *TGlossmillMainForm::FindBaseFileByName(const QString &name) const
{
    if (TTransResourceFileNode *menu = FindDefaultFile(BaseResourceFileMenus, name))
        return menu;
    return FindDefaultFile(BaseResourceFileValues, name);
}

bool TGlossmillMainForm::CloseProject()
{
    // An edit in progress is unsaved work that the question must count; one that cannot be stored keeps it open.
    bool result = StorePendingEdit();
    if (result && SBSaveAll->isEnabled() && !PackageName.isEmpty()) {
        const auto answer = QMessageBox::question(
            this, QStringLiteral("Save File?"), QStringLiteral("Some files not saved! Save File(s) before close project?"),
            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        if (answer == QMessageBox::Yes)
            result = SaveAll();
        else if (answer != QMessageBox::No)
            result = false;
    }
    if (result)
        ResetProject();
    SetControls();
    return result;
}

void TGlossmillMainForm::ResetProject()
{
    QTreeWidgetItem *root = GetRootNode();
    if (!root)
        return;
    {
        // The rows show items of the files about to be freed, and no selection change may reach a freed object.
        const QSignalBlocker treeSignals(TVProject);
        const QSignalBlocker listSignals(LV);
        LItem = nullptr;
        if (ListViewEditor)
            ListViewEditor->hide();
        LV->clear();
        TVProject->setCurrentItem(root);
        FreeNodeData(root);
        qDeleteAll(root->takeChildren());
    }
    BaseResourceFileValues.clear();
    BaseResourceFileMenus.clear();
    for (QWidget *tab : {TBTranslationGrid, TBLangNode, TBResType})
        MainPG->setTabVisible(MainPG->indexOf(tab), false);
    MainPG->setTabVisible(MainPG->indexOf(TBRoot), true);
    MainPG->setCurrentWidget(TBRoot);
    PackageName.clear();
    ManifestFile.clear();
    root->setText(0, QStringLiteral("Localization (no openned project)"));
}

void TGlossmillMainForm::FreeNodeData(QTreeWidgetItem *node)
{
    try {
        if (TTransNode *object = NodeData(node)) {
            SetTreeItemNode(node, nullptr);
            delete object;
        }
        for (int i = 0; i < node->childCount(); ++i)
            FreeNodeData(node->child(i));
    } catch (const std::exception &e) {
        LogException(&e, QString());
    }
}

void TGlossmillMainForm::ReopenAndSelect(const QString &fileName, const TLocaleDesc &locale)
{
    if (PackageName.isEmpty())
        return;
    const QString package = PackageName;
    const QString folder = GetProjectDir();
    CloseProject();
    OpenProject(folder);
    if (PackageName != package)
        return;
    for (QTreeWidgetItemIterator it(TVProject); *it; ++it) {
        auto *file = dynamic_cast<TTransResourceFileNode *>(NodeData(*it));
        // Regions (en-rGB, en-rAU) and scripts share a code: only the folder tells the locale apart.
        if (file && ResFileName(file->ResourceFileName) == fileName &&
            file->LocaleDesc.ValuesFolderName == locale.ValuesFolderName) {
            (*it)->setExpanded(true);
            TVProject->setCurrentItem(*it);
            return;
        }
    }
}

void TGlossmillMainForm::MMOpenProjectClick()
{
    OpenProject(QString());
}

void TGlossmillMainForm::SBOpenProjectClick()
{
    OpenProject(QString());
}

void TGlossmillMainForm::OpenExampleProject1Click()
{
    OpenProject(QStringLiteral("@") + GetExampleProjectFolder());
}

void TGlossmillMainForm::MMCloseProjectClick()
{
    CloseProject();
}

// ---------------------------------------------------------------------------------------------------------------
// Notepad

void TGlossmillMainForm::LoadNotepad()
{
    QFile f(GetNotepadFileName());
    FNotepadTooLarge = f.size() > RtfMaxSize;
    // A notepad that cannot be read leaves the box as it is.
    if (!FNotepadTooLarge && f.exists() && f.open(QIODevice::ReadOnly))
        RtfToDocument(f.readAll(), RENotepad->document());
    FNotepadAtLoad = DocumentToRtf(RENotepad->document());
}

bool TGlossmillMainForm::SaveNotepad()
{
    const QByteArray rtf = DocumentToRtf(RENotepad->document());
    // Unchanged notes leave the file as it is, with what the reader does not keep (pictures, tables).
    if (rtf == FNotepadAtLoad)
        return true;
    if (!FNotepadTooLarge) {
        MakeFolderOf(GetNotepadFileName());
        // Written beside and then moved into place, so a failed write never leaves half a notepad.
        QSaveFile f(GetNotepadFileName());
        if (f.open(QIODevice::WriteOnly)) {
            f.write(rtf);
            if (f.commit())
                return true;
        }
    }
    if (RENotepad->document()->isEmpty())
        return true;
    const auto answer = QMessageBox::warning(
        this, QStringLiteral("Notepad"),
        QStringLiteral("Can not save notepad to file ") + GetNotepadFileName() +
            QStringLiteral("\r\n\r\nClose anyway? The text of the notepad will be lost."),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    return answer == QMessageBox::Yes;
}
