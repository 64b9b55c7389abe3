/*
 * The main window of an Android translation manager. It builds its menus, the project tree, a tab
 * widget of pages, a web translator and a notepad in code, then ties each control's signal to a
 * parameterless member handler. The current tree node picks the one visible page: the welcome
 * page, an item list filled by a file node, locale details, or resource type details. SetControls
 * recomputes every enabled state from PackageName, the tree selection, the list row and the
 * editor's pending text. Anything that replaces or reorders the list's rows first calls
 * StorePendingEdit, so typed text reaches its item before the rows change.
 */
#include "Glossmill_MainForm.h"

#include "APPsplash.h"
#include "AppImages.h"
#include "CellDirectionDelegate.h"
#include "FrameWebBrowsing.h"
#include "Glossmill_Misc.h"
#include "GlossmillXml.h"
#include "Glossmill_types.h"
#include "Glossmill_LocaleConst.h"
#include "TSelectDirectory.h"
#include "TTranslateItem.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCommandLinkButton>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTabWidget>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWebEngineView>
#include <QWheelEvent>

#include <algorithm>
#include <climits>
#include <limits>
#include <typeinfo>

// Points to the first form constructed; the destructor clears it only when it still points to that
// form, so a second instance never takes it over.
TGlossmillMainForm *GlossmillMainForm = nullptr;

namespace {

// The colour of every label that shows a project value rather than a caption.
const QColor ValueBlue(0, 120, 215);

// Builds a blue label whose text can be selected with the mouse, so a package name or path can be
// copied from it.
QLabel *ValueLabel(const QString &name, const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, ValueBlue);
    l->setPalette(p);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Values come from the project (package name, paths): markup in them is text, never formatting.
    l->setTextFormat(Qt::PlainText);
    return l;
}

// Builds a flat tool button with a 20×20 icon. The default size is 31×30; the undo and redo
// buttons pass 26×26.
QToolButton *SpeedButton(const QString &name, const QString &icon, const QString &hint, QWidget *parent,
                         const QSize &size = QSize(31, 30))
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setIcon(AppImages::Icon(icon));
    b->setIconSize(QSize(20, 20));
    b->setAutoRaise(true);
    b->setFixedSize(size);
    b->setToolTip(hint);
    return b;
}

QPushButton *Button(const QString &name, const QString &caption, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}

// Command links are capped at 320 pixels wide, so on a wide page they do not stretch across it.
QCommandLinkButton *CommandLink(const QString &name, const QString &caption, QWidget *parent)
{
    auto *b = new QCommandLinkButton(caption, parent);
    b->setObjectName(name);
    b->setMaximumWidth(320);
    return b;
}

// Builds a fixed 16×16 label that shows the named icon at that size.
QLabel *Picture(const QString &name, const QString &icon, QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setObjectName(name);
    l->setPixmap(AppImages::Icon(icon).pixmap(16, 16));
    l->setFixedSize(16, 16);
    return l;
}

QLabel *BoldLabel(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

QFrame *Panel(const QString &name, QWidget *parent)
{
    auto *f = new QFrame(parent);
    f->setObjectName(name);
    return f;
}

// Appends the action to the menu in call order; that order is the action index TVProjectChange
// uses for the filter menu.
QAction *MenuItem(QMenu *menu, const QString &name, const QString &caption)
{
    QAction *a = menu->addAction(caption);
    a->setObjectName(name);
    return a;
}

// Has no parent by default; the widget is reparented when it is added to a tab widget, a scroll
// area or a splitter.
QWidget *Page(const QString &name, QWidget *parent = nullptr)
{
    auto *w = new QWidget(parent);
    w->setObjectName(name);
    return w;
}

// Case folds the letters a to z only; otherwise compares UTF-16 code units, a prefix first.
int CompareTextAZ(const QString &a, const QString &b)
{
    // Only the common length is walked. A tie there is settled by length: "ab" against "abc" gives
    // -1.
    const int n = std::min(a.size(), b.size());
    for (int i = 0; i < n; ++i) {
        ushort ca = a.at(i).unicode();
        ushort cb = b.at(i).unicode();
        // Lower-case ASCII is moved onto upper case, so "abc" against "ABD" ends at 'C' < 'D' and
        // gives -1. '_' (0x5F) lies above 'Z' (0x5A), so "a_" sorts after "aZ". Letters outside a
        // to z, such as 'é', are compared by code unit unchanged.
        if (ca >= 'a' && ca <= 'z')
            ca -= 'a' - 'A';
        if (cb >= 'a' && cb <= 'z')
            cb -= 'a' - 'A';
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// Lets the window see every wheel event aimed at one of its controls before the control does.
class TWheelHook : public QObject
{
public:
    // The form is the parent, so the hook is destroyed with the form, and Qt drops a destroyed
    // filter from the application.
    explicit TWheelHook(TGlossmillMainForm *form) : QObject(form), m_form(form) {}

protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        // Every event of the application passes through here, so anything that is not a wheel
        // event leaves at once, unhandled.
        if (e->type() != QEvent::Wheel)
            return false;
        auto *w = qobject_cast<QWidget *>(watched);
        // A wheel turned over another top-level window, such as a dialog, is left to that window.
        if (!w || w->window() != m_form)
            return false;
        auto *we = static_cast<QWheelEvent *>(e);
        // Only the vertical delta is passed (120 per notch on a common mouse). The event is
        // swallowed only when HandleMouseWheel returns true; otherwise the control under the
        // cursor scrolls as usual.
        return m_form->HandleMouseWheel(we->modifiers(), we->angleDelta().y(), we->globalPosition().toPoint());
    }

private:
    TGlossmillMainForm *m_form;
};

} // namespace

// The order matters: CreateMenus must run before CreateLayout, because the filter and mark buttons
// store PMFilter and PMMarkTranslation. ConnectHandlers needs every widget and the timer to exist.
// FormCreate runs last and relies on all of them.
TGlossmillMainForm::TGlossmillMainForm(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("GlossmillMainForm"));
    setWindowTitle(QStringLiteral("Vorel Glossmill Manager"));
    setMinimumSize(850, 543);
    resize(834, 645);
    if (!GlossmillMainForm)
        GlossmillMainForm = this;
    CreateMenus();
    CreateLayout();
    TMCheckFileChanged = new QTimer(this);
    TMCheckFileChanged->setObjectName(QStringLiteral("TMCheckFileChanged"));
    // Fires every 3 seconds once started; nothing here starts it.
    TMCheckFileChanged->setInterval(3000);
    JvSelectDirectoryProject = new TSelectDirectory(this);
    JvSelectDirectoryProject->setObjectName(QStringLiteral("JvSelectDirectoryProject"));
    JvXMLManifest = std::make_unique<TXmlDocument>();
    ConnectHandlers();
    FormCreate();
}

TGlossmillMainForm::~TGlossmillMainForm()
{
    // The list empties itself while the children go, when this object is no window any more.
    disconnect(LV->model(), nullptr, this, nullptr);
    // Releases the project's nodes while the widgets still exist; the list's model was
    // disconnected first, so emptying it calls no handler.
    ResetProject();
    if (GlossmillMainForm == this)
        GlossmillMainForm = nullptr;
}

// ---------------------------------------------------------------------------------------------------------------
// Layout

