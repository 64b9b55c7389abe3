// Text that comes from the project's files (package name, paths, file names) is shown as it is written: what looks
// like markup in it is text, never formatting.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QHelpEvent>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QTreeWidget>
#include <functional>

#include "ItemListDriver.h"
#include "ModalDriver.h"
#include "TIniFile.h"

namespace {

// The manifest in SetUp writes this name with entities, so after parsing it holds real "<" and
// ">". An unclosed "<i>" would turn the rest of the label italic if the label rendered it as rich
// text.
const QString Package = QStringLiteral("com.<b>bold</b>.<i>app");
// A folder name may hold "<" and ">" (no "/"), and a menu file's name too.
const QString FolderName = QStringLiteral("p<i>roj");
const QString MenuName = QStringLiteral("<b>m.xml");

// The text a label shows, read back the way a user copies it: `length` characters selected from its start, line
// breaks as "\n". Markup taken for formatting shows fewer characters, so the selection then fails.
QString ShownText(QLabel *label, int length)
{
    // Only a selectable label accepts a selection, so the flag is added to whatever flags the
    // label already has.
    label->setTextInteractionFlags(label->textInteractionFlags() | Qt::TextSelectableByMouse);
    label->setSelection(0, length);
    // Selected text marks line breaks as paragraph separators; mapping them to "\n" lets the
    // result compare equal to texts built with "\n".
    return label->selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
}

// Fixture that shows the window through TItemListDriver and writes a project whose folder name,
// package name and menu file name all look like markup. German copies of the string and menu files
// give the language pages paths to show.
class ProjectTextTest : public ::testing::Test, public TItemListDriver
{
public:
    QString Project;

    void SetUp() override
    {
        // The window has to be shown and active before the project is written and opened; Work,
        // used next, belongs to the driver.
        ASSERT_TRUE(ShowActive());
        Project = Work.path() + "/" + FolderName;
        const QByteArray strings = "<resources><string name=\"a\">A</string><string name=\"b\">B</string></resources>";
        const QByteArray menu =
            "<menu xmlns:android=\"http://schemas.android.com/apk/res/android\">"
            "<item android:id=\"@+id/x\" android:title=\"X\"/></menu>";
        // The package attribute is entity-escaped XML, so the parsed value equals Package exactly,
        // which Open then asserts.
        ASSERT_TRUE(TestSupport::WriteFile(Project + "/AndroidManifest.xml",
                                           "<manifest package=\"com.&lt;b&gt;bold&lt;/b&gt;.&lt;i&gt;app\"/>"));
        ASSERT_TRUE(TestSupport::WriteFile(Project + "/res/values/strings.xml", strings));
        ASSERT_TRUE(TestSupport::WriteFile(Project + "/res/values-de/strings.xml", strings));
        ASSERT_TRUE(TestSupport::WriteFile(Project + "/res/menu/" + MenuName, menu));
        ASSERT_TRUE(TestSupport::WriteFile(Project + "/res/menu-de/" + MenuName, menu));
    }
    void Open()
    {
        // Open is only called after SetUp has written every file, because the project is read
        // once, at this call.
        Form->OpenProject(Project);
        ASSERT_EQ(Form->PackageName, Package);
        // The change-check timer is stopped so that no question box appears during the test with
        // nobody there to answer it.
        Form->TMCheckFileChanged->stop();
    }
    // Another program writes the file: its time moves on.
    static void TouchLater(const QString &path)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // The content stays the same and only the modification time moves five seconds ahead,
        // which the window's check takes as a rewrite.
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
    }
};

// ---------------------------------------------------------------------------------------------------------------
// Labels

struct TLabelCase
{
    const char *label;
    // Takes the project folder because that path is only known once SetUp has run.
    std::function<QString(const QString &project)> expected;
    // The label only exists on the page of that node, so the test makes the node current before it
    // looks the label up.
    const char *select; // "root" or "language": the tree node whose page shows the label
};

