#include <gtest/gtest.h>

#include <QImage>
#include <QRegularExpression>
#include <QStyledItemDelegate>
#include <QTimer>

#include <cstdlib>

#include "ItemListDriver.h"

// The item list lays each cell out in its own text's direction, as the in-place editor does: a Hebrew or Arabic
// translation stands at the right and keeps a placeholder at its end whole; every other cell is drawn as before.
namespace {

struct TTextCase
{
    const char *id;
    const char *hebrew;
    const char *arabic;
    bool rightToLeft; // by the first strong character of both texts
};

const TTextCase Texts[] = {
    {"greeting", "שלום %1$s", "مرحبا %1$s", true},
    {"note_deleted", "הפתק %1$s נמחק", "تم حذف الملاحظة %1$s", true},
    {"quoted", "«שלום» %1$s", "«مرحبا» %1$s", true},
    {"files_count", "%1$d קבצים", "%1$d ملفات", false},
    {"app_name", "Pocket Notes", "Pocket Notes", false},
};

class ItemListDirectionTest : public ::testing::Test, public TItemListDriver
{
protected:
    void SetUp() override
    {
        const QString project = Work.path() + "/rtl";
        const QByteArray head = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<resources>\n";
        QByteArray defaults = head, hebrew = head, arabic = head;
        for (const TTextCase &t : Texts) {
            const QByteArray open = QByteArray("    <string name=\"") + t.id + "\">";
            defaults += open + "Text of " + t.id + "</string>\n";
            hebrew += open + t.hebrew + "</string>\n";
            arabic += open + t.arabic + "</string>\n";
        }
        ASSERT_TRUE(TestSupport::WriteFile(project + "/AndroidManifest.xml", "<manifest package=\"com.example.rtl\"/>"));
        ASSERT_TRUE(TestSupport::WriteFile(project + "/res/values/strings.xml", defaults + "</resources>\n"));
        ASSERT_TRUE(TestSupport::WriteFile(project + "/res/values-iw/strings.xml", hebrew + "</resources>\n"));
        ASSERT_TRUE(TestSupport::WriteFile(project + "/res/values-ar/strings.xml", arabic + "</resources>\n"));
        Form->resize(1200, 800);
        ASSERT_TRUE(ShowActive());
        Form->OpenProject(project);
        ASSERT_FALSE(Form->PackageName.isEmpty());
        Form->TMCheckFileChanged->stop();
    }

    QRect CellRect(QTreeWidgetItem *row, int column) const
    {
        const QRect r = LV()->visualItemRect(row);
        return QRect(LV()->header()->sectionViewportPosition(column), r.top(), LV()->header()->sectionSize(column),
                     r.height());
    }
    QImage ListImage() const { return LV()->viewport()->grab().toImage(); }
};

// One character a column of the rectangle: '#' where it holds a pixel darker than the grid lines, else '.'.
QString InkProfile(const QImage &image, const QRect &rect)
{
    QString profile;
    for (int x = rect.left(); x <= rect.right(); ++x) {
        bool ink = false;
        for (int y = rect.top(); y <= rect.bottom() && !ink; ++y)
            ink = qGray(image.pixel(x, y)) < 128;
        profile += ink ? u'#' : u'.';
    }
    return profile;
}

// The widths of the words of an ink profile, left to right: runs of ink parted by four blank columns or more.
QList<int> WordWidths(const QString &profile)
{
    QList<int> widths;
    for (const QString &word : profile.split(QStringLiteral("...."), Qt::SkipEmptyParts)) {
        const QString ink = QString(word).remove(QRegularExpression(QStringLiteral("^\\.+|\\.+$")));
        if (!ink.isEmpty())
            widths << ink.size();
    }
    return widths;
}

TEST_F(ItemListDirectionTest, EachTranslationIsLaidOutAsTheEditorLaysItOut)
{
    for (const char *language : {"iw", "ar"}) {
        SCOPED_TRACE(language);
        ASSERT_NE(SelectFile(language), nullptr);
        for (const TTextCase &t : Texts) {
            SCOPED_TRACE(t.id);
            QTreeWidgetItem *row = RowOf(t.id);
            ASSERT_NE(row, nullptr);
            const QRect cell = CellRect(row, 3);
            // The cell's last column is its grid line.
            const QString cellInk = InkProfile(ListImage(), cell.adjusted(0, 0, -1, 0));
            const qsizetype first = cellInk.indexOf(u'#');
            const qsizetype last = cellInk.lastIndexOf(u'#');
            ASSERT_GE(first, 0) << "no text drawn";
            const bool atTheRight = cellInk.size() - 1 - last < 12 && first > cellInk.size() / 2;
            const bool atTheLeft = first < 12 && last < cellInk.size() / 2;
            EXPECT_EQ(atTheRight, t.rightToLeft) << "ink from " << first << " to " << last << " of " << cellInk.size();
            EXPECT_EQ(atTheLeft, !t.rightToLeft) << "ink from " << first << " to " << last << " of " << cellInk.size();

            // The same text in a line edit of the list's font, word by word in the same order, the placeholder one
            // word; a column or two apart where the glyphs fall on other fractions of a pixel.
            QLineEdit edit(row->text(3));
            edit.setFont(LV()->font());
            edit.setFrame(false);
            edit.resize(cell.size());
            const QString editInk = InkProfile(edit.grab().toImage(), QRect(QPoint(0, 0), cell.size()));
            const QList<int> drawn = WordWidths(cellInk);
            const QList<int> edited = WordWidths(editInk);
            ASSERT_EQ(drawn.size(), edited.size()) << cellInk.toStdString() << "\n" << editInk.toStdString();
            for (qsizetype i = 0; i < drawn.size(); ++i)
                EXPECT_LE(std::abs(drawn[i] - edited[i]), 2) << "word " << i << ": " << drawn[i] << " and " << edited[i];

            // The list's own editor over the cell begins its text at the same side.
            ASSERT_TRUE(OpenEditor(row));
            Editor()->setCursorPosition(0);
            // A line edit places its text as it paints.
            Editor()->repaint();
            const QRect start = Editor()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
            EXPECT_EQ(start.center().x() > Editor()->width() / 2, t.rightToLeft) << start.x();
            Key(Qt::Key_Escape);
        }
    }
}

TEST_F(ItemListDirectionTest, CellsThatAreNotRightToLeftAreDrawnAsThePlainDelegateDrawsThem)
{
    for (const char *language : {"iw", "ar"}) {
        SCOPED_TRACE(language);
        ASSERT_NE(SelectFile(language), nullptr);
        const QImage drawn = ListImage();
        QAbstractItemDelegate *own = LV()->itemDelegate();
        QStyledItemDelegate plain;
        LV()->setItemDelegate(&plain);
        const QImage plainly = ListImage();
        LV()->setItemDelegate(own);
        int rightToLeftCells = 0;
        for (int i = 0; i < RowCount(); ++i)
            for (int column = 0; column < 4; ++column) {
                const QRect cell = CellRect(Row(i), column);
                const bool same = drawn.copy(cell) == plainly.copy(cell);
                if (Row(i)->text(column).isRightToLeft())
                    ++rightToLeftCells;
                else
                    EXPECT_TRUE(same) << Row(i)->text(1).toStdString() << " column " << column;
            }
        EXPECT_EQ(rightToLeftCells, 3);
    }
}

} // namespace