void TGlossmillMainForm::CreateMenus()
{
    // menuBar() creates the window's bar on first use, so File and Help are added to that bar.
    MM = menuBar();
    MM->setObjectName(QStringLiteral("MM"));
    MMFile = MM->addMenu(QStringLiteral("File"));
    MMFile->setObjectName(QStringLiteral("MMFile"));
    MMOpenProject = MenuItem(MMFile, "MMOpenProject", "Open Android Project Folder..");
    MMReopen = MMFile->addMenu(QStringLiteral("Reopen.."));
    MMReopen->setObjectName(QStringLiteral("MMReopen"));
    MMReopen->menuAction()->setObjectName(QStringLiteral("MMReopenItem"));
    MMSave = MenuItem(MMFile, "MMSave", "Save");
    MMSaveAll = MenuItem(MMFile, "MMSaveAll", "Save All");
    MMCloseProject = MenuItem(MMFile, "MMCloseProject", "Close project");
    MMFile->addSeparator();
    OpenExampleProject1 = MenuItem(MMFile, "OpenExampleProject1", "Open Example Android Project..");
    MMFile->addSeparator();
    MMOptions = MenuItem(MMFile, "MMOptions", "Options..");
    MMFile->addSeparator();
    MMExit = MenuItem(MMFile, "MMExit", "Exit");
    MMHelp = MM->addMenu(QStringLiteral("Help"));
    MMHelp->setObjectName(QStringLiteral("MMHelp"));
    About2 = MenuItem(MMHelp, "About2", "About");

    PMTree = new QMenu(this);
    PMTree->setObjectName(QStringLiteral("PMTree"));
    PMAddLanguage = MenuItem(PMTree, "PMAddLanguage", "Add Language..");
    PMAddResource = MenuItem(PMTree, "PMAddResource", "Add Resource File.. ");
    PMTree->addSeparator();
    PMDeleteLanguage = MenuItem(PMTree, "PMDeleteLanguage", "Delete Language..");

    // The state icons are taken by index. value() gives an empty icon for an index past the end,
    // so a short image list leaves entries without icons instead of failing.
    const QList<QIcon> states = AppImages::StateImages();
    PMFilter = new QMenu(this);
    PMFilter->setObjectName(QStringLiteral("PMFilter"));
    PMFilterAll = MenuItem(PMFilter, "PMFilterAll", "All");
    PMFilterAllexcludemarkedasDonttranslate = MenuItem(PMFilter, "PMFilterAllexcludemarkedasDonttranslate",
                                                       "All (exclude marked as Don't translate)");
    PMFilterTranslated = MenuItem(PMFilter, "PMFilterTranslated", "Translated");
    PMFilterNeedbeter = MenuItem(PMFilter, "PMFilterNeedbeter", "Need Better Translation");
    PMFilterFinal = MenuItem(PMFilter, "PMFilterFinal", "Final Translation");
    PMFilterDontTrans = MenuItem(PMFilter, "PMFilterDontTrans", "Don't translate..");
    PMFilterTranslated->setIcon(states.value(5));
    PMFilterNeedbeter->setIcon(states.value(4));
    PMFilterFinal->setIcon(states.value(2));
    PMFilterDontTrans->setIcon(states.value(1));
    // Every filter entry is checkable, and only All starts checked. TVProjectChange applies the
    // first checked entry in menu order.
    for (QAction *a : PMFilter->actions())
        a->setCheckable(true);
    PMFilterAll->setChecked(true);

    PMMarkTranslation = new QMenu(this);
    PMMarkTranslation->setObjectName(QStringLiteral("PMMarkTranslation"));
    FinalTrnslation1 = MenuItem(PMMarkTranslation, "FinalTrnslation1", "Final Translation");
    NeedBetter1 = MenuItem(PMMarkTranslation, "NeedBetter1", "Need Better Translation");
    Donottranslate1 = MenuItem(PMMarkTranslation, "Donottranslate1", "Don't translate..");
    FinalTrnslation1->setIcon(states.value(2));
    NeedBetter1->setIcon(states.value(4));
    Donottranslate1->setIcon(states.value(1));
}

// The layout is, top to bottom: the tool bar, then a horizontal splitter, then the 20 px Panel8.
// The splitter holds the tree on the left and, on the right, a vertical splitter with the page
// tabs above the bottom pane.
void TGlossmillMainForm::CreateLayout()
{
    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("ClientArea"));
    auto *v = new QVBoxLayout(central);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addWidget(CreateTopBar());

    Splitter1 = new QSplitter(Qt::Horizontal, central);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setHandleWidth(5);
    Splitter1->setChildrenCollapsible(false);
    Splitter1->setOpaqueResize(true);

    Panel3 = Panel("Panel3", Splitter1);
    Panel3->setMinimumWidth(270);
    auto *lp = new QVBoxLayout(Panel3);
    lp->setContentsMargins(0, 0, 0, 0);
    TVProject = new QTreeWidget(Panel3);
    TVProject->setObjectName(QStringLiteral("TVProject"));
    TVProject->setHeaderHidden(true);
    TVProject->setColumnCount(1);
    TVProject->setIndentation(19);
    TVProject->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TVProject->setContextMenuPolicy(Qt::CustomContextMenu);
    SetListImages(TVProject, AppImages::TreeAndSmallButs());
    // This item is the single top-level node that GetRootNode returns; language nodes hang below
    // it.
    auto *root = new QTreeWidgetItem(TVProject, QStringList(QStringLiteral("Localizations")));
    SetTreeItemImages(root, 0, 0, 0);
    lp->addWidget(TVProject);

    Splitter2 = new QSplitter(Qt::Vertical, Splitter1);
    Splitter2->setObjectName(QStringLiteral("Splitter2"));
    Splitter2->setHandleWidth(5);
    Splitter2->setChildrenCollapsible(false);
    Splitter2->setOpaqueResize(true);

    // Tab order is items, language, resource type, welcome. ShowOnlyTab later leaves just one of
    // them visible.
    MainPG = new QTabWidget(Splitter2);
    MainPG->setObjectName(QStringLiteral("MainPG"));
    MainPG->addTab(CreateItemsTab(), QStringLiteral("Resource Items"));
    MainPG->addTab(CreateLanguageTab(), QStringLiteral("Language"));
    MainPG->addTab(CreateResTypeTab(), QStringLiteral("Resource Type"));
    MainPG->addTab(CreateWelcomeTab(), QStringLiteral("Wecome Page"));
    Splitter2->addWidget(MainPG);
    Splitter2->addWidget(CreateBottomPane());
    // On a resize the tab widget takes the extra height and the bottom pane keeps its own.
    Splitter2->setStretchFactor(0, 1);
    Splitter2->setStretchFactor(1, 0);
    Splitter2->setSizes({452, 193});
    // Handle 1 is the bar between the pages and the bottom pane. Its first press sets a minimum
    // height in eventFilter.
    Splitter2->handle(1)->installEventFilter(this);

    Splitter1->addWidget(Panel3);
    Splitter1->addWidget(Splitter2);
    Splitter1->setStretchFactor(0, 0);
    Splitter1->setStretchFactor(1, 1);
    // The tree starts 271 px wide, just over its 270 px minimum, and keeps that width on resize
    // while the right side stretches.
    Splitter1->setSizes({271, 558});
    for (QSplitter *s : {Splitter1, Splitter2})
        s->setStyleSheet(QStringLiteral("QSplitter::handle { background: #a0a0a0; }"));
    v->addWidget(Splitter1, 1);

    Panel8 = Panel("Panel8", central);
    Panel8->setFixedHeight(20);
    v->addWidget(Panel8);
    setCentralWidget(central);
}

