/*
 * Checks a resource file node after loading: the rows it adds to a QTreeWidget and which states
 * pass its filter, a fresh node's defaults, lookup by ID, the undo and redo history, NeedSave's
 * bookkeeping, file time stamps, and the work and backup files it sets aside. List tests give the
 * node a local tree widget with four columns through LV before AddAllToListView. History tests
 * turn on undo mode and push an item onto the undo list after each edit.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QPixmap>
#include <QThread>
#include <QTreeWidget>

#include "NodeFixture.h"

namespace {

// Column 1 holds each row's item ID, as RowsShowTrimmedTextsAndCarryTheirItems checks.
QStringList RowIDs(QTreeWidget &LV)
{
    QStringList ids;
    for (int i = 0; i < LV.topLevelItemCount(); ++i)
        ids << LV.topLevelItem(i)->text(1);
    return ids;
}

// The language's strings end in every state; "nobase" has no default text.
struct TFilterProject : TNodePair
{
    TFilterProject()
    {
        Open(ValuesXml("  <string name=\"fin\">Final</string>\n  <string name=\"need\">Same</string>\n"
                       "  <string name=\"dont\">Empty</string>\n  <string name=\"tr\">Text</string>\n"
                       "  <string name=\"nobase\"></string>\n  <string name=\"missing\">Missing</string>\n"),
             ValuesXml("  <string name=\"fin\">Endgültig</string>\n  <string name=\"need\">Same</string>\n"
                       "  <string name=\"dont\"></string>\n  <string name=\"tr\">Text übersetzt</string>\n"
                       "  <string name=\"nobase\">Kein Standard</string>\n",
                       "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!--Glossmill - item states storage;fin=2;\r\n-->\n"));
    }
};

struct TFilterCase
{
    const char *Name;
    // The filter state passed to setActiveFilter; Rows lists the expected IDs in file order.
    tTransState Filter;
    QStringList Rows;
};

class ListFilter : public ::testing::TestWithParam<TFilterCase>
{
};

} // namespace

TEST_P(ListFilter, ShowsItemsWithDefaultTextThatPassTheFilter)
{
    TFilterProject project;
    ASSERT_TRUE(project.LangParsed);
    QTreeWidget lv;
    // Four columns, because rows fill the icon, ID, default and translation columns.
    lv.setColumnCount(4);
    project.Lang->LV = &lv;
    project.Lang->setActiveFilter(GetParam().Filter);
    project.Lang->AddAllToListView();
    EXPECT_EQ(RowIDs(lv), GetParam().Rows);
}

// tsUnknown shows every item with default text, and tsBaseNotPresent shows all of those except the
// tsDontTranslate ones. Each other state shows only its own items. "nobase" never appears because
// its default text is empty.
INSTANTIATE_TEST_SUITE_P(
    Filters, ListFilter,
    ::testing::Values(TFilterCase{"Unknown", tsUnknown, {"fin", "need", "dont", "tr", "missing"}},
                      TFilterCase{"AllButDontTranslate", tsBaseNotPresent, {"fin", "need", "tr"}},
                      TFilterCase{"Final", tsFinalTrnaslation, {"fin"}},
                      TFilterCase{"NeedBetter", tsNeedBetter, {"need"}},
                      TFilterCase{"DontTranslate", tsDontTranslate, {"dont", "missing"}},
                      TFilterCase{"Translated", tsTranslated, {"tr"}}),
    [](const auto &Info) { return std::string(Info.param.Name); });

TEST(ResourceFileNode, RowsShowTrimmedTextsAndCarryTheirItems)
{
    TNodePair project;
    // Both texts carry whitespace around them, so the test shows that rows display the trimmed
    // texts.
    ASSERT_TRUE(project.Open(ValuesXml("<string name=\"a\">  Hello \n</string>"), ValuesXml("<string name=\"a\">\tHallo  </string>")));
    QTreeWidget lv;
    lv.setColumnCount(4);
    // A stale row is added first; AddAllToListView must clear the list before it fills it.
    lv.addTopLevelItem(new QTreeWidgetItem(QStringList{"old"}));
    project.Lang->LV = &lv;
    project.Lang->AddAllToListView();
    ASSERT_EQ(lv.topLevelItemCount(), 1);
    QTreeWidgetItem *row = lv.topLevelItem(0);
    // Column 0 has no text, since it only shows the state image.
    EXPECT_TRUE(row->text(0).isEmpty());
    EXPECT_EQ(row->text(1), QString("a"));
    EXPECT_EQ(row->text(2), QString("Hello"));
    EXPECT_EQ(row->text(LVTranslationColumn), QString("Hallo"));
    EXPECT_EQ(ItemOfRow(row), project.Item("a"));
    EXPECT_EQ(RowImageIndex(row), project.Item("a")->GetStateIconIDX());
    // The tab before "Hallo" is kept as the header while the row shows the trimmed text.
    EXPECT_EQ(project.Item("a")->WhSpaceHeader, QString("\t"));
}

TEST(ResourceFileNode, RowsShowTheStateImageOfTheirList)
{
    TNodePair project;
    ASSERT_TRUE(project.Open(ValuesXml("<string name=\"a\">A</string>"), ValuesXml("<string name=\"a\">a0</string>")));
    QTreeWidget lv;
    lv.setColumnCount(4);
    QList<QIcon> images;
    // Six differently coloured icons, so that each state index points to an icon with its own
    // cache key.
    for (int i = 0; i < 6; ++i) {
        QPixmap pix(4, 4);
        pix.fill(QColor(40 * i, 0, 0));
        images << QIcon(pix);
    }
    SetListImages(&lv, images);
    project.Lang->LV = &lv;
    project.Lang->AddAllToListView();
    // A row added with no item gets image 0.
    project.Lang->AddItemToListView("x", "t", "d", nullptr);
    ASSERT_EQ(lv.topLevelItemCount(), 2);
    const int state = project.Item("a")->GetStateIconIDX();
    EXPECT_EQ(lv.topLevelItem(0)->icon(0).cacheKey(), images[state].cacheKey());
    EXPECT_EQ(lv.topLevelItem(1)->icon(0).cacheKey(), images[0].cacheKey());
}

TEST(ResourceFileNode, FreshNodeIsAnEmptyDefaultFile)
{
    TTransResourceFileNode_Value node;
    EXPECT_TRUE(node.IsBase());
    // A fresh node counts as the default file because its locale name is "default". The match is
    // case-sensitive, as the change to "Default" shows.
    EXPECT_EQ(node.LocaleDesc.LocaleName, QString("default"));
    EXPECT_EQ(node.ActiveFilter(), tsUnknown);
    EXPECT_EQ(node.BaseTemplate(), nullptr);
    EXPECT_TRUE(node.TransItems().empty());
    EXPECT_FALSE(node.XmlFile.Root());
    EXPECT_EQ(node.SourceFileStamp, 0);
    EXPECT_FALSE(node.NeedSave());
    node.LocaleDesc.LocaleName = "Default";
    EXPECT_FALSE(node.IsBase());
}

TEST(ResourceFileNode, GetItemByIDFindsTheFirstOfTwo)
{
    TNodePair project;
    // Both strings named "a" are kept as items, and lookup returns the first one.
    ASSERT_TRUE(project.Open(ValuesXml("<string name=\"a\">One</string><string name=\"a\">Two</string>"), nullptr));
    ASSERT_EQ(project.Base->TransItems().size(), 2u);
    EXPECT_EQ(project.Base->GetItemByID("a"), project.Base->TransItems()[0].get());
    // Lookup is case-sensitive, and an empty ID finds nothing.
    EXPECT_EQ(project.Base->GetItemByID("A"), nullptr);
    EXPECT_EQ(project.Base->GetItemByID(""), nullptr);
}

TEST(ResourceFileNode, UndoAndRedoStepThroughEditsOfAllItems)
{
    TNodePair project;
    ASSERT_TRUE(project.Open(ValuesXml("<string name=\"a\">A</string><string name=\"b\">B</string>"),
                             ValuesXml("<string name=\"a\">a0</string><string name=\"b\">b0</string>")));
    TTransResourceFileNode &node = *project.Lang;
    EXPECT_FALSE(node.CanUndo());
    node.EnableDisablUndoMode(true);
    TTranslateItem *a = project.Item("a");
    TTranslateItem *b = project.Item("b");
    // An edit is pushed onto the node's list only when the item reports it affected undo, and the
    // flag is reset first so the next edit is seen again.
    auto edit = [&](TTranslateItem *Item, const QString &Text) {
        Item->setTranslateValue(Text);
        if (Item->UndoAffected()) {
            Item->ResetUndoFlag();
            node.AddToUndoList(Item);
        }
    };
    edit(a, "a1");
    edit(a, "a2");
    edit(b, "b1");
    edit(a, "a3");
    ASSERT_EQ(node.UndoList.size(), 4u);
    // Each undo reverts the latest edit across both items: a3 to a2, then b1 to b0, then a2 to a1,
    // then a1 to a0.
    const char *expected[][2] = {{"a2", "b1"}, {"a2", "b0"}, {"a1", "b0"}, {"a0", "b0"}};
    for (const auto &step : expected) {
        node.DoUndo();
        EXPECT_EQ(a->TranslateValue(), QString(step[0]));
        EXPECT_EQ(b->TranslateValue(), QString(step[1]));
    }
    EXPECT_FALSE(node.CanUndo());
    // Undo with an empty list does nothing, and all four steps stay on the redo list.
    node.DoUndo(); // nothing left
    EXPECT_EQ(node.RedoList.size(), 4u);
    node.DoRedo();
    EXPECT_EQ(a->TranslateValue(), QString("a1"));
    EXPECT_EQ(node.RedoList.size(), 3u);
    EXPECT_EQ(node.UndoList.size(), 1u);
    // A new edit after a redo empties the redo list.
    edit(b, "b9");
    EXPECT_FALSE(node.CanRedo());
    EXPECT_TRUE(node.CanUndo());

    QTreeWidget lv;
    lv.setColumnCount(4);
    node.LV = &lv;
    node.AddAllToListView();
    node.DoUndo();
    // After the undo, the repaint puts "b"'s restored text into its row and clears the item's
    // repaint flag.
    node.RepainAllAfterUndoOrRedo(&lv);
    EXPECT_EQ(lv.topLevelItem(1)->text(LVTranslationColumn), QString("b0"));
    EXPECT_FALSE(b->RepaintAfterUndoOrRedo);
}

TEST(ResourceFileNode, ClearingItemsEmptiesTheHistoryFirst)
{
    TNodePair project;
    ASSERT_TRUE(project.Open(ValuesXml("<string name=\"a\">A</string>"), ValuesXml("<string name=\"a\">a0</string>")));
    TTransResourceFileNode &node = *project.Lang;
    node.EnableDisablUndoMode(true);
    TTranslateItem *a = project.Item("a");
    for (const char *text : {"a1", "a2"}) {
        a->setTranslateValue(text);
        a->ResetUndoFlag();
        node.AddToUndoList(a);
    }
    node.DoUndo();
    ASSERT_TRUE(node.CanUndo());
    ASSERT_TRUE(node.CanRedo());
    // Clearing the items clears both histories first, so no list is left pointing at a destroyed
    // item.
    node.ClearItems();
    EXPECT_FALSE(node.CanUndo());
    EXPECT_FALSE(node.CanRedo());
    // Undo, redo and their clearing have nothing left to reach.
    node.DoUndo();
    node.DoRedo();
    node.ClearUndo();
    // A reload that finds the file broken leaves no history either.
    ASSERT_TRUE(TestSupport::WriteFile(project.LangPath(), "<resources>"));
    EXPECT_EQ(node.LoadResFile(project.LangPath()), lrfError);
    EXPECT_FALSE(node.Parse());
    EXPECT_FALSE(node.CanUndo());
}

TEST(ResourceFileNode, SavingEmptiesBothHistoriesAndTheirSnapshots)
{
    TNodePair project;
    ASSERT_TRUE(project.Open(ValuesXml("<string name=\"a\">A</string>"), ValuesXml("<string name=\"a\">a0</string>")));
    TTransResourceFileNode &node = *project.Lang;
    node.EnableDisablUndoMode(true);
    TTranslateItem *a = project.Item("a");
    for (const char *text : {"a1", "a2", "a3"}) {
        a->setTranslateValue(text);
        a->ResetUndoFlag();
        node.AddToUndoList(a);
    }
    node.DoUndo();
    // An undone step is on the redo list when the save happens. The save must empty both the
    // node's lists and each item's own snapshot lists.
    ASSERT_TRUE(node.SaveFile(QString()));
    EXPECT_FALSE(node.CanUndo());
    EXPECT_FALSE(node.CanRedo());
    EXPECT_TRUE(a->UndoList.empty());
    EXPECT_TRUE(a->RedoList.empty());
}

// NeedSave answers from a count the items keep: after every way an item can change, it says what a look at every
// item says, and never false while one is unsaved.
TEST(ResourceFileNode, NeedSaveFollowsEveryChangeOfItsItems)
{
    TNodePair project;
    ASSERT_TRUE(project.Open(ValuesXml("<string name=\"a\">A</string><string name=\"b\">B</string><string name=\"c\">C</string>"),
                             ValuesXml("<string name=\"a\">a0</string><string name=\"b\">b0</string>")));
    TTransResourceFileNode &node = *project.Lang;
    auto anyChanged = [&] {
        for (const auto &item : node.TransItems())
            if (item->Changed)
                return true;
        return false;
    };
    auto expectFollows = [&](const char *Step) {
        EXPECT_EQ(node.NeedSave(), anyChanged()) << Step;
    };
    expectFollows("rebuilt");
    EXPECT_FALSE(node.NeedSave());
    node.EnableDisablUndoMode(true);
    TTranslateItem *a = project.Item("a");
    TTranslateItem *b = project.Item("b");
    TTranslateItem *c = project.Item("c");
    // Edit and Mark are fixture helpers from NodeFixture.h that change the value and the state of
    // an item.
    Edit(node, a, "a1");
    expectFollows("value writer");
    EXPECT_TRUE(node.NeedSave());
    ASSERT_TRUE(node.SaveFile(QString()));
    // The work file is removed after the save, so the later failed save has only the language path
    // to write.
    node.DeleteTempXMFile();
    expectFollows("saved");
    Mark(node, b, tsFinalTrnaslation);
    expectFollows("state writer");
    // Copying the default text into "c", which the language file lacks, must also be counted.
    c->CopyFromBase();
    expectFollows("copied from the default");
    node.DoUndo();
    node.DoUndo();
    expectFollows("undone");
    node.DoRedo();
    expectFollows("redone");
    b->Changed = false;
    c->Changed = false;
    expectFollows("flags cleared by hand");
    EXPECT_FALSE(node.NeedSave());
    // Setting the flag twice must count once; otherwise NeedSave would stay true after one clear.
    c->Changed = true;
    c->Changed = true;
    expectFollows("flag set twice");
    TTranslateItem copy;
    // Assigning into a standalone item that belongs to no file must not change the node's count.
    copy.Assign(*c);
    expectFollows("copied into an item of no file");
    // A save that fails keeps what it could not write unsaved.
    a->setTranslateValue("a2");
    ASSERT_TRUE(TestSupport::WriteFile(project.LangPath() + ".x", "x"));
    QFile::remove(project.LangPath());
    // A directory now stands at the language file's path, so the save cannot write there.
    ASSERT_TRUE(QDir().mkpath(project.LangPath()));
    EXPECT_FALSE(node.SaveFile(QString()));
    expectFollows("failed save");
    EXPECT_TRUE(node.NeedSave());
    // Clearing the items takes their changes with them, so nothing is left to save.
    node.ClearItems();
    expectFollows("items cleared");
    EXPECT_FALSE(node.NeedSave());
}

TEST(ResourceFileNode, TimeStampsReportOnlyLaterChanges)
{
    TNodePair project;
    ASSERT_TRUE(project.Open(ValuesXml("<string name=\"a\">A</string>"), ValuesXml("<string name=\"a\">B</string>")));
    TTransResourceFileNode &lang = *project.Lang;
    TTransResourceFileNode &base = *project.Base;
    // Parsing took both stamps: the language file's at its rebuild, the default's when it wrote the work file.
    ASSERT_NE(lang.SourceFileStamp, 0);
    ASSERT_NE(base.SourceFileStamp, 0);
    EXPECT_FALSE(lang.CheckFileTimeChanged());
    EXPECT_FALSE(lang.CheckBaseFileTimeChanged());

    QFile file(project.DefaultPath());
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // The stamp divided by 1000000 is in milliseconds, so this sets the default file's
    // modification time 10000 ms (10 s) after the remembered stamp.
    ASSERT_TRUE(file.setFileTime(QDateTime::fromMSecsSinceEpoch(base.SourceFileStamp / 1000000 + 10000), QFileDevice::FileModificationTime));
    file.close();
    // The language node notices the newer default through its base stamp, and the default node
    // notices it through its own stamp.
    EXPECT_TRUE(lang.CheckBaseFileTimeChanged());
    EXPECT_TRUE(base.CheckFileTimeChanged());
    EXPECT_FALSE(base.CheckBaseFileTimeChanged()); // a default file never asks
    // Remembering the base time again makes the same change no longer count.
    lang.RememberBaseFileTime();
    EXPECT_FALSE(lang.CheckBaseFileTimeChanged());

    TTransResourceFileNode_Value fresh;
    fresh.ResourceFileName = project.LangPath();
    EXPECT_FALSE(fresh.CheckFileTimeChanged()); // never remembered
    fresh.RememberFileTime();
    EXPECT_FALSE(fresh.CheckFileTimeChanged()); // equal time
    ASSERT_TRUE(QFile::remove(project.LangPath()));
    // A deleted file does not count as changed, and remembering it again leaves the old stamp in
    // place.
    EXPECT_FALSE(fresh.CheckFileTimeChanged()); // gone
    const qint64 kept = fresh.SourceFileStamp;
    fresh.RememberFileTime();
    EXPECT_EQ(fresh.SourceFileStamp, kept);
}

TEST(ResourceFileNode, DeleteTempXMFileKeepsAsideWhatTheNodeDidNotWrite)
{
    // Named after the file in its own folder, also when a folder above has a "." in its name.
    QTemporaryDir dir;
    // The dot in "res.old" shows that names come from the file's own folder and base name, not
    // from the first dot in the whole path.
    const QString folder = dir.path() + "/res.old/values";
    const QString work = folder + "/.strings.tmp", backup = folder + "/.strings.bck";
    ASSERT_TRUE(TestSupport::WriteFile(work, "w"));
    ASSERT_TRUE(TestSupport::WriteFile(backup, "b"));
    ASSERT_TRUE(TestSupport::WriteFile(folder + "/strings.xml", "x"));
    const auto entries = [&] { return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name); };
    {
        TTransResourceFileNode_Value node;
        node.ResourceFileName = folder + "/strings.xml";
        // The work file name points elsewhere, so the ".strings.tmp" and ".strings.bck" beside
        // strings.xml were not written by this node and are renamed with ".kept-1" rather than
        // deleted.
        node.TempWorkFileName = dir.path() + "/other.tmp";
        node.DeleteTempXMFile();
        EXPECT_EQ(entries(), (QStringList{".strings.bck.kept-1", ".strings.tmp.kept-1", "strings.xml"}));
        EXPECT_EQ(TestSupport::ReadFile(folder + "/.strings.tmp.kept-1"), QByteArray("w"));
        EXPECT_EQ(TestSupport::ReadFile(folder + "/.strings.bck.kept-1"), QByteArray("b"));
        // A second call finds nothing left to move and must not fail.
        node.DeleteTempXMFile(); // nothing left: no failure
    }
    // A default file touches nothing when it is released; a language file sets aside what it did not write.
    ASSERT_TRUE(TestSupport::WriteFile(work, "w2"));
    {
        TTransResourceFileNode_Value base;
        // The node keeps the default locale, so releasing it leaves "w2" in place.
        base.ResourceFileName = folder + "/strings.xml";
    }
    EXPECT_EQ(TestSupport::ReadFile(work), QByteArray("w2"));
    {
        TTransResourceFileNode_Value lang;
        lang.LocaleDesc.LocaleName = "German";
        // A language node releasing itself sets the leftover work file aside. The name
        // ".strings.tmp.kept-1" is taken already, so the file becomes ".kept-2".
        lang.ResourceFileName = folder + "/strings.xml";
    }
    EXPECT_FALSE(QFileInfo::exists(work));
    EXPECT_EQ(TestSupport::ReadFile(folder + "/.strings.tmp.kept-2"), QByteArray("w2"));
}