// gtest prints a parameter through this overload, so a failing case is reported by its label name
// rather than as raw bytes.
void PrintTo(const TLabelCase &c, std::ostream *os)
{
    *os << c.label;
}

class ProjectTextLabelTest : public ProjectTextTest, public ::testing::WithParamInterface<TLabelCase>
{
};

TEST_P(ProjectTextLabelTest, ShowsTheTextAsWritten)
{
    Open();
    QTreeWidgetItem *node = Form->GetRootNode();
    // The language labels sit on the page of the node two levels above the German file node; the
    // root labels sit on the root node's page.
    if (QString::fromLatin1(GetParam().select) == "language")
        node = FileTreeNode("de")->parent()->parent();
    Form->TVProject->setCurrentItem(node);
    // The label is looked up by object name, so the name in the case must match the widget's name
    // exactly.
    auto *label = Form->findChild<QLabel *>(GetParam().label);
    ASSERT_NE(label, nullptr);
    const QString expected = GetParam().expected(Project);
    // This check proves that the stored string is unchanged.
    EXPECT_EQ(label->text(), expected);
    // This check proves that the string is shown unchanged: a rich-text rendering would drop the
    // tags, leave fewer characters than expected.size() and make the selection differ.
    EXPECT_EQ(ShownText(label, expected.size()), expected);
}

// The last lambda names each instance after its label, so the failure report points straight at
// the widget.
INSTANTIATE_TEST_SUITE_P(
    Labels, ProjectTextLabelTest,
    ::testing::Values(
        TLabelCase{"LBPackageName",
                   [](const QString &p) { return Package + " [" + p + "/AndroidManifest.xml]"; }, "root"},
        TLabelCase{"LBPackageNameOnWelcome", [](const QString &) { return Package; }, "root"},
        TLabelCase{"LBProjNameOnWelcome", [](const QString &p) { return p + "/AndroidManifest.xml"; }, "root"},
        TLabelCase{"LBREcent0", [](const QString &p) { return p + "/"; }, "root"},
        TLabelCase{"LBValuesFolderName", [](const QString &p) { return p + "/res/values-de"; }, "language"},
        TLabelCase{"LBMenuFolderName", [](const QString &p) { return p + "/res/menu-de"; }, "language"}),
    [](const ::testing::TestParamInfo<TLabelCase> &info) { return std::string(info.param.label); });

// A tooltip is a separate widget that can also take markup, so it is checked on its own.
TEST_F(ProjectTextTest, ARecentFoldersHintShowsThePathAsWritten)
{
    Open();
    QLabel *label = Form->LBREcent0;
    const QString expected = Project + "/";
    // The stored hint must be the plain path before the test shows it.
    ASSERT_EQ(label->toolTip(), expected);
    // A ToolTip help event is what hovering would deliver; sending it directly shows the tip
    // without moving the mouse or waiting.
    QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), label->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(label, &help);
    QLabel *tip = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // The tooltip appears as a visible top-level QLabel named "qtooltip_label". The loop
            // polls for up to 3000 ms because the tip is shown asynchronously.
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->objectName() == QLatin1String("qtooltip_label") && w->isVisible())
                    tip = qobject_cast<QLabel *>(w);
            return tip != nullptr;
        },
        3000));
    EXPECT_EQ(ShownText(tip, expected.size()), expected);
    // Hides the tip so it does not stay on screen into the next test.
    QToolTip::hideText();
}

// ---------------------------------------------------------------------------------------------------------------
// Message boxes

struct TBoxCase
{
    const char *name;
    // Brings the box up; `answer` is pressed on it.
    std::function<void(ProjectTextTest *)> provoke;
    // The button clicked on the box; for the questions, No is chosen so that nothing on disk is
    // changed.
    QMessageBox::StandardButton answer;
    // Compared in full, while the expected text only has to be contained in the box text.
    QString title;
    std::function<QString(ProjectTextTest *)> expected;
};

void PrintTo(const TBoxCase &c, std::ostream *os)
{
    *os << c.name;
}