// The top bar is 64 px high: a 33 px button row with the project line below it.
QWidget *TGlossmillMainForm::CreateTopBar()
{
    Panel1 = Panel("Panel1", this);
    Panel1->setFixedHeight(64);
    auto *v = new QVBoxLayout(Panel1);
    v->setContentsMargins(2, 0, 2, 0);
    v->setSpacing(0);

    Panel11 = Panel("Panel11", Panel1);
    Panel11->setFixedHeight(33);
    auto *h1 = new QHBoxLayout(Panel11);
    h1->setContentsMargins(0, 1, 0, 1);
    h1->setSpacing(1);
    SBOpenProject = SpeedButton("SBOpenProject", "open", "Open Android Project Folder..", Panel11);
    SBSAve = SpeedButton("SBSAve", "save", "Save", Panel11);
    SBSaveAll = SpeedButton("SBSaveAll", "saveall", "Save All", Panel11);
    h1->addWidget(SBOpenProject);
    h1->addWidget(SBSAve);
    h1->addWidget(SBSaveAll);
    h1->addStretch(1);
    v->addWidget(Panel11);

    auto *h2 = new QHBoxLayout;
    h2->setSpacing(4);
    SBExpand = SpeedButton("SBExpand", "expand", "Expand", Panel1);
    SBColapse = SpeedButton("SBColapse", "collapse", "Collapse", Panel1);
    h2->addWidget(SBExpand);
    h2->addWidget(SBColapse);
    h2->addSpacing(8);
    auto *project = new QLabel(QStringLiteral("Project:"), Panel1);
    project->setObjectName(QStringLiteral("Label1"));
    h2->addWidget(project);
    LBPackageName = ValueLabel("LBPackageName", "-", Panel1);
    // The package label takes the rest of the row, so a long "name [path]" text is not squeezed by
    // the buttons.
    h2->addWidget(LBPackageName, 1);
    v->addLayout(h2);
    return Panel1;
}

QWidget *TGlossmillMainForm::CreateItemsTab()
{
    // The item list page: a command row, the four-column list, and a row of translation buttons.
    TBTranslationGrid = Page("TBTranslationGrid");
    auto *v = new QVBoxLayout(TBTranslationGrid);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);

    Panel10 = Panel("Panel10", TBTranslationGrid);
    Panel10->setFixedHeight(28);
    auto *top = new QHBoxLayout(Panel10);
    top->setContentsMargins(2, 1, 2, 1);
    SBUndo = SpeedButton("SBUndo", "undo", "Undo", Panel10, QSize(26, 26));
    SBREdo = SpeedButton("SBREdo", "redo", "Redo", Panel10, QSize(26, 26));
    BFilter = Button("BFilter", "Filter", Panel10);
    BFilter->setIcon(AppImages::ListSplitButtonIcon(0));
    BFilter->setLayoutDirection(Qt::RightToLeft); // picture at the right of the caption
    // The menu is stored as a dynamic property, not set as the button's menu, so a click still
    // goes to BFilterClick.
    BFilter->setProperty("PopupMenu", QVariant::fromValue<QObject *>(PMFilter));
    top->addWidget(SBUndo);
    top->addWidget(SBREdo);
    top->addSpacing(8);
    top->addWidget(BFilter);
    top->addStretch(1);
    v->addWidget(Panel10);

    auto *mid = new QHBoxLayout;
    mid->setContentsMargins(0, 0, 5, 0);
    // Column 0 holds the state icon with an empty caption; the columns after it are ID, default
    // text and translation.
    LV = new QTreeWidget(TBTranslationGrid);
    LV->setObjectName(QStringLiteral("LV"));
    LV->setColumnCount(4);
    LV->setHeaderLabels({QString(), QStringLiteral("ID"), QStringLiteral("Default Text"),
                         QStringLiteral("Translation")});
    LV->setRootIsDecorated(false);
    LV->setItemsExpandable(false);
    LV->setUniformRowHeights(true);
    LV->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LV->setSelectionMode(QAbstractItemView::SingleSelection);
    LV->setSelectionBehavior(QAbstractItemView::SelectRows);
    LV->setAllColumnsShowFocus(true);
    LV->setIconSize(QSize(16, 16));
    LV->setStyleSheet(QStringLiteral(
        "QTreeView::item { border-right: 1px solid #dcdcdc; border-bottom: 1px solid #dcdcdc; }"
        // Styled items lose the selection's background; without it the selected row's text is unreadable.
        "QTreeView::item:selected { background: palette(highlight); color: palette(highlighted-text); }"));
    // Widths come from SetColumnWidths, so no column absorbs spare space by itself.
    LV->header()->setStretchLastSection(false);
    LV->header()->setSectionsMovable(false);
    LV->header()->setSectionsClickable(true);
    // Zero is allowed, so a user can shrink a column to nothing. SetColumnWidths treats a stored
    // width of 10 or less as unset and uses its default.
    LV->header()->setMinimumSectionSize(0);
    // The delegate draws every cell of the list.
    LV->setItemDelegate(new TCellDirectionDelegate(LV));
    SetListImages(LV, AppImages::StateImages());
    mid->addWidget(LV);
    v->addLayout(mid, 1);

    PTranslateTool = Panel("PTranslateTool", TBTranslationGrid);
    PTranslateTool->setFixedHeight(41);
    auto *bottom = new QHBoxLayout(PTranslateTool);
    bottom->setContentsMargins(0, 4, 5, 4);
    BAcceptFromGoogle = Button("BAcceptFromGoogle", "Paste from Clipboard", PTranslateTool);
    BMarkAs = Button("BMarkAs", "Mark Translation as..", PTranslateTool);
    BMarkAs->setIcon(AppImages::ListSplitButtonIcon(0));
    BMarkAs->setLayoutDirection(Qt::RightToLeft);
    BMarkAs->setProperty("PopupMenu", QVariant::fromValue<QObject *>(PMMarkTranslation));
    BCopyBase = Button("BCopyBase", "Fill by Default Value", PTranslateTool);
    SBEditInWindow = Button("SBEditInWindow", "Edit in window..", PTranslateTool);
    bottom->addWidget(BAcceptFromGoogle);
    bottom->addWidget(BMarkAs);
    bottom->addWidget(BCopyBase);
    bottom->addWidget(SBEditInWindow);
    bottom->addStretch(1);
    v->addWidget(PTranslateTool);
    return TBTranslationGrid;
}

QWidget *TGlossmillMainForm::CreateLanguageTab()
{
    TBLangNode = Page("TBLangNode");
    auto *v = new QVBoxLayout(TBLangNode);
    v->setContentsMargins(16, 16, 16, 16);
    auto *g = new QGridLayout;
    g->setHorizontalSpacing(12);
    g->setVerticalSpacing(8);
    // The captions and the value labels are two parallel arrays of five, paired by index in the
    // loop; a row added to one must be added to the other.
    const char *captions[] = {"Language and localization:", "Locale Code:", "Locale Variant:",
                              "Values folder name:", "Menu folder name:"};
    LBLangName = ValueLabel("LBLangName", "-", TBLangNode);
    LBLocaleCode = ValueLabel("LBLocaleCode", "-", TBLangNode);
    LBLOCVariant = ValueLabel("LBLOCVariant", "-", TBLangNode);
    LBValuesFolderName = ValueLabel("LBValuesFolderName", "-", TBLangNode);
    LBMenuFolderName = ValueLabel("LBMenuFolderName", "-", TBLangNode);
    QLabel *values[] = {LBLangName, LBLocaleCode, LBLOCVariant, LBValuesFolderName, LBMenuFolderName};
    for (int i = 0; i < 5; ++i) {
        g->addWidget(new QLabel(QString::fromLatin1(captions[i]), TBLangNode), i, 0);
        g->addWidget(values[i], i, 1);
    }
    g->setColumnStretch(1, 1);
    v->addLayout(g);
    v->addSpacing(16);
    BLangDeleteOnTab = CommandLink("BLangDeleteOnTab", "Delete Language..", TBLangNode);
    v->addWidget(BLangDeleteOnTab);
    v->addStretch(1);
    return TBLangNode;
}

