/*
 * Drives the translation list of the main form through a fixture that opens a generated sample
 * project with the "de" file shown, then checks the filter menu, the state marks, copying the
 * default value, pasting from the clipboard, undo and redo, the edit dialog, the in-place editor
 * and how a very long text survives a round trip to disk. Every test starts from a freshly opened
 * project, which is why undo counts are checked against absolute numbers. Most commands act on the
 * selected row, so a test selects a row (SelectRow) or opens the editor (OpenEditor) before it
 * triggers an action or sends keys. Modal dialogs are answered by a handler that is registered
 * before the click that opens them.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QImage>
#include <QMenu>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>

#include <functional>

#include "Glossmill_EditDialog.h"
#include "ItemListDriver.h"
#include "ModalDriver.h"
#include "ModelSettings.h"
#include "PlatformBeep.h"

namespace {

// Fixture combining gtest with the list-driving helpers; SetUp leaves the window shown and active
// with the German file selected, so every test begins with an empty undo list for that file.
class ItemEditingTest : public ::testing::Test, public TItemListDriver
{
protected:
    void SetUp() override
    {
        // Asserting here stops the test before its body runs, so no test runs against a window
        // that could not be shown active.
        ASSERT_TRUE(ShowActive());
        // The sample has the resource folders named here; tests later switch between the "de" and
        // "fr" files.
        Form->OpenProject(WriteSample({"values", "values-de", "values-fr", "menu"}));
        // A non-empty PackageName is the sign checked here that OpenProject read the project.
        ASSERT_FALSE(Form->PackageName.isEmpty());
        ASSERT_NE(SelectFile("de"), nullptr);
        // More than ten rows, so tests can use Row(0) through Row(4) and still have a last row
        // that is none of them.
        ASSERT_GT(RowCount(), 10);
    }

    // The first listed item of the file in `state`, nullptr when none is listed.
    QTreeWidgetItem *FirstRowIn(tTransState state) const
    {
        // Scans only the rows currently listed, top to bottom, so the result depends on the active
        // filter and order; the first match wins.
        for (int i = 0; i < RowCount(); ++i)
            if (ItemOfRow(Row(i))->TranslateState() == state)
                return Row(i);
        return nullptr;
    }
    // Counts the undo entries of whatever file File() returns at the moment of the call, so after
    // a file switch it reports the other file.
    size_t UndoCount() const { return File()->UndoList.size(); }
};

// ---------------------------------------------------------------------------------------------------------------
// Filter

struct TFilterCase
{
    // Object name of the filter menu entry, looked up with findChild.
    const char *entry;
    // State that File()->ActiveFilter() must report once the entry is triggered.
    tTransState state;
    // Text the filter button must show.
    const char *caption;
    // Value expected in the button's "ImageIndex" property; it follows its own numbering, not the
    // row icons' (Don't translate is 5 here but 1 on a row).
    int image;
};

TEST_F(ItemEditingTest, FilterShowsTheRowsOfItsStateAndNamesItOnTheButton)
{
    // The All entry reports tsUnknown, and tsBaseNotPresent stands for "all but Don't translate",
    // as the passes rule below spells out.
    const TFilterCase cases[] = {
        {"PMFilterAllexcludemarkedasDonttranslate", tsBaseNotPresent, "Filter [All (exclude Don't translate)]", 0},
        {"PMFilterTranslated", tsTranslated, "Filter [Translated]", 2},
        {"PMFilterNeedbeter", tsNeedBetter, "Filter [Need Better Translation]", 3},
        {"PMFilterFinal", tsFinalTrnaslation, "Filter [Final Translation]", 4},
        {"PMFilterDontTrans", tsDontTranslate, "Filter [Don't translate..]", 5},
        {"PMFilterAll", tsUnknown, "Filter", 0},
    };
    // One item of each markable state, so that every filter has rows to show.
    SelectRow(Row(0));
    Form->FinalTrnslation1->trigger();
    SelectRow(Row(1));
    Form->NeedBetter1->trigger();

    for (const TFilterCase &c : cases) {
        SCOPED_TRACE(c.entry);
        // A misspelled entry name would make findChild return nullptr, so the names must match the
        // menu's object names exactly.
        Form->findChild<QAction *>(c.entry)->trigger();
        EXPECT_EQ(Form->BFilter->text(), QString::fromLatin1(c.caption));
        EXPECT_EQ(Form->BFilter->property("ImageIndex").toInt(), c.image);
        EXPECT_EQ(File()->ActiveFilter(), c.state);
        // Exactly one entry may be checked after a trigger, so the entries behave as an exclusive
        // group.
        QStringList checked;
        for (QAction *a : Form->PMFilter->actions())
            if (a->isChecked())
                checked << a->objectName();
        EXPECT_EQ(checked, QStringList{c.entry});

        QStringList expected;
        // The expected rows are rebuilt from the model: an item passes when the filter is All,
        // when its state equals the filter's, or when the filter is the exclude case and the item
        // is not Don't translate; an item with an empty FBaseValue is never listed. Under
        // Translated, for example, only tsTranslated items that have a default value appear, in
        // TransItems order.
        for (const auto &item : File()->TransItems()) {
            const tTransState s = item->TranslateState();
            const bool passes = c.state == tsUnknown || s == c.state ||
                                (c.state == tsBaseNotPresent && s != tsDontTranslate);
            if (!item->FBaseValue.isEmpty() && passes)
                expected << item->ID;
        }
        QStringList shown;
        for (int i = 0; i < RowCount(); ++i)
            shown << Row(i)->text(1);
        // QStringList equality also compares order, so the rows must appear in model order.
        EXPECT_EQ(shown, expected);
        EXPECT_FALSE(shown.isEmpty());
    }
}

TEST_F(ItemEditingTest, TheCheckedFilterGoesWithEveryFileShownAfterwards)
{
    Form->PMFilterDontTrans->trigger();
    ASSERT_NE(SelectFile("fr"), nullptr);
    // The filter chosen while "de" was shown is already active when "fr" is selected.
    EXPECT_EQ(File()->ActiveFilter(), tsDontTranslate);
    for (int i = 0; i < RowCount(); ++i)
        EXPECT_EQ(ItemOfRow(Row(i))->TranslateState(), tsDontTranslate);
}

TEST_F(ItemEditingTest, AFilterChosenWithNoFileShownIsTheOnlyOneCheckedAndTheNextFileTakesIt)
{
    // Each case selects a tree node that is not a file (the root, the language node two levels
    // above the file, or the values group directly above it) before choosing the filter.
    const struct
    {
        const char *shown; // the tree node selected while the filter is chosen
        const char *entry;
        tTransState state;
        const char *caption;
    } cases[] = {
        {"root", "PMFilterTranslated", tsTranslated, "Filter [Translated]"},
        {"language", "PMFilterDontTrans", tsDontTranslate, "Filter [Don't translate..]"},
        {"values group", "PMFilterAllexcludemarkedasDonttranslate", tsBaseNotPresent,
         "Filter [All (exclude Don't translate)]"},
        {"root", "PMFilterAll", tsUnknown, "Filter"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.shown) + " " + c.entry);
        QTreeWidgetItem *file = FileTreeNode("fr");
        ASSERT_NE(file, nullptr);
        QTreeWidgetItem *node = Form->GetRootNode();
        if (QString::fromLatin1(c.shown) == "language")
            node = file->parent()->parent();
        else if (QString::fromLatin1(c.shown) == "values group")
            node = file->parent();
        Form->TVProject->setCurrentItem(node);
        // No file is shown at this point, so the filter is chosen with File() returning nullptr.
        ASSERT_EQ(File(), nullptr);

        Form->findChild<QAction *>(c.entry)->trigger();
        QStringList checked;
        for (QAction *a : Form->PMFilter->actions())
            if (a->isChecked())
                checked << a->objectName();
        EXPECT_EQ(checked, QStringList{c.entry});
        EXPECT_EQ(Form->BFilter->text(), QString::fromLatin1(c.caption));

        // Showing the French file afterwards must apply the filter chosen while no file was shown.
        Form->TVProject->setCurrentItem(file);
        ASSERT_NE(File(), nullptr);
        EXPECT_EQ(File()->ActiveFilter(), c.state);
        // All and the exclude filter list rows of mixed states, so the per-row state check runs
        // only for the single-state filters.
        for (int i = 0; i < RowCount() && c.state != tsUnknown && c.state != tsBaseNotPresent; ++i)
            EXPECT_EQ(ItemOfRow(Row(i))->TranslateState(), c.state);
    }
}

TEST_F(ItemEditingTest, FilterButtonPopsUpItsMenuBelowItself)
{
    Form->BFilter->click();
    // The popup appears asynchronously, so the test polls for up to three seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Form->PMFilter->isVisible(); }, 3000));
    // The menu's top-left corner must sit at the button's bottom-left corner, in global
    // coordinates.
    EXPECT_EQ(Form->PMFilter->pos(), Form->BFilter->mapToGlobal(QPoint(0, Form->BFilter->height())));
    // Closed so that no popup stays open into the next test.
    Form->PMFilter->close();
}

// ---------------------------------------------------------------------------------------------------------------
// Marks, fill and paste

TEST_F(ItemEditingTest, DontTranslateEmptiesTheCellAndASecondMarkAddsNoUndoEntry)
{
    QTreeWidgetItem *row = FirstRowIn(tsTranslated);
    ASSERT_NE(row, nullptr);
    SelectRow(row);
    ASSERT_FALSE(row->text(3).isEmpty());
    Form->Donottranslate1->trigger();
    EXPECT_EQ(row->text(3), QString());
    EXPECT_EQ(ItemOfRow(row)->TranslateValue(), QString());
    EXPECT_EQ(ItemOfRow(row)->TranslateState(), tsDontTranslate);
    // Row icon 1 is the Don't translate icon in the list.
    EXPECT_EQ(RowImageIndex(row), 1);
    EXPECT_EQ(UndoCount(), 1u);
    EXPECT_TRUE(Form->SBUndo->isEnabled());
    EXPECT_TRUE(Form->SBSAve->isEnabled());

    // The item is already Don't translate and empty, so a second mark records nothing and the
    // count stays at 1.
    Form->Donottranslate1->trigger();
    EXPECT_EQ(UndoCount(), 1u);
}

TEST_F(ItemEditingTest, FinalAndNeedBetterMarksSetStateAndImageKeepingTheText)
{
    // Each mark action paired with the state and row icon it must produce.
    const std::pair<QAction *, std::pair<tTransState, int>> marks[] = {
        {Form->FinalTrnslation1, {tsFinalTrnaslation, 2}},
        {Form->NeedBetter1, {tsNeedBetter, 4}},
    };
    QTreeWidgetItem *row = FirstRowIn(tsTranslated);
    ASSERT_NE(row, nullptr);
    const QString text = row->text(3);
    SelectRow(row);
    size_t undo = 0;
    // Each mark adds one undo entry even though the text is untouched, so the count goes 1, then
    // 2.
    for (const auto &[action, expected] : marks) {
        action->trigger();
        EXPECT_EQ(ItemOfRow(row)->TranslateState(), expected.first);
        EXPECT_EQ(RowImageIndex(row), expected.second);
        EXPECT_EQ(row->text(3), text);
        EXPECT_EQ(UndoCount(), ++undo);
    }
}

TEST_F(ItemEditingTest, MarkingWithoutASelectedRowChangesNothing)
{
    // Both the selection and the current item are cleared, then SetControls refreshes which
    // buttons are enabled.
    LV()->clearSelection();
    LV()->setCurrentItem(nullptr);
    Form->SetControls();
    EXPECT_FALSE(Form->BMarkAs->isEnabled());
    EXPECT_FALSE(Form->BCopyBase->isEnabled());
    // Calling the handlers directly bypasses the disabled buttons, so this shows that the methods
    // themselves do nothing without a selected row.
    Form->MarkTranslation(tsFinalTrnaslation);
    Form->CopyDefaultValue();
    Form->BAcceptFromGoogleClick();
    Form->EditInWindow();
    EXPECT_EQ(UndoCount(), 0u);
}

TEST_F(ItemEditingTest, FillByDefaultValueCopiesTheDefaultTextAndIsUndoable)
{
    // An empty Don't translate row is used, so copying the default changes both the value and the
    // state.
    QTreeWidgetItem *row = FirstRowIn(tsDontTranslate);
    ASSERT_NE(row, nullptr);
    SelectRow(row);
    TTranslateItem *item = ItemOfRow(row);
    Form->BCopyBase->click();
    EXPECT_EQ(item->TranslateValue(), item->FBaseValue);
    EXPECT_EQ(row->text(3), item->FBaseValue);
    EXPECT_EQ(item->TranslateState(), tsTranslated);
    // Row icon 5 is the translated icon, the same one checked after the paste below.
    EXPECT_EQ(RowImageIndex(row), 5);
    EXPECT_EQ(UndoCount(), 1u);

    // Equal already: nothing changes.
    Form->BCopyBase->click();
    EXPECT_EQ(UndoCount(), 1u);

    // A single undo restores both the empty value and the Don't translate state, so one entry
    // holds both.
    Form->SBUndo->click();
    EXPECT_EQ(item->TranslateValue(), QString());
    EXPECT_EQ(item->TranslateState(), tsDontTranslate);
    EXPECT_EQ(row->text(3), QString());
}

TEST_F(ItemEditingTest, PasteFromClipboardWritesItsTextAndAnEmptyClipboardChangesNothing)
{
    QTreeWidgetItem *row = FirstRowIn(tsTranslated);
    ASSERT_NE(row, nullptr);
    SelectRow(row);
    // BAcceptFromGoogle takes its text from the clipboard, as the expectations that follow show.
    QGuiApplication::clipboard()->setText(QStringLiteral("Aus der Zwischenablage"));
    Form->BAcceptFromGoogle->click();
    EXPECT_EQ(ItemOfRow(row)->TranslateValue(), QStringLiteral("Aus der Zwischenablage"));
    EXPECT_EQ(row->text(3), QStringLiteral("Aus der Zwischenablage"));
    EXPECT_EQ(ItemOfRow(row)->TranslateState(), tsTranslated);

    // A clipboard without text (emptied, or holding only a picture) leaves the translation and its state.
    const std::function<void()> noText[] = {
        [] { QGuiApplication::clipboard()->clear(); },
        [] { QGuiApplication::clipboard()->setText(QString()); },
        [] { QGuiApplication::clipboard()->setImage(QImage(4, 4, QImage::Format_RGB32)); },
    };
    // Each way of emptying the clipboard is confirmed to leave text() empty before the click, so
    // the test does not depend on how the platform clipboard reports them; the undo count stays at
    // 1 from the first paste.
    for (const auto &emptyClipboard : noText) {
        emptyClipboard();
        ASSERT_TRUE(QGuiApplication::clipboard()->text().isEmpty());
        Form->BAcceptFromGoogle->click();
        EXPECT_EQ(ItemOfRow(row)->TranslateValue(), QStringLiteral("Aus der Zwischenablage"));
        EXPECT_EQ(row->text(3), QStringLiteral("Aus der Zwischenablage"));
        EXPECT_EQ(ItemOfRow(row)->TranslateState(), tsTranslated);
        EXPECT_EQ(RowImageIndex(row), 5);
        EXPECT_EQ(UndoCount(), 1u);
    }
}

TEST_F(ItemEditingTest, AnEditLeavesARowThatNoLongerPassesTheFilterInTheList)
{
    // With the Translated filter, marking row 0 Don't translate makes it fail the filter, yet it
    // stays listed because an edit does not refilter the list.
    Form->PMFilterTranslated->trigger();
    const int rows = RowCount();
    SelectRow(Row(0));
    Form->Donottranslate1->trigger();
    EXPECT_EQ(RowCount(), rows);
    EXPECT_EQ(ItemOfRow(Row(0))->TranslateState(), tsDontTranslate);
}

// ---------------------------------------------------------------------------------------------------------------
// Undo and redo

TEST_F(ItemEditingTest, UndoAndRedoAcrossSeveralItemsRestoreValuesAndStatesInOrder)
{
    // The value and state of one item at a point in the history.
    struct TSnap
    {
        QString value;
        tTransState state;
    };
    QTreeWidgetItem *a = FirstRowIn(tsTranslated);
    QTreeWidgetItem *b = FirstRowIn(tsDontTranslate);
    ASSERT_TRUE(a && b);
    TTranslateItem *ia = ItemOfRow(a);
    TTranslateItem *ib = ItemOfRow(b);
    auto snap = [&] { return std::vector<TSnap>{{ia->TranslateValue(), ia->TranslateState()},
                                                {ib->TranslateValue(), ib->TranslateState()}}; };
    // history[0] is the state before any edit; each later entry follows one undoable step, four in
    // all.
    std::vector<std::vector<TSnap>> history{snap()};

    // An in-place edit committed with Return is the first step.
    ASSERT_TRUE(OpenEditor(a));
    Type("Erste");
    Key(Qt::Key_Return);
    history.push_back(snap());
    SelectRow(b);
    Form->BCopyBase->click();
    history.push_back(snap());
    SelectRow(a);
    Form->FinalTrnslation1->trigger();
    history.push_back(snap());
    SelectRow(b);
    Form->Donottranslate1->trigger();
    history.push_back(snap());
    ASSERT_EQ(UndoCount(), 4u);

    // Besides the model, the cell text and the row icon must agree with each item's
    // GetStateIconIDX at every step.
    auto expectAt = [&](size_t step) {
        SCOPED_TRACE(step);
        const std::vector<TSnap> &s = history[step];
        EXPECT_EQ(ia->TranslateValue(), s[0].value);
        EXPECT_EQ(ia->TranslateState(), s[0].state);
        EXPECT_EQ(ib->TranslateValue(), s[1].value);
        EXPECT_EQ(ib->TranslateState(), s[1].state);
        EXPECT_EQ(a->text(3), s[0].value);
        EXPECT_EQ(b->text(3), s[1].value);
        EXPECT_EQ(RowImageIndex(a), ia->GetStateIconIDX());
        EXPECT_EQ(RowImageIndex(b), ib->GetStateIconIDX());
    };
    // Walks back from the last snapshot: with five snapshots step runs 4 down to 1 and the
    // expected states are history[3] down to history[0].
    for (size_t step = history.size() - 1; step > 0; --step) {
        EXPECT_TRUE(Form->SBUndo->isEnabled());
        Form->SBUndo->click();
        expectAt(step - 1);
    }
    // After four undos the undo list is exhausted.
    EXPECT_FALSE(Form->SBUndo->isEnabled());
    // Redo replays the steps forward, expecting history[1] through history[4].
    for (size_t step = 1; step < history.size(); ++step) {
        EXPECT_TRUE(Form->SBREdo->isEnabled());
        Form->SBREdo->click();
        expectAt(step);
    }
    EXPECT_FALSE(Form->SBREdo->isEnabled());

    // A new edit after an undo empties the redo list.
    Form->SBUndo->click();
    EXPECT_TRUE(Form->SBREdo->isEnabled());
    // Row a is selected again because b was the last selection.
    SelectRow(a);
    Form->NeedBetter1->trigger();
    EXPECT_FALSE(Form->SBREdo->isEnabled());
}

// ---------------------------------------------------------------------------------------------------------------
// Edit window

TEST_F(ItemEditingTest, EditWindowStoresItsTextOnOkOnlyAndKeepsNoBreakSpaces)
{
    QTreeWidgetItem *row = FirstRowIn(tsTranslated);
    ASSERT_NE(row, nullptr);
    SelectRow(row);
    TTranslateItem *item = ItemOfRow(row);
    const QString before = item->TranslateValue();

    QString shownSource;
    QString shownTranslation;
    // The handler answers the next modal widget; a modal that is not the edit dialog is closed
    // unanswered.
    ModalDriver::AnswerNextModal([&](QWidget *w) {
        auto *dialog = qobject_cast<TFEditTranslation *>(w);
        if (!dialog) {
            w->close();
            return;
        }
        shownSource = dialog->RESource->toPlainText();
        shownTranslation = dialog->RE->toPlainText();
        // The text holds a no-break space (U+00A0) and a line break; reject must discard it.
        dialog->RE->setPlainText(QStringLiteral("Zeile\u00a0eins\nZeile zwei"));
        dialog->reject();
    });
    // The click blocks in the modal dialog, and the handler runs while it is open.
    Form->SBEditInWindow->click();
    EXPECT_EQ(shownSource, item->FBaseValue);
    EXPECT_EQ(shownTranslation, before);
    EXPECT_EQ(item->TranslateValue(), before);
    EXPECT_EQ(UndoCount(), 0u);

    ModalDriver::AnswerNextModal([&](QWidget *w) {
        auto *dialog = qobject_cast<TFEditTranslation *>(w);
        if (!dialog) {
            w->close();
            return;
        }
        dialog->RE->setPlainText(QStringLiteral("Zeile\u00a0eins\nZeile zwei"));
        // BitBtn1 is the button that stores the text, as the expectations after the click show.
        dialog->BitBtn1->click();
    });
    Form->SBEditInWindow->click();
    // The no-break space is kept as U+00A0 and not turned into a plain space.
    EXPECT_EQ(item->TranslateValue(), QStringLiteral("Zeile\u00a0eins\nZeile zwei"));
    EXPECT_EQ(row->text(3), item->TranslateValue());
    EXPECT_EQ(UndoCount(), 1u);
}

TEST_F(ItemEditingTest, DoubleClickOpensTheEditWindowOnlyWithARowSelected)
{
    LV()->clearSelection();
    Form->SetControls();
    bool shown = false;
    // The handler waits at most 300 ms; the 400 ms wait below outlasts it, so shown stays false
    // only if no dialog opened.
    ModalDriver::AnswerNextModal([&](QWidget *w) {
        shown = true;
        w->close();
    }, 300);
    // Called directly so that the handler itself, not the list, must refuse when no row is
    // selected.
    Form->LVDblClick();
    QTest::qWait(400);
    EXPECT_FALSE(shown);

    QTreeWidgetItem *row = Row(2);
    SelectRow(row);
    ModalDriver::AnswerNextModal([&](QWidget *w) {
        shown = qobject_cast<TFEditTranslation *>(w) != nullptr;
        w->close();
    }, 3000);
    // As a mouse sends it: a click, then the second press as a double click.
    QTest::mouseClick(LV()->viewport(), Qt::LeftButton, Qt::NoModifier, CellCenter(row, 1));
    QTest::mouseDClick(LV()->viewport(), Qt::LeftButton, Qt::NoModifier, CellCenter(row, 1));
    // The dialog opens after the double click returns, so the test polls for it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown; }, 3000));
}

// ---------------------------------------------------------------------------------------------------------------
// In-place editor

TEST_F(ItemEditingTest, ClickOnTheTranslationCellOpensTheEditorOverItWithTheTextSelected)
{
    QTreeWidgetItem *row = FirstRowIn(tsTranslated);
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(OpenEditor(row));
    EXPECT_EQ(Editor()->text(), row->text(3));
    EXPECT_EQ(Editor()->selectedText(), row->text(3));
    EXPECT_TRUE(Editor()->hasFocus());
    const QRect rowRect = LV()->visualItemRect(row);
    // The editor covers exactly the row's column 3: x and width from the header section, top and
    // height from the row's rectangle.
    EXPECT_EQ(Editor()->geometry(),
              QRect(LV()->header()->sectionViewportPosition(3), rowRect.top(), LV()->header()->sectionSize(3),
                    rowRect.height()));
}

TEST_F(ItemEditingTest, EnterStoresTheTypedTextAndClosesTheEditor)
{
    QTreeWidgetItem *row = FirstRowIn(tsTranslated);
    ASSERT_TRUE(OpenEditor(row));
    Type("Neuer Text");
    Key(Qt::Key_Return);
    EXPECT_EQ(row->text(3), QStringLiteral("Neuer Text"));
    EXPECT_EQ(ItemOfRow(row)->TranslateValue(), QStringLiteral("Neuer Text"));
    EXPECT_EQ(ItemOfRow(row)->TranslateState(), tsTranslated);
    EXPECT_EQ(UndoCount(), 1u);
    EXPECT_EQ(Form->LItem, nullptr);
    EXPECT_FALSE(Editor()->isVisible());
    EXPECT_TRUE(Form->SBUndo->isEnabled());
}

TEST_F(ItemEditingTest, EscDropsTheTypedTextAndGivesTheListTheFocus)
{
    QTreeWidgetItem *row = FirstRowIn(tsTranslated);
    const QString before = row->text(3);
    ASSERT_TRUE(OpenEditor(row));
    Type("verworfen");
    Key(Qt::Key_Escape);
    EXPECT_EQ(row->text(3), before);
    EXPECT_EQ(ItemOfRow(row)->TranslateValue(), before);
    // The hidden editor's text goes back to the stored text as well.
    EXPECT_EQ(Editor()->text(), before);
    EXPECT_FALSE(Editor()->isVisible());
    EXPECT_EQ(Form->LItem, nullptr);
    EXPECT_TRUE(LV()->hasFocus());
    EXPECT_EQ(UndoCount(), 0u);
}

TEST_F(ItemEditingTest, StoringTheUnchangedTextAddsNoUndoEntry)
{
    QTreeWidgetItem *row = FirstRowIn(tsTranslated);
    ASSERT_TRUE(OpenEditor(row));
    // Return with the text unchanged stores nothing, so no undo entry is added.
    Key(Qt::Key_Return);
    EXPECT_EQ(UndoCount(), 0u);
    EXPECT_FALSE(Editor()->isVisible());
}

struct TArrowCase
{
    const char *name;
    Qt::Key key;
    // The -1 for the last row is resolved against RowCount() when the case runs.
    int from; // -1: the last row
    int to;   // -1: the last row
};

TEST_F(ItemEditingTest, UpAndDownStoreAndReopenTheEditorOnTheNextRowOrTheSameAtTheEnds)
{
    // At the ends the editor reopens on the same row: Down on the last row and Up on row 0.
    const TArrowCase cases[] = {
        {"Down in the middle", Qt::Key_Down, 3, 4},
        {"Up in the middle", Qt::Key_Up, 3, 2},
        {"Down on the last row", Qt::Key_Down, -1, -1},
        {"Up on the first row", Qt::Key_Up, 0, 0},
    };
    for (const TArrowCase &c : cases) {
        SCOPED_TRACE(c.name);
        const int last = RowCount() - 1;
        QTreeWidgetItem *from = Row(c.from < 0 ? last : c.from);
        QTreeWidgetItem *to = Row(c.to < 0 ? last : c.to);
        ASSERT_TRUE(OpenEditor(from));
        // Each case types a different text, so its store can be told apart from the others.
        const QString typed = QStringLiteral("Pfeil %1").arg(QLatin1String(c.name));
        Type(typed);
        Key(c.key);
        EXPECT_EQ(from->text(3), typed);
        EXPECT_EQ(ItemOfRow(from)->TranslateValue(), typed);
        // The editor reopens on the target row only some time after the key, so the test waits for
        // it.
        ASSERT_TRUE(WaitEditing(to));
        EXPECT_EQ(Editor()->text(), to->text(3));
        EXPECT_EQ(Editor()->selectedText(), to->text(3));
        // Esc closes the reopened editor before the next case opens one.
        Key(Qt::Key_Escape);
    }
}

TEST_F(ItemEditingTest, TabStoresTheTypedTextAndClosesTheEditor)
{
    QTreeWidgetItem *row = FirstRowIn(tsTranslated);
    ASSERT_TRUE(OpenEditor(row));
    Type("Tabulator");
    Key(Qt::Key_Tab);
    EXPECT_EQ(ItemOfRow(row)->TranslateValue(), QStringLiteral("Tabulator"));
    EXPECT_EQ(row->text(3), QStringLiteral("Tabulator"));
    EXPECT_EQ(Form->LItem, nullptr);
    EXPECT_FALSE(Editor()->isVisible());
    // The focus moves on from the list, to the commands below it.
    EXPECT_EQ(QApplication::focusWidget(), Form->BAcceptFromGoogle);

    // What is typed next goes where the focus is, not into a hidden editor.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("weiter"));
    EXPECT_FALSE(Editor()->isVisible());
    // None of the keys reached the editor's text.
    EXPECT_EQ(Editor()->text().indexOf(QStringLiteral("weiter")), -1);
    EXPECT_EQ(ItemOfRow(row)->TranslateValue(), QStringLiteral("Tabulator"));
}

struct TLeaveCase
{
    const char *name;
    // Action that takes the focus or control away from the open editor.
    std::function<void(ItemEditingTest &)> leave;
};

TEST_F(ItemEditingTest, LeavingTheEditorAnyWayButEscStoresTheTypedTextBeforeTheCommandRuns)
{
    // Menu entries and tool buttons take no focus from the editor; the others do.
    const TLeaveCase cases[] = {
        {"a click on another row", [](ItemEditingTest &t) { t.Click(t.Row(0), 2); }},
        {"a click on another row's Translation cell", [](ItemEditingTest &t) { t.Click(t.Row(0), 3); }},
        {"the focus to another control", [](ItemEditingTest &t) { t.Form->RENotepad->setFocus(Qt::MouseFocusReason); }},
        {"a click on a node of the tree",
         [](ItemEditingTest &t) {
             // The parent of the "de" file node is its values group.
             QTreeWidgetItem *group = t.FileTreeNode("de")->parent();
             QTest::mouseClick(t.Form->TVProject->viewport(), Qt::LeftButton, Qt::NoModifier,
                               t.Form->TVProject->visualItemRect(group).center());
         }},
        {"another file selected in the tree",
         [](ItemEditingTest &t) { t.Form->TVProject->setCurrentItem(t.FileTreeNode("fr")); }},
        {"a mark from the menu", [](ItemEditingTest &t) { t.Form->FinalTrnslation1->trigger(); }},
        {"a filter chosen", [](ItemEditingTest &t) { t.Form->PMFilterAll->trigger(); }},
        {"the expand button", [](ItemEditingTest &t) { t.Form->SBExpand->click(); }},
        {"a column header clicked",
         [](ItemEditingTest &t) {
             QHeaderView *h = t.LV()->header();
             QTest::mouseClick(h->viewport(), Qt::LeftButton, Qt::NoModifier,
                               QPoint(h->sectionViewportPosition(1) + 5, h->height() / 2));
         }},
        {"the collapse button", [](ItemEditingTest &t) { t.Form->SBColapse->click(); }},
    };
    // The German file node is held before the cases, because some cases switch the tree to the
    // French file.
    TTransResourceFileNode *german = File();
    // The French node's data is cast to a file node so its undo list can be checked; a failed cast
    // fails the test here.
    auto *french = dynamic_cast<TTransResourceFileNode *>(TGlossmillMainForm::NodeData(FileTreeNode("fr")));
    ASSERT_NE(french, nullptr);
    // A row below the first, so that the first is another row to click.
    QString id;
    // Starts at index 1 so that row 0 is a different row to click; the row is kept by its ID and
    // looked up again with RowOf in each case.
    for (int i = 1; i < RowCount() && id.isEmpty(); ++i)
        if (ItemOfRow(Row(i))->TranslateState() == tsTranslated)
            id = Row(i)->text(1);
    ASSERT_FALSE(id.isEmpty());
    TTranslateItem *item = ItemOf(id);
    int n = 0;
    for (const TLeaveCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case shows the German file again, since an earlier case may have switched to "fr";
        // ASSERT_EQ requires the same node object as before.
        ASSERT_EQ(SelectFile("de"), german);
        QTreeWidgetItem *row = RowOf(id);
        ASSERT_TRUE(OpenEditor(row));
        // n numbers the cases, so the third case types "getippt 3".
        const QString typed = QStringLiteral("getippt %1").arg(++n);
        Type(typed);
        c.leave(*this);
        // Pending events are processed so that any store queued by the leave action has run before
        // the checks.
        QCoreApplication::processEvents();
        EXPECT_EQ(item->TranslateValue(), typed);
        // The undo record goes to the file edited, whichever file the tree shows by now.
        EXPECT_TRUE(!german->UndoList.empty() && german->UndoList.back() == item);
        EXPECT_TRUE(french->UndoList.empty());
        // The cell can only be read while the German file is still shown.
        if (File() == german)
            EXPECT_EQ(Cell(id), typed);
        // The editor may be open on another row (the click on row 0's Translation cell opens it
        // there); it is closed with Esc before the next case.
        EXPECT_NE(Form->LItem, RowOf(id));
        if (Form->LItem)
            Key(Qt::Key_Escape);
    }
}

TEST_F(ItemEditingTest, UndoWhileEditingStoresTheTypedTextFirstAndRedoBringsItBack)
{
    QTreeWidgetItem *other = Row(0);
    SelectRow(other);
    // This mark is an earlier undo entry, so Undo is enabled and there is a step that must
    // survive.
    Form->FinalTrnslation1->trigger();
    ASSERT_TRUE(Form->SBUndo->isEnabled());
    QTreeWidgetItem *row = FirstRowIn(tsTranslated);
    TTranslateItem *item = ItemOfRow(row);
    const QString before = item->TranslateValue();
    ASSERT_TRUE(OpenEditor(row));
    Type("vor dem Rückgängig");
    Form->SBUndo->click();
    EXPECT_FALSE(Editor()->isVisible());
    EXPECT_EQ(item->TranslateValue(), before);
    EXPECT_EQ(row->text(3), before);
    EXPECT_EQ(ItemOfRow(other)->TranslateState(), tsFinalTrnaslation);
    // Redo reapplies the entry that was stored from the editor.
    Form->SBREdo->click();
    EXPECT_EQ(item->TranslateValue(), QStringLiteral("vor dem Rückgängig"));
    EXPECT_EQ(row->text(3), QStringLiteral("vor dem Rückgängig"));
}

TEST_F(ItemEditingTest, TheSelectionFollowsTheEditorSoAMarkGoesToTheRowInSight)
{
    const TArrowCase cases[] = {
        {"Down", Qt::Key_Down, 3, 4},
        {"Up", Qt::Key_Up, 3, 2},
    };
    for (const TArrowCase &c : cases) {
        SCOPED_TRACE(c.name);
        QTreeWidgetItem *from = Row(c.from);
        QTreeWidgetItem *to = Row(c.to);
        const tTransState fromState = ItemOfRow(from)->TranslateState();
        // The target must not already be Need Better, or the mark below would show nothing.
        ASSERT_NE(ItemOfRow(to)->TranslateState(), tsNeedBetter);
        ASSERT_TRUE(OpenEditor(from));
        Key(c.key);
        ASSERT_TRUE(WaitEditing(to));
        EXPECT_EQ(LV()->currentItem(), to);
        EXPECT_TRUE(to->isSelected());
        EXPECT_FALSE(from->isSelected());
        // The mark lands on the row the editor moved to, and the row it left keeps its state.
        Form->NeedBetter1->trigger();
        EXPECT_EQ(ItemOfRow(to)->TranslateState(), tsNeedBetter);
        EXPECT_EQ(RowImageIndex(to), 4);
        EXPECT_EQ(ItemOfRow(from)->TranslateState(), fromState);
    }
}

TEST_F(ItemEditingTest, AnotherWindowInFrontDoesNotEndTheEdit)
{
    QTreeWidgetItem *row = FirstRowIn(tsTranslated);
    ASSERT_TRUE(OpenEditor(row));
    Type("bleibt");
    // A separate top-level window is made active while the editor is open; the edit must survive
    // both the switch away and back.
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_EQ(Form->LItem, row);
    other.close();
    ASSERT_TRUE(Activate());
    EXPECT_EQ(Form->LItem, row);
    Key(Qt::Key_Return);
    EXPECT_EQ(ItemOfRow(row)->TranslateValue(), QStringLiteral("bleibt"));
}

TEST_F(ItemEditingTest, TheMouseWheelStoresTheTypedTextAndHidesTheEditor)
{
    QTreeWidgetItem *row = FirstRowIn(tsTranslated);
    ASSERT_TRUE(OpenEditor(row));
    Type("per Rad");
    const QPoint at = LV()->viewport()->rect().center();
    // One wheel notch down (delta -120), sent straight to the list viewport.
    QWheelEvent wheel(at, LV()->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(LV()->viewport(), &wheel);
    EXPECT_EQ(ItemOfRow(row)->TranslateValue(), QStringLiteral("per Rad"));
    EXPECT_EQ(row->text(3), QStringLiteral("per Rad"));
    EXPECT_FALSE(Editor()->isVisible());
    EXPECT_EQ(Form->LItem, nullptr);
    EXPECT_EQ(UndoCount(), 1u);
}

TEST_F(ItemEditingTest, AStalePostedRequestOpensNoEditor)
{
    // Requests for a row past the end and for row -1 are posted; both must be ignored when they
    // arrive.
    QCoreApplication::postEvent(Form.get(), new TEditSubItemEvent(RowCount() + 5));
    QCoreApplication::postEvent(Form.get(), new TEditSubItemEvent(-1));
    QCoreApplication::processEvents();
    EXPECT_EQ(Form->LItem, nullptr);
    EXPECT_FALSE(Editor()->isVisible());
}

TEST_F(ItemEditingTest, AListWithoutATranslationColumnOpensNoEditor)
{
    // Changing only the caption of column 3 is enough for GetTranslationColumn to find no column,
    // so the column is found by its header text.
    LV()->headerItem()->setText(3, QStringLiteral("translation"));
    EXPECT_EQ(Form->GetTranslationColumn(), -1);
    Click(Row(1), 3);
    QCoreApplication::processEvents();
    // Called directly with row 1 as well, besides the click, so both ways are covered.
    Form->WMEditSubItem(1);
    EXPECT_EQ(Form->LItem, nullptr);
    EXPECT_FALSE(Editor()->isVisible());
}

// Settings provider whose ReplaceWhiteSpaces throws, used to make a store fail.
class TThrowingSettings : public TModelSettingsProvider
{
public:
    bool ReplaceWhiteSpaces() const override { throw std::runtime_error("settings unavailable"); }
    bool DoNotWriteBOM() const override { return true; }
    bool KeepWhiteSpaces() const override { return true; }
};

TEST_F(ItemEditingTest, AFailedStoreBeepsAndLeavesTheEditOpen)
{
    int beeps = 0;
    // The hook counts beeps instead of sounding them.
    SetBeepHook([&] { ++beeps; });
    TThrowingSettings settings;
    QTreeWidgetItem *row = FirstRowIn(tsTranslated);
    ASSERT_TRUE(OpenEditor(row));
    Type("geht nicht");
    // The provider is installed only after the editor is open and the text typed, so only the
    // store fails; it is reset before the checks so the second Return can store.
    ModelSettings::SetProvider(&settings);
    Key(Qt::Key_Return);
    ModelSettings::SetProvider(nullptr);
    SetBeepHook({});
    EXPECT_EQ(beeps, 1);
    // After the failure the editor stays open on the same row with the typed text, and the second
    // Return stores it.
    EXPECT_EQ(Form->LItem, row);
    EXPECT_TRUE(Editor()->isVisible());
    Key(Qt::Key_Return);
    EXPECT_EQ(ItemOfRow(row)->TranslateValue(), QStringLiteral("geht nicht"));
}


// ---------------------------------------------------------------------------------------------------------------
// A translation longer than a line edit takes by default

// A licence text in words, past 32,767 characters, so that a cut would fall mid-word.
QString LicenceText()
{
    // Appends "Lizenzbedingung<i> " until there are at least 40,000 characters ("Lizenzbedingung0
    // " alone is 17), then "ENDE", well past the 32,767 characters a QLineEdit holds by default.
    QString text;
    for (int i = 0; text.size() < 40000; ++i)
        text += QStringLiteral("Lizenzbedingung%1 ").arg(i);
    return text + QStringLiteral("ENDE");
}

// Equal texts; else their lengths and where they part, not forty thousand characters.
::testing::AssertionResult SameLongText(const QString &actual, const QString &expected)
{
    if (actual == expected)
        return ::testing::AssertionSuccess();
    // at ends at the first character where the texts differ, or at the shorter length if one is a
    // prefix of the other.
    qsizetype at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at])
        ++at;
    // Reports both lengths and 30 characters from the point of difference instead of printing the
    // whole text.
    return ::testing::AssertionFailure() << actual.size() << " characters where " << expected.size()
                                         << " were expected, differing from character " << at << " on: \""
                                         << actual.mid(at, 30).toStdString() << "\"";
}

class LongTranslationTest : public ::testing::Test, public TItemListDriver
{
protected:
    QString Project;

    void SetUp() override
    {
        // The project is written into the driver's Work directory before the form opens it.
        Project = Work.path() + "/licence";
        const QByteArray head = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<resources>\n";
        // The manifest supplies the package attribute that the check on PackageName relies on.
        ASSERT_TRUE(TestSupport::WriteFile(Project + "/AndroidManifest.xml", "<manifest package=\"com.example.licence\"/>"));
        ASSERT_TRUE(TestSupport::WriteFile(Project + "/res/values/strings.xml",
                                           head + "    <string name=\"licence\">Licence</string>\n"
                                                  "    <string name=\"title\">Title</string>\n</resources>\n"));
        // The German file holds the long licence text; it is made of letters, digits and spaces
        // only, so it needs no XML escaping.
        ASSERT_TRUE(TestSupport::WriteFile(Project + "/res/values-de/strings.xml",
                                           head + "    <string name=\"licence\">" + LicenceText().toUtf8() +
                                               "</string>\n    <string name=\"title\">Titel</string>\n</resources>\n"));
        ASSERT_TRUE(ShowActive());
        Form->OpenProject(Project);
        ASSERT_FALSE(Form->PackageName.isEmpty());
        // The timer is stopped so that it does not fire while the test edits and saves the file.
        Form->TMCheckFileChanged->stop();
        ASSERT_NE(SelectFile("de"), nullptr);
        ASSERT_NE(RowOf("licence"), nullptr);
        // The cell must hold the whole text before any editing, so a later cut can be traced to
        // the editor.
        ASSERT_TRUE(SameLongText(Cell("licence"), LicenceText()));
    }
    // Reads back the German file as Save wrote it.
    QByteArray SavedFile() const { return TestSupport::ReadFile(Project + "/res/values-de/strings.xml"); }
};

TEST_F(LongTranslationTest, NothingAlreadyThereOrTypedIsCutOnTheWayThroughTheEditor)
{
    const struct
    {
        const char *name;
        const char *typed; // appended at the text's end
        std::function<void(LongTranslationTest &)> leave;
    } cases[] = {
        {"a click into the cell and then on another row", "", [](LongTranslationTest &t) { t.Click(t.RowOf("title"), 1); }},
        {"typed at the end and Enter", " NACHTRAG", [](LongTranslationTest &t) { t.Key(Qt::Key_Return); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The expected value is the cell's current text plus the case's typed suffix; the first
        // case types nothing, so the text is unchanged for the second.
        const QString expected = Cell("licence") + QString::fromLatin1(c.typed);
        // Another text changed, so that Save writes the file.
        ASSERT_TRUE(OpenEditor(RowOf("title")));
        Type(QStringLiteral("Titel %1").arg(QLatin1String(c.name)));
        Key(Qt::Key_Return);

        ASSERT_TRUE(OpenEditor(RowOf("licence")));
        EXPECT_TRUE(SameLongText(Editor()->text(), Cell("licence")));
        // The editor opens with all of its text selected, so the cursor is moved to the end
        // without a selection; otherwise typing would replace the whole text.
        Editor()->end(false);
        Type(QString::fromLatin1(c.typed));
        c.leave(*this);
        EXPECT_EQ(Form->LItem, nullptr);
        EXPECT_TRUE(SameLongText(ItemOf("licence")->TranslateValue(), expected));
        EXPECT_TRUE(SameLongText(Cell("licence"), expected));

        // Saving must write the full text; because the text needs no escaping, it appears in the
        // file unchanged between ">" and "</string>".
        Form->MMSave->trigger();
        // NeedSave turns false once Save has written the file.
        EXPECT_FALSE(File()->NeedSave());
        const QByteArray saved = SavedFile();
        EXPECT_TRUE(saved.contains(">" + expected.toUtf8() + "</string>"))
            << "saved " << saved.size() << " bytes for a text of " << expected.size() << " characters";
    }
}

} // namespace