class ProjectTextBoxTest : public ProjectTextTest, public ::testing::WithParamInterface<TBoxCase>
{
};

TEST_P(ProjectTextBoxTest, ShowsTheTextAsWritten)
{
    const TBoxCase &c = GetParam();
    QString title, shown, text;
    // The handler is set before provoke runs, because the box is modal and provoke does not return
    // until a button on it is clicked.
    ModalDriver::AnswerNextModal([&](QWidget *w) {
        auto *box = qobject_cast<QMessageBox *>(w);
        // Any other modal window is closed so that provoke cannot hang on it.
        if (!box) {
            w->close();
            return;
        }
        title = box->windowTitle();
        // The boxes use "\r\n" line breaks; turning them into "\n" lets the text match what the
        // label selection returns.
        text = box->text().replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        // If the label is not found, shown stays empty and the final comparison fails.
        if (auto *label = box->findChild<QLabel *>("qt_msgbox_label"))
            shown = ShownText(label, text.size());
        box->button(c.answer)->click();
    });
    c.provoke(this);
    ASSERT_EQ(title, c.title);
    const QString expected = c.expected(this);
    EXPECT_TRUE(text.contains(expected)) << text.toStdString();
    // The two strings are equal only if the label displays every character of the text plainly.
    EXPECT_EQ(shown, text);
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, ProjectTextBoxTest,
    ::testing::Values(
        TBoxCase{"ResourceFileError",
                 [](ProjectTextTest *t) {
                     // A truncated French strings file cannot be parsed, so opening the project
                     // again reports it in a box that names its path.
                     ASSERT_TRUE(TestSupport::WriteFile(t->Project + "/res/values-fr/strings.xml", "<resources><"));
                     t->Form->OpenProject(t->Project);
                 },
                 QMessageBox::Ok, "Resource File Error",
                 [](ProjectTextTest *t) { return t->Project + "/res/values-fr/strings.xml"; }},
        TBoxCase{"SaveError",
                 [](ProjectTextTest *t) {
                     t->Open();
                     ASSERT_NE(t->SelectFile("de"), nullptr);
                     // Marking the first row as final leaves the German file needing a save.
                     t->SelectRow(t->Row(0));
                     t->Form->FinalTrnslation1->trigger();
                     // A stale backup file stops the save.
                     ASSERT_TRUE(TestSupport::WriteFile(t->Project + "/res/values-de/.strings.bck", "stale"));
                     t->Form->SBSAve->click();
                 },
                 QMessageBox::Ok, "Save Error",
                 [](ProjectTextTest *t) { return t->Project + "/res/values-de/strings.xml"; }},
        TBoxCase{"ReloadQuestion",
                 [](ProjectTextTest *t) {
                     t->Open();
                     ASSERT_NE(t->SelectFile("de", MenuName), nullptr);
                     // Moving the menu file's time ahead and then running the check by hand brings
                     // up the reload question at once.
                     ProjectTextTest::TouchLater(t->File()->ResourceFileName);
                     t->Form->CheckFileChanged();
                 },
                 QMessageBox::No, "Vorel Glossmill - Translated resource file changed",
                 [](ProjectTextTest *) { return MenuName + " (de) has been changed"; }},
        TBoxCase{"OverwriteQuestion",
                 [](ProjectTextTest *t) {
                     t->Open();
                     ASSERT_NE(t->SelectFile("de", MenuName), nullptr);
                     t->SelectRow(t->Row(0));
                     t->Form->FinalTrnslation1->trigger();
                     // Here the file changes after an edit that has not been saved, so the save
                     // asks whether to write over the change instead of offering a reload.
                     ProjectTextTest::TouchLater(t->File()->ResourceFileName);
                     t->Form->SaveSelected();
                 },
                 QMessageBox::No, "Vorel Glossmill - Translated resource file changed",
                 [](ProjectTextTest *) { return MenuName + " (de) has been changed"; }}),
    [](const ::testing::TestParamInfo<TBoxCase> &info) { return std::string(info.param.name); });

} // namespace