QWidget *TGlossmillMainForm::CreateResTypeTab()
{
    TBResType = Page("TBResType");
    auto *v = new QVBoxLayout(TBResType);
    v->setContentsMargins(16, 16, 16, 16);
    auto *h = new QHBoxLayout;
    auto *pictures = new QGridLayout;
    IMMenu = Picture("IMMenu", "tree3", TBResType);
    IMString = Picture("IMString", "tree2", TBResType);
    // Both pictures share cell (0,0); TVProjectChange shows one and hides the other by the group's
    // resource type.
    pictures->addWidget(IMMenu, 0, 0);
    pictures->addWidget(IMString, 0, 0);
    h->addLayout(pictures);
    LBREsTypeInfo = BoldLabel("Res Type", TBResType);
    LBREsTypeInfo->setObjectName(QStringLiteral("LBREsTypeInfo"));
    h->addWidget(LBREsTypeInfo, 1);
    v->addLayout(h);
    v->addSpacing(16);
    v->addWidget(new QLabel(QStringLiteral("Add untranslated resource file here:"), TBResType));
    BAddResFile2 = CommandLink("BAddResFile2", "Add Resource..", TBResType);
    v->addWidget(BAddResFile2);
    v->addStretch(1);
    return TBResType;
}

QWidget *TGlossmillMainForm::CreateWelcomeTab()
{
    TBRoot = Page("TBRoot");
    auto *v = new QVBoxLayout(TBRoot);
    v->setContentsMargins(0, 0, 0, 0);
    PGWelcome = new QTabWidget(TBRoot);
    PGWelcome->setObjectName(QStringLiteral("PGWelcome"));
    v->addWidget(PGWelcome);

    TBWelcomeHome = new QScrollArea;
    TBWelcomeHome->setObjectName(QStringLiteral("TBWelcomeHome"));
    TBWelcomeHome->setWidgetResizable(true);
    auto *home = Page("WelcomeHomeContent");
    auto *hv = new QVBoxLayout(home);
    hv->setContentsMargins(24, 20, 24, 20);
    hv->setSpacing(6);
    auto *title = new QLabel(QStringLiteral("Welcome to Vorel Glossmill for Android ver. 1.0"), home);
    title->setObjectName(QStringLiteral("LBWelcomeTitle"));
    QFont tf = title->font();
    tf.setBold(true);
    tf.setPointSizeF(tf.pointSizeF() * 1.4);
    title->setFont(tf);
    hv->addWidget(title);
    hv->addSpacing(10);
    auto *g = new QGridLayout;
    g->setHorizontalSpacing(12);
    LBProjNameOnWelcome = ValueLabel("LBProjNameOnWelcome", "-", home);
    LBPackageNameOnWelcome = ValueLabel("LBPackageNameOnWelcome", "-", home);
    g->addWidget(new QLabel(QStringLiteral("Opened Project:"), home), 0, 0);
    g->addWidget(LBProjNameOnWelcome, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Package:"), home), 1, 0);
    g->addWidget(LBPackageNameOnWelcome, 1, 1);
    g->setColumnStretch(1, 1);
    hv->addLayout(g);
    hv->addSpacing(10);
    BWelOpenProject = CommandLink("BWelOpenProject", "Open project..", home);
    BWellAddLang = CommandLink("BWellAddLang", "Add Language to project..", home);
    hv->addWidget(BWelOpenProject);
    hv->addWidget(BWellAddLang);
    hv->addSpacing(12);
    hv->addWidget(BoldLabel("Recently Opened Projects:", home));
    // The loop assigns the five members through these pointers, so each label also stays reachable
    // by its own name.
    QLabel **links[] = {&LBREcent0, &LBREcent1, &LBREcent2, &LBREcent3, &LBREcent4};
    for (int i = 0; i < 5; ++i) {
        auto *l = new QLabel(home);
        l->setObjectName(QStringLiteral("LBREcent%1").arg(i));
        l->setCursor(Qt::PointingHandCursor);
        QFont lf = l->font();
        lf.setUnderline(true);
        l->setFont(lf);
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, QColor(0, 0, 128));
        l->setPalette(p);
        l->setTextFormat(Qt::PlainText);
        l->setFixedHeight(19);
        // The form filters each label, catching the left-button release that opens the recent
        // project and the tooltip shown as plain text.
        l->installEventFilter(this);
        *links[i] = l;
        hv->addWidget(l);
    }
    hv->addStretch(1);
    TBWelcomeHome->setWidget(home);
    PGWelcome->addTab(TBWelcomeHome, QStringLiteral("Home"));

    TBOnlineHelp = Page("TBOnlineHelp");
    auto *hl = new QVBoxLayout(TBOnlineHelp);
    hl->setContentsMargins(0, 0, 0, 0);
    FWebBrowsingHelp = new TFWebBrowsing(TBOnlineHelp);
    FWebBrowsingHelp->setObjectName(QStringLiteral("FWebBrowsingHelp"));
    // Both web frames hide their address field: they only show their fixed help and news pages.
    FWebBrowsingHelp->EDURL->setVisible(false);
    hl->addWidget(FWebBrowsingHelp);
    PGWelcome->addTab(TBOnlineHelp, QStringLiteral("Online Help"));

    TBWhatIsNew = Page("TBWhatIsNew");
    auto *nl = new QVBoxLayout(TBWhatIsNew);
    nl->setContentsMargins(0, 0, 0, 0);
    FWebBrowsingNews = new TFWebBrowsing(TBWhatIsNew);
    FWebBrowsingNews->setObjectName(QStringLiteral("FWebBrowsingNews"));
    FWebBrowsingNews->EDURL->setVisible(false);
    nl->addWidget(FWebBrowsingNews);
    PGWelcome->addTab(TBWhatIsNew, QStringLiteral("What Is New?"));
    return TBRoot;
}

