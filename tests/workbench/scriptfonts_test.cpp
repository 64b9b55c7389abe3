/*
 * Checks that this machine can draw the item list's texts. The install script's package list is
 * read out of the shell script and must name the three font packages. Where those fonts are on
 * disk, sample sentences in many scripts and some emoji are laid out in the tree widget's font,
 * and each glyph is checked. Glyph index 0 is a font's missing-glyph box, so both layout tests
 * refuse it, and the emoji test also counts strongly coloured pixels in the painted row. Both font
 * tests skip rather than fail when a font file is absent.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QColor>
#include <QFileInfo>
#include <QImage>
#include <QGlyphRun>
#include <QRegularExpression>
#include <QTextLayout>
#include <QTreeWidget>

#include "TestSupport.h"

#include <algorithm>

// The translator reads the languages of the project in the item list: each script needs a font, which the install
// script brings along with the other dependencies.
namespace {

// The packages that scripts/install-deps.sh installs.
QStringList InstallScriptPackages()
{
    // Adjacent string literals join the source folder macro and the relative path into one path at
    // compile time.
    const QString script = QString::fromUtf8(TestSupport::ReadFile(GLOSSMILL_SOURCE_DIR "/scripts/install-deps.sh"));
    // Captures everything between a line "packages=(" and the first following line that starts
    // with ")". The lazy ".*?" with DotMatchesEverything lets the capture span lines but stop at
    // that first closing line.
    const QRegularExpressionMatch list =
        QRegularExpression(QStringLiteral("\\npackages=\\(\\n(.*?)\\n\\)"), QRegularExpression::DotMatchesEverythingOption)
            .match(script);
    QStringList packages;
    // With no such block the list stays empty, and the first assertion of the test then fails,
    // printing the empty list.
    if (!list.hasMatch())
        return packages;
    for (QString line : list.captured(1).split(QLatin1Char('\n'))) {
        // indexOf gives -1 when there is no '#', and left(-1) keeps the whole line. Otherwise a
        // trailing comment is cut, so "  fonts-noto-cjk  # CJK" becomes "  fonts-noto-cjk  ".
        line = line.left(line.indexOf(QLatin1Char('#')));
        // A line may name several packages. SkipEmptyParts drops the empty pieces that indentation
        // and double spaces leave.
        packages << line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    }
    return packages;
}

TEST(ScriptFonts, TheInstallScriptBringsTheNotoFontsOfTheWorldsScriptsAndItsEmoji)
{
    const QStringList packages = InstallScriptPackages();
    // A package that is surely listed proves the block was parsed. A failed match therefore fails
    // here once, rather than as three missing fonts.
    ASSERT_TRUE(packages.contains(QStringLiteral("qt6-base-dev"))) << packages.join(' ').toStdString();
    for (const char *fonts : {"fonts-noto-core", "fonts-noto-cjk", "fonts-noto-color-emoji"})
        EXPECT_TRUE(packages.contains(QString::fromLatin1(fonts))) << fonts;
}

struct TSample
{
    const char *script;
    const char *text;
};

// A message handler is a plain function pointer and cannot capture, so the warnings are gathered
// in this file-level list.
QStringList Messages;
void KeepMessage(QtMsgType, const QMessageLogContext &, const QString &text)
{
    Messages << text;
}

TEST(ScriptFonts, TextsOfTheWorldsScriptsHaveAGlyphForEveryCharacterInTheItemList)
{
    // The test skips if either file is missing, since the samples need both the core fonts and the
    // CJK fonts.
    for (const char *file : {"/usr/share/fonts/truetype/noto/NotoSansTamil-Regular.ttf",
                             "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"})
        if (!QFileInfo::exists(QString::fromLatin1(file)))
            GTEST_SKIP() << "fonts-noto-core and fonts-noto-cjk are not installed (" << file
                         << " is missing); scripts/install-deps.sh installs them";
    const TSample samples[] = {
        {"Tamil", "உங்கள் சாதனத்துடன் ஒவ்வாத செயலி"},
        {"Bengali", "অ্যাপটি ইনস্টল করা হয়েছে"},
        {"Devanagari", "ऐप इंस्टॉल किया गया"},
        {"Gujarati", "એપ્લિકેશન ઇન્સ્ટોલ થઈ"},
        {"Malayalam", "ആപ്പ് ഇൻസ്റ്റാൾ ചെയ്തു"},
        {"Sinhala", "යෙදුම ස්ථාපනය කර ඇත"},
        {"Thai", "ติดตั้งแอปแล้ว"},
        {"Khmer", "បានដំឡើងកម្មវិធី"},
        {"Myanmar", "အက်ပ်ကို ထည့်သွင်းပြီးပါပြီ"},
        {"Simplified Chinese", "应用已安装"},
        {"Traditional Chinese", "應用程式已安裝"},
        {"Japanese", "アプリはインストールされました"},
        {"Korean", "앱이 설치되었습니다"},
        {"Ethiopic", "መተግበሪያው ተጭኗል"},
        {"Arabic", "تم تثبيت التطبيق"},
        {"Hebrew", "היישום הותקן"},
        {"Georgian", "აპი დაინსტალირდა"},
        {"Armenian", "Հավելվածը տեղադրված է"},
    };
    // A fresh tree widget's font is the one the item list draws in, so fallback is tested as the
    // list would use it.
    const QFont font = QTreeWidget().font();
    Messages.clear();
    // Qt's warnings during shaping are collected rather than printed. Only EXPECTs follow, so the
    // previous handler is always restored below.
    const QtMessageHandler previous = qInstallMessageHandler(KeepMessage);
    for (const TSample &s : samples) {
        SCOPED_TRACE(s.script);
        QTextLayout layout(QString::fromUtf8(s.text), font);
        // Laying out one line makes Qt shape the text and pick fallback fonts, so glyphRuns has
        // something to report.
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        int glyphs = 0;
        int missing = 0;
        for (const QGlyphRun &run : layout.glyphRuns())
            for (const quint32 glyph : run.glyphIndexes()) {
                ++glyphs;
                // Qt falls back across fonts per character, so a 0 left here means no installed
                // font had that character.
                missing += glyph == 0;
            }
        // Guards against a layout that produced no runs at all, which would otherwise pass with
        // zero missing glyphs.
        EXPECT_GT(glyphs, 0);
        EXPECT_EQ(missing, 0);
    }
    qInstallMessageHandler(previous);
    // Qt says so for every font it tries in vain for a script that needs shaping.
    for (const QString &m : Messages)
        EXPECT_FALSE(m.contains(QStringLiteral("OpenType support missing"))) << m.toStdString();
}


// Pixels of clear colour, far from any grey: an emoji drawn from a colour font has many, a box or a black outline none.
int ColouredPixels(const QImage &image)
{
    // The spread between the strongest and weakest channel measures colour. For example, (255,
    // 200, 0) gives 255 and counts, while a grey edge of anti-aliased black such as (90, 90, 95)
    // gives 5 and does not.
    int coloured = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            const int high = std::max({c.red(), c.green(), c.blue()});
            const int low = std::min({c.red(), c.green(), c.blue()});
            coloured += high - low > 80;
        }
    return coloured;
}

TEST(ScriptFonts, EmojiInTheItemListAreDrawnAndTheNewerOnesInColour)
{
    // Without the colour emoji font the test skips; the box check alone would then pass or fail
    // for other fonts' reasons.
    const char *file = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";
    if (!QFileInfo::exists(QString::fromLatin1(file)))
        GTEST_SKIP() << "fonts-noto-color-emoji is not installed (" << file
                     << " is missing); scripts/install-deps.sh installs it";
    const struct
    {
        const char *name;
        const char *text;
        bool colour; // the older faces and hearts come from DejaVu Sans, in black and white
    } samples[] = {
        {"a party popper", "Fertig \U0001F389", true},
        {"a rocket", "\U0001F680 Start", true},
        {"a flag", "Deutsch \U0001F1E9\U0001F1EA", true},
        {"a check mark", "\u2705 Gespeichert", true},
        {"a thinking face", "Hmm \U0001F914", true},
        {"a smiling face", "Gespeichert \U0001F600", false},
        {"a heart", "Danke \u2764\uFE0F", false},
    };
    // The widget is never shown; grab still paints it off screen, which is enough to read pixel
    // colours.
    QTreeWidget list;
    list.setColumnCount(1);
    list.resize(400, 200);
    for (const auto &s : samples) {
        SCOPED_TRACE(s.name);
        // Clearing leaves the sample as the only row, so its rect is the top row of the viewport.
        list.clear();
        auto *row = new QTreeWidgetItem(&list, QStringList(QString::fromUtf8(s.text)));
        // The layout uses the same text and font as the row, so its glyphs are the ones the list
        // paints.
        QTextLayout layout(row->text(0), list.font());
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        for (const QGlyphRun &run : layout.glyphRuns())
            for (const quint32 glyph : run.glyphIndexes())
                EXPECT_NE(glyph, 0u) << "a box for a character of " << run.rawFont().familyName().toStdString();
        if (s.colour)
            EXPECT_GT(ColouredPixels(list.viewport()->grab(list.visualItemRect(row)).toImage()), 20);
    }
}

} // namespace