QWidget *TGlossmillMainForm::CreateBottomPane()
{
    Panel2 = Panel("Panel2", this);
    auto *v = new QVBoxLayout(Panel2);
    v->setContentsMargins(0, 0, 0, 0);
    PageControl1 = new QTabWidget(Panel2);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    v->addWidget(PageControl1);

    TBGoogle = Page("TBGoogle");
    auto *gv = new QVBoxLayout(TBGoogle);
    gv->setContentsMargins(0, 0, 0, 0);
    gv->setSpacing(0);
    Panel4 = Panel("Panel4", TBGoogle);
    Panel4->setFixedHeight(33);
    auto *h = new QHBoxLayout(Panel4);
    h->setContentsMargins(4, 2, 4, 2);
    // One hint is shared by both locale fields.
    const QString localeHint =
        QStringLiteral("Google Locale Code used in translation URL might be different from Android Locale Code standard.");
    BLoadTrans = Button("BLoadTrans", "Translate", Panel4);
    BLoadTrans->setIcon(AppImages::TreeAndSmallButs().value(7));
    h->addWidget(BLoadTrans);
    h->addSpacing(8);
    h->addWidget(new QLabel(QStringLiteral("From Locale Code:"), Panel4));
    EDDefaultLocaleCode = new QLineEdit(QStringLiteral("en"), Panel4);
    EDDefaultLocaleCode->setObjectName(QStringLiteral("EDDefaultLocaleCode"));
    EDDefaultLocaleCode->setToolTip(localeHint);
    EDDefaultLocaleCode->setFixedWidth(60);
    h->addWidget(EDDefaultLocaleCode);
    SBShowDefaultLocales = new QToolButton(Panel4);
    SBShowDefaultLocales->setObjectName(QStringLiteral("SBShowDefaultLocales"));
    SBShowDefaultLocales->setText(QStringLiteral("..."));
    h->addWidget(SBShowDefaultLocales);
    h->addSpacing(8);
    h->addWidget(new QLabel(QStringLiteral("To Locale Code:"), Panel4));
    EDTargetLocale = new QLineEdit(QStringLiteral("en"), Panel4);
    EDTargetLocale->setObjectName(QStringLiteral("EDTargetLocale"));
    EDTargetLocale->setToolTip(localeHint);
    EDTargetLocale->setFixedWidth(60);
    // The target locale can be edited only while Auto is off; SetControls keeps both controls in
    // step with the check box.
    EDTargetLocale->setEnabled(false);
    h->addWidget(EDTargetLocale);
    SBSelectTargetLocale = new QToolButton(Panel4);
    SBSelectTargetLocale->setObjectName(QStringLiteral("SBSelectTargetLocale"));
    SBSelectTargetLocale->setText(QStringLiteral("..."));
    SBSelectTargetLocale->setEnabled(false);
    h->addWidget(SBSelectTargetLocale);
    CHAutoLocale = new QCheckBox(QStringLiteral("Auto"), Panel4);
    CHAutoLocale->setObjectName(QStringLiteral("CHAutoLocale"));
    CHAutoLocale->setChecked(true);
    h->addWidget(CHAutoLocale);
    h->addSpacing(8);
    CHBUseWebTranslator = new QCheckBox(QStringLiteral("Automatically Refresh Translation"), Panel4);
    CHBUseWebTranslator->setObjectName(QStringLiteral("CHBUseWebTranslator"));
    h->addWidget(CHBUseWebTranslator);
    h->addStretch(1);
    gv->addWidget(Panel4);
    WBGoogle = new QWebEngineView(TBGoogle);
    WBGoogle->setObjectName(QStringLiteral("WBGoogle"));
    gv->addWidget(WBGoogle, 1);
    PageControl1->addTab(TBGoogle, QStringLiteral("Google Translator"));

    TabSheet2 = Page("TabSheet2");
    auto *nv = new QVBoxLayout(TabSheet2);
    nv->setContentsMargins(0, 0, 0, 0);
    RENotepad = new QTextEdit(TabSheet2);
    RENotepad->setObjectName(QStringLiteral("RENotepad"));
    RENotepad->setAcceptRichText(true);
    nv->addWidget(RENotepad);
    PageControl1->addTab(TabSheet2, QStringLiteral("Notepad"));
    return Panel2;
}

void TGlossmillMainForm::ConnectHandlers()
{
    // Wraps a handler with no parameters, so signals such as triggered(bool) and clicked(bool) can
    // drop their arguments.
    auto on = [this](auto *sender, auto signal, void (TGlossmillMainForm::*handler)()) {
        connect(sender, signal, this, [this, handler]() { (this->*handler)(); });
    };
    // File menu and tool bar
    on(MMOpenProject, &QAction::triggered, &TGlossmillMainForm::MMOpenProjectClick);
    on(SBOpenProject, &QToolButton::clicked, &TGlossmillMainForm::SBOpenProjectClick);
    on(BWelOpenProject, &QCommandLinkButton::clicked, &TGlossmillMainForm::MMOpenProjectClick);
    on(OpenExampleProject1, &QAction::triggered, &TGlossmillMainForm::OpenExampleProject1Click);
    on(MMCloseProject, &QAction::triggered, &TGlossmillMainForm::MMCloseProjectClick);
    on(MMSave, &QAction::triggered, &TGlossmillMainForm::MMSaveClick);
    on(MMSaveAll, &QAction::triggered, &TGlossmillMainForm::MMSaveAllClick);
    on(SBSAve, &QToolButton::clicked, &TGlossmillMainForm::SBSAveClick);
    on(SBSaveAll, &QToolButton::clicked, &TGlossmillMainForm::SBSaveAllClick);
    on(MMOptions, &QAction::triggered, &TGlossmillMainForm::MMOptionsClick);
    on(MMExit, &QAction::triggered, &TGlossmillMainForm::MMExitClick);
    on(About2, &QAction::triggered, &TGlossmillMainForm::About2Click);
    on(SBExpand, &QToolButton::clicked, &TGlossmillMainForm::SBExpandClick);
    on(SBColapse, &QToolButton::clicked, &TGlossmillMainForm::SBColapseClick);

    // Tree
    connect(TVProject, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *current) {
        TVProjectChanging();
        TVProjectChange(current);
    });
    connect(TVProject, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { PMTree->popup(TVProject->viewport()->mapToGlobal(pos)); });
    // The viewport's mouse presses make the clicked node current, right clicks included, before
    // the context menu opens.
    TVProject->viewport()->installEventFilter(this);
    on(PMAddLanguage, &QAction::triggered, &TGlossmillMainForm::PMAddLanguageClick);
    on(PMAddResource, &QAction::triggered, &TGlossmillMainForm::PMAddResourceClick);
    on(PMDeleteLanguage, &QAction::triggered, &TGlossmillMainForm::PMDeleteLanguageClick);

    // Pages
    connect(MainPG, &QTabWidget::currentChanged, this, [this]() { MainPGChange(); });
    connect(PGWelcome, &QTabWidget::currentChanged, this, [this]() { PGWelcomeChange(); });
    on(BWellAddLang, &QCommandLinkButton::clicked, &TGlossmillMainForm::BAddLangClick);
    on(BLangDeleteOnTab, &QCommandLinkButton::clicked, &TGlossmillMainForm::BLangDeleteOnTabClick);
    on(BAddResFile2, &QCommandLinkButton::clicked, &TGlossmillMainForm::BAddResFile2Click);

    // Item list and its commands
    connect(LV->header(), &QHeaderView::sectionClicked, this, [this](int c) { LVColumnClick(c); });
    LV->viewport()->installEventFilter(this);
    // A reset drops every row at once, so it is reported as rows 0 to INT_MAX.
    connect(LV->model(), &QAbstractItemModel::modelAboutToBeReset, this, [this]() { ListRowsGoing(0, INT_MAX); });
    connect(LV->model(), &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex &parent, int first, int last) {
                // Only top-level rows are list rows; a removal under a child index is ignored.
                if (!parent.isValid())
                    ListRowsGoing(first, last);
            });
    connect(LV, &QTreeWidget::itemDoubleClicked, this, [this]() { LVDblClick(); });
    // Once per change: the selection changes after the current row has moved, so this one signal sees both.
    connect(LV, &QTreeWidget::itemSelectionChanged, this, [this]() { LVChange(); });
    // The list itself is filtered for focus loss, which ends an edit, and for resizes, which keep
    // the tool row aligned.
    LV->installEventFilter(this);
    on(SBUndo, &QToolButton::clicked, &TGlossmillMainForm::SBUndoClick);
    on(SBREdo, &QToolButton::clicked, &TGlossmillMainForm::SBREdoClick);
    on(BFilter, &QPushButton::clicked, &TGlossmillMainForm::BFilterClick);
    on(BMarkAs, &QPushButton::clicked, &TGlossmillMainForm::BMarkAsClick);
    on(BCopyBase, &QPushButton::clicked, &TGlossmillMainForm::BCopyBaseClick);
    on(BAcceptFromGoogle, &QPushButton::clicked, &TGlossmillMainForm::BAcceptFromGoogleClick);
    on(SBEditInWindow, &QPushButton::clicked, &TGlossmillMainForm::SBEditInWindowClick);
    on(PMFilterAll, &QAction::triggered, &TGlossmillMainForm::PMFilterAllClick);
    on(PMFilterAllexcludemarkedasDonttranslate, &QAction::triggered,
       &TGlossmillMainForm::PMFilterAllexcludemarkedasDonttranslateClick);
    on(PMFilterTranslated, &QAction::triggered, &TGlossmillMainForm::PMFilterTranslatedClick);
    on(PMFilterNeedbeter, &QAction::triggered, &TGlossmillMainForm::PMFilterNeedbeterClick);
    on(PMFilterFinal, &QAction::triggered, &TGlossmillMainForm::PMFilterFinalClick);
    on(PMFilterDontTrans, &QAction::triggered, &TGlossmillMainForm::PMFilterDontTransClick);
    on(FinalTrnslation1, &QAction::triggered, &TGlossmillMainForm::FinalTrnslation1Click);
    on(NeedBetter1, &QAction::triggered, &TGlossmillMainForm::NeedBetter1Click);
    on(Donottranslate1, &QAction::triggered, &TGlossmillMainForm::Donottranslate1Click);

    // Web translator
    on(BLoadTrans, &QPushButton::clicked, &TGlossmillMainForm::BLoadTransClick);
    on(CHAutoLocale, &QCheckBox::clicked, &TGlossmillMainForm::CHAutoLocaleClick);
    on(SBShowDefaultLocales, &QToolButton::clicked, &TGlossmillMainForm::SBShowDefaultLocalesClick);
    on(SBSelectTargetLocale, &QToolButton::clicked, &TGlossmillMainForm::SBSelectTargetLocaleClick);
    // Connected directly rather than through on, because the handler takes the bool that
    // loadFinished carries.
    connect(WBGoogle, &QWebEngineView::loadFinished, this, &TGlossmillMainForm::WBGoogleNavigateComplete2);
    on(WBGoogle, &QWebEngineView::urlChanged, &TGlossmillMainForm::WBGoogleUrlChanged);

    // The timer drives the periodic check for files changed on disk.
    on(TMCheckFileChanged, &QTimer::timeout, &TGlossmillMainForm::TMCheckFileChangedTimer);
}

// ---------------------------------------------------------------------------------------------------------------
// Creation and closing

void TGlossmillMainForm::FormCreate()
{
    // The version is added to the title, replacing the plain one set in the constructor.
    setWindowTitle(QStringLiteral("Vorel Glossmill ") + GetAppVersion());
    FWebBrowsingHelp->HomePage = TFWebBrowsing::HelpPageAddress();
    FWebBrowsingHelp->SetControls();
    FWebBrowsingNews->HomePage = TFWebBrowsing::NewsPageAddress();
    FWebBrowsingNews->SetControls();
    ManifestFile.clear();
    PackageName.clear();
    FirstResize = true;
    FirstShowItems = true;
    // The recent labels start empty; UpdateReopen below fills them.
    for (QLabel *l : {LBREcent0, LBREcent1, LBREcent2, LBREcent3, LBREcent4})
        l->clear();

    // The editor is a hidden child of the list's viewport, so it can be placed over a cell and
    // scroll with it.
    ListViewEditor = new QLineEdit(LV->viewport());
    ListViewEditor->setObjectName(QStringLiteral("ListViewEditor"));
    // A translation may be longer than a line edit takes by default (a licence text), and leaving the editor stores
    // what it holds: it must take every text whole.
    ListViewEditor->setMaxLength(std::numeric_limits<int>::max());
    ListViewEditor->hide();
    // The form filters its keys, so the handler can take Enter, Escape and similar keys, and its
    // focus loss, which stores the edit.
    ListViewEditor->installEventFilter(this);
    // Each keystroke re-runs SetControls: Save turns on as soon as the text differs from the
    // item's translation.
    connect(ListViewEditor, &QLineEdit::textEdited, this, [this]() { SetControls(); });
    // The hook watches the whole application, not just this window, so wheel events over child
    // controls are seen before those controls get them.
    qApp->installEventFilter(new TWheelHook(this));

    UpdateReopen();
    LoadNotepad();
    // CloseProject brings every view to the no-project state before the welcome pages are chosen
    // and SetControls runs.
    CloseProject();
    MainPG->setCurrentWidget(TBRoot);
    PGWelcome->setCurrentWidget(TBWelcomeHome);
    SetControls();
}

bool TGlossmillMainForm::FormCloseQuery()
{
    // What is typed in the list's editor is unsaved work like any other, and the question below must know of it.
    if (!StorePendingEdit())
        return false;
    // The enabled state of Save All, as last set by SetControls, stands for "something is
    // unsaved". With it off, or no project open, the close goes ahead without asking.
    if (!SBSaveAll->isEnabled() || PackageName.isEmpty())
        return true;
    const auto answer = QMessageBox::question(this, QStringLiteral("Save File?"),
                                              QStringLiteral("Some files not saved! Save File(s) before close project?"),
                                              QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    // Yes closes only if every save succeeds. No closes without saving. Cancel, or closing the
    // box, keeps the window open.
    if (answer == QMessageBox::Yes)
        return SaveAll();
    return answer == QMessageBox::No;
}

bool TGlossmillMainForm::FormClose()
{
    // The project is reset first. The window then closes only if the notepad text is saved.
    ResetProject();
    SetControls();
    return SaveNotepad();
}

void TGlossmillMainForm::closeEvent(QCloseEvent *e)
{
    // Short-circuit order: FormClose, which resets the project, runs only after the user has
    // agreed to close.
    if (!FormCloseQuery() || !FormClose()) {
        e->ignore();
        return;
    }
    e->accept();
}

void TGlossmillMainForm::FormActivate()
{
    // Each time the window becomes active with a project open, the files on disk are checked for
    // changes.
    if (!PackageName.isEmpty())
        CheckFileChanged();
}

void TGlossmillMainForm::changeEvent(QEvent *e)
{
    QMainWindow::changeEvent(e);
    // The base handler runs first, so isActiveWindow already reflects the new state.
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

void TGlossmillMainForm::FormResize()
{
    // Only the first resize sets default widths; later ones keep what the user has dragged.
    if (!FirstResize)
        return;
    SetColumnWidths();
    FirstResize = false;
}

void TGlossmillMainForm::resizeEvent(QResizeEvent *e)
{
    QMainWindow::resizeEvent(e);
    FormResize();
}

bool TGlossmillMainForm::event(QEvent *e)
{
    // A custom event carrying a row number starts the in-place edit of that row.
    if (e->type() == TEditSubItemEvent::EventType) {
        WMEditSubItem(static_cast<TEditSubItemEvent *>(e)->Row);
        return true;
    }
    return QMainWindow::event(e);
}

bool TGlossmillMainForm::eventFilter(QObject *watched, QEvent *e)
{
    switch (e->type()) {
    case QEvent::KeyPress:
        if (watched == ListViewEditor) {
            // The key is checked again after the call: a handler that sets it to 0 has taken the
            // key, and the line edit never sees it.
            int key = static_cast<QKeyEvent *>(e)->key();
            ListViewEditorKeyDown(key, static_cast<QKeyEvent *>(e)->modifiers());
            if (key == 0)
                return true;
        }
        break;
    case QEvent::FocusOut: {
        // Only a move of the focus inside the window ends an edit: not a popup, not the menu bar, not another window
        // in front. A command chosen there stores the edit itself.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(e)->reason();
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason ||
            reason == Qt::MenuBarFocusReason)
            break;
        // The list losing focus ends an edit only when the focus did not move into the editor,
        // which happens when an edit starts.
        if (watched == ListViewEditor || (watched == LV && QApplication::focusWidget() != ListViewEditor))
            LVExit();
        break;
    }
    case QEvent::MouseButtonPress:
        if (watched == TVProject->viewport())
            TVProjectMouseDown(static_cast<QMouseEvent *>(e)->position().toPoint());
        // The bottom pane keeps its first height until the user drags its bar; a drag never makes it lower than 250.
        else if (watched == Splitter2->handle(1))
            Panel2->setMinimumHeight(250);
        break;
    case QEvent::Resize:
        if (watched == LV)
            LVResize();
        break;
    case QEvent::ToolTip:
        // A recent folder's hint is shown as written: the tip would take markup in the path for formatting.
        for (QLabel *l : {LBREcent0, LBREcent1, LBREcent2, LBREcent3, LBREcent4})
            if (watched == l && !l->toolTip().isEmpty()) {
                QToolTip::showText(static_cast<QHelpEvent *>(e)->globalPos(),
                                   Qt::convertFromPlainText(l->toolTip(), Qt::WhiteSpaceNoWrap), l);
                return true;
            }
        break;
    case QEvent::MouseButtonRelease:
        if (watched == LV->viewport()) {
            auto *me = static_cast<QMouseEvent *>(e);
            if (me->button() == Qt::LeftButton)
                LVClick(me->globalPosition().toPoint());
            break;
        }
        if (static_cast<QMouseEvent *>(e)->button() != Qt::LeftButton)
            break;
        // Only a left release on one of the five recent labels is handled and swallowed; other
        // releases go on.
        if (watched == LBREcent0)
            LBREcent0Click();
        else if (watched == LBREcent1)
            LBREcent1Click();
        else if (watched == LBREcent2)
            LBREcent2Click();
        else if (watched == LBREcent3)
            LBREcent3Click();
        else if (watched == LBREcent4)
            LBREcent4Click();
        else
            break;
        return true;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, e);
}

// ---------------------------------------------------------------------------------------------------------------
// Refresh

QTreeWidgetItem *TGlossmillMainForm::GetRootNode() const
{
    return TVProject->topLevelItem(0);
}

// Keeps everything up to and including the last '/': "/home/u/app/AndroidManifest.xml" gives
// "/home/u/app/". A path with no '/' gives an empty string.
QString TGlossmillMainForm::GetProjectDir() const
{
    if (ManifestFile.isEmpty())
        return QString();
    const int slash = ManifestFile.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : ManifestFile.left(slash + 1);
}

TTransNode *TGlossmillMainForm::NodeData(const QTreeWidgetItem *node)
{
    // A null tree item gives a null node, so callers may pass currentItem() unchecked.
    return node ? NodeOfTreeItem(node) : nullptr;
}

TTransResourceFileNode *TGlossmillMainForm::SelectedFileNode() const
{
    // Null when no node is current or the current node is not a file node.
    return dynamic_cast<TTransResourceFileNode *>(NodeData(TVProject->currentItem()));
}

bool TGlossmillMainForm::AnyFileNeedsSave() const
{
    // Every refresh asks this: only the files' level is looked at (root, languages, groups, files), not every node of
    // the tree asked what it carries.
    QTreeWidgetItem *root = GetRootNode();
    if (!root)
        return false;
    // Three levels are walked: languages, their groups, then files. A file node at any other depth
    // is not asked.
    for (int l = 0; l < root->childCount(); ++l) {
        QTreeWidgetItem *language = root->child(l);
        for (int g = 0; g < language->childCount(); ++g) {
            QTreeWidgetItem *group = language->child(g);
            for (int f = 0; f < group->childCount(); ++f)
                if (auto *file = dynamic_cast<TTransResourceFileNode *>(NodeData(group->child(f))))
                    if (file->NeedSave())
                        return true;
        }
    }
    return false;
}

void TGlossmillMainForm::SetControls()
{
    // Any exception is logged and the rest of the refresh is skipped, leaving controls already set
    // unchanged.
    try {
        const bool open = !PackageName.isEmpty();
        QTreeWidgetItem *selected = TVProject->currentItem();
        QTreeWidgetItem *row = LV->currentItem();
        // A current row that is not selected, such as after a filter change, counts as no row.
        const bool rowSelected = row && row->isSelected();
        // Text typed in the list's editor is a change of the file edited: Save stores it first, then saves.
        const int col = GetTranslationColumn();
        // Typing counts as a change only while an item is being edited and the editor differs from
        // that item's translation cell.
        const bool typing = LItem && col >= 0 && ListViewEditor->text() != LItem->text(col);
        bool anyUnsaved = typing;
        bool canSave = false;
        bool group = false;
        bool language = false;
        bool translatable = false;
        TTransNode *data = NodeData(selected);
        auto *file = dynamic_cast<TTransResourceFileNode *>(data);
        anyUnsaved = anyUnsaved || AnyFileNeedsSave();
        // Save applies to the selected file: either it needs saving, or the text being typed
        // belongs to that very file (FEditFile).
        canSave = file && (file->NeedSave() || (typing && file == FEditFile));
        // typeid matches the exact group type, not a derived one. Adding a resource also needs an
        // open project and AddResourceFiles(false) to return true.
        group = data && typeid(*data) == typeid(TTransResTypeNode) && open && AddResourceFiles(false);
        language = dynamic_cast<TTransLangNode *>(data) != nullptr;
        if (rowSelected && file)
            if (TTranslateItem *item = ItemOfRow(row))
                translatable = !TrimControls(item->FBaseValue).isEmpty();

        EDTargetLocale->setEnabled(!CHAutoLocale->isChecked());
        SBSelectTargetLocale->setEnabled(!CHAutoLocale->isChecked());
        // The top bar shows "package [manifest path]" and is blank with no project.
        LBPackageName->setText(open ? PackageName + QStringLiteral(" [") + ManifestFile + QStringLiteral("]")
                                    : QString());
        LBPackageNameOnWelcome->setText(PackageName);
        LBProjNameOnWelcome->setText(ManifestFile);
        SBSaveAll->setEnabled(anyUnsaved);
        MMSaveAll->setEnabled(anyUnsaved);
        MMCloseProject->setEnabled(open);
        SBSAve->setEnabled(canSave);
        MMSave->setEnabled(canSave);
        // Adding a language needs the root node selected with a project open.
        const bool atRoot = selected && selected == GetRootNode() && open;
        BWellAddLang->setEnabled(atRoot);
        BAddResFile2->setEnabled(group);
        PMAddLanguage->setEnabled(atRoot);
        PMAddResource->setEnabled(group);
        SBColapse->setEnabled(open);
        SBExpand->setEnabled(open);
        BLoadTrans->setEnabled(translatable);
        BAcceptFromGoogle->setEnabled(rowSelected);
        BMarkAs->setEnabled(rowSelected);
        BCopyBase->setEnabled(rowSelected);
        PMDeleteLanguage->setEnabled(language);
        BLangDeleteOnTab->setEnabled(language);
        SBUndo->setEnabled(CanUndo());
        SBREdo->setEnabled(CanRedo());
        // Edit in window follows Paste, so both need a selected row.
        SBEditInWindow->setEnabled(BAcceptFromGoogle->isEnabled());
    } catch (const std::exception &e) {
        LogException(&e, QString());
    }
}

void TGlossmillMainForm::ShowOnlyTab(QWidget *tab)
{
    // The target tab is made visible and current before the others are hidden. Hiding the current
    // tab would move QTabWidget to another tab and report that change.
    for (int i = 0; i < MainPG->count(); ++i)
        if (MainPG->widget(i) == tab)
            MainPG->setTabVisible(i, true);
    MainPG->setCurrentWidget(tab);
    for (int i = 0; i < MainPG->count(); ++i)
        if (MainPG->widget(i) != tab)
            MainPG->setTabVisible(i, false);
}

void TGlossmillMainForm::TVProjectChange(QTreeWidgetItem *node)
{
    // The destructor runs on every return below, including the early ones, so each tree change
    // ends with SetControls and CheckFileChanged.
    struct TFinish
    {
        TGlossmillMainForm *form;
        ~TFinish()
        {
            form->SetControls();
            form->CheckFileChanged();
        }
    } finish{this};

    // With no node current, only the finishing refresh runs.
    if (!node)
        return;
    if (node == GetRootNode()) {
        ShowOnlyTab(TBRoot);
        return;
    }
    TTransNode *data = NodeData(node);
    if (!data)
        return;
    if (auto *file = dynamic_cast<TTransResourceFileNode *>(data)) {
        StoreColumnWidths();
        // StoreColumnWidths does nothing while FirstShowItems is set, so the first file shown gets
        // the default widths.
        if (FirstShowItems) {
            SetColumnWidths();
            FirstShowItems = false;
        } else {
            StoreColumnWidths();
        }
        ShowOnlyTab(TBTranslationGrid);
        // Clearing the list resets its model, which reports every row to ListRowsGoing before they
        // go.
        LV->clear();
        // The filter is picked by position in the filter menu: the fifth entry, Final Translation
        // at index 4, gives tsFinalTrnaslation. An entry past the sixth gives tsUnknown.
        static const tTransState filters[] = {tsUnknown,    tsBaseNotPresent,   tsTranslated,
                                              tsNeedBetter, tsFinalTrnaslation, tsDontTranslate};
        const QList<QAction *> entries = PMFilter->actions();
        for (int i = 0; i < entries.size(); ++i)
            if (entries[i]->isChecked()) {
                file->setActiveFilter(i < 6 ? filters[i] : tsUnknown);
                break;
            }
        // The file node fills the list itself, after the filter is set; SetColumnWidths then
        // applies the widths to the new rows.
        file->AddAllToListView();
        SetColumnWidths();
        UpdateTargetLocale();
        file->EnableDisablUndoMode(true);
    } else if (auto *lang = dynamic_cast<TTransLangNode *>(data)) {
        ShowOnlyTab(TBLangNode);
        ShowLangInfo(lang->LocaleDesc);
        UpdateTargetLocale();
    } else if (auto *group = dynamic_cast<TTransResTypeNode *>(data)) {
        ShowOnlyTab(TBResType);
        LBREsTypeInfo->setText(group->GetBaseInfo());
        // Other resource types leave both pictures as they were.
        if (group->ResType == rtAndroid_menu) {
            IMMenu->setVisible(true);
            IMString->setVisible(false);
        } else if (group->ResType == rtAndroid_values) {
            IMMenu->setVisible(false);
            IMString->setVisible(true);
        }
    }
}

void TGlossmillMainForm::TVProjectChanging()
{
    // Runs before the current node's list is replaced, so typed text reaches the item it was typed
    // for.
    StorePendingEdit();
}

void TGlossmillMainForm::TVProjectMouseDown(const QPoint &pos)
{
    if (QTreeWidgetItem *node = TVProject->itemAt(pos))
        TVProject->setCurrentItem(node);
}

void TGlossmillMainForm::MainPGChange()
{
    SetControls();
}

void TGlossmillMainForm::ShowLangInfo(TLocaleDesc desc)
{
    LBLangName->setText(desc.LocaleName);
    LBLocaleCode->setText(desc.LocaleCode);
    LBLOCVariant->setText(desc.LocaleVariant);
    // Both folders are shown under the project's res/ folder, whose path comes from the manifest's
    // directory.
    const QString res = GetProjectDir() + QStringLiteral("res/");
    LBValuesFolderName->setText(res + LanguageFolderName(desc, rtAndroid_values));
    LBMenuFolderName->setText(res + LanguageFolderName(desc, rtAndroid_menu));
}

// ---------------------------------------------------------------------------------------------------------------
// Item list columns and sorting

void TGlossmillMainForm::SetColumnWidths()
{
    // The defaults take tenths of the list's width: at 800 px, w is 80, giving columns of 24, 109,
    // 320 and 320 px. A stored width over 10 replaces a default.
    const int w = LV->width() / 10;
    QHeaderView *h = LV->header();
    h->setSectionResizeMode(0, QHeaderView::Fixed);
    h->resizeSection(0, 24);
    h->resizeSection(1, LVColumnTag[1] > 10 ? LVColumnTag[1] : 2 * w - 51);
    h->resizeSection(2, LVColumnTag[2] > 10 ? LVColumnTag[2] : 4 * w);
    h->resizeSection(3, LVColumnTag[3] > 10 ? LVColumnTag[3] : 4 * w);
}

void TGlossmillMainForm::StoreColumnWidths()
{
    // Before the first file is shown, the header still has its initial sizes; storing them would
    // replace the defaults with those.
    if (FirstShowItems)
        return;
    for (int c = 1; c <= 3; ++c)
        LVColumnTag[c] = LV->header()->sectionSize(c);
}

void TGlossmillMainForm::LVResize()
{
    // Keeps the bottom button row's left edge level with the list's left edge when the list moves.
    if (PTranslateTool->x() != LV->x())
        PTranslateTool->move(LV->x(), PTranslateTool->y());
}

int TGlossmillMainForm::LVCompare(QTreeWidgetItem *Item1, QTreeWidgetItem *Item2) const
{
    // Column 0 holds the empty caption, columns 1 to 3 the sub-items.
    const int c = std::clamp(ColumnToSort, 0, 3);
    return CompareTextAZ(Item1->text(c), Item2->text(c));
}

void TGlossmillMainForm::LVColumnClick(int column)
{
    // The header takes no focus, and the rows are about to move from under the editor.
    StorePendingEdit();
    // Each click sorts ascending by the clicked column; clicking the same header again does not
    // reverse the order.
    ColumnToSort = column;
    QTreeWidgetItem *current = LV->currentItem();
    const bool selected = current && current->isSelected();
    // The rows only change places: taking them out one by one must not reach the list's change handler.
    const QSignalBlocker listSignals(LV);
    QList<QTreeWidgetItem *> rows;
    while (LV->topLevelItemCount() > 0)
        rows.append(LV->takeTopLevelItem(0));
    // A stable sort keeps rows that compare equal in their earlier order.
    std::stable_sort(rows.begin(), rows.end(),
                     [this](QTreeWidgetItem *a, QTreeWidgetItem *b) { return LVCompare(a, b) < 0; });
    LV->addTopLevelItems(rows);
    if (current) {
        // The current row comes back without the selection being touched, then gets the selected
        // state it had before.
        LV->setCurrentItem(current, 0, QItemSelectionModel::NoUpdate);
        current->setSelected(selected);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Commands of the frame

void TGlossmillMainForm::SBExpandClick()
{
    // The button takes no focus; the list is filled again.
    StorePendingEdit();
    if (GetRootNode())
        TVProject->expandAll();
    // The current node is shown again, which refills the list.
    TVProjectChange(TVProject->currentItem());
}

void TGlossmillMainForm::SBColapseClick()
{
    // The button takes no focus, so the edit is stored here before the list is refilled.
    StorePendingEdit();
    if (GetRootNode())
        TVProject->collapseAll();
    TVProjectChange(TVProject->currentItem());
}

void TGlossmillMainForm::MMExitClick()
{
    // close() goes through closeEvent, so the save question and the notepad save still happen.
    close();
}

void TGlossmillMainForm::MMOptionsClick()
{
    ShowOptions();
}

void TGlossmillMainForm::About2Click()
{
    // Without a splash form, About does nothing.
    if (FormSplash)
        FormSplash->DoSplash(true);
}
