/*
 * Exercises TEditExMP, an entry control with spin arrows and a history menu, through its setters
 * and the routes that commit text: CommitText, the Return key, focus loss, EditExit, a history
 * pick and the spin buttons. The fixture records both value callbacks into one ordered list, which
 * Events() flattens into a string such as "changed(2) incorrect(20)" for exact comparison. Parsing
 * and formatting follow the default QLocale, so each test starts under US English and restores it,
 * with German cases checking the comma separator. Parameterized suites cover validity by kind and
 * limits, commit outcomes, key filtering, pastes and container enabling.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <stdexcept>

#include "EditExMP.h"
#include "Glossmill_OptionsDialog.h"

namespace {

// FullStop writes decimals with '.', Comma with ','; tests make one of them the QLocale default,
// and the comma cases below show that the control's parsing and formatting follow that default.
const QLocale FullStop(QLocale::English, QLocale::UnitedStates);
const QLocale Comma(QLocale::German, QLocale::Germany);

// One recorded callback: its kind, "changed" or "incorrect", and the value the control passed.
struct TEvent
{
    QString name;
    QVariant value;
};

// A control with both value events recorded in order.
class EditExMPTest : public ::testing::Test
{
protected:
    // Each test begins under FullStop. Both handlers append to events in call order and keep the
    // last sender, which the commit cases compare with the control itself.
    void SetUp() override
    {
        QLocale::setDefault(FullStop);
        c.setOnValueChanged([this](TEditExMP *s, const QVariant &v) {
            sender = s;
            events.append({"changed", v});
        });
        c.setOnIncorectValue([this](TEditExMP *s, const QVariant &v) {
            sender = s;
            events.append({"incorrect", v});
        });
    }
    // Several tests switch the default to Comma; without this reset the next test in the process
    // would run under it.
    void TearDown() override { QLocale::setDefault(FullStop); }

    // The scroll-lines box of the options: integers 0 to 20, holding 2.
    void MakeScrollLines()
    {
        c.setMinValue(0);
        c.setMaxValue(20);
        c.setValue(2);
        // Empties the history so the commit cases can count exactly what one commit adds; writing
        // the value here raises no event, as WritingValueChecksButRaisesNothing shows.
        c.setHistoryList({});
    }
    // Puts the text straight into the box and commits it, bypassing the key filter, so text that
    // typing would refuse (a letter, or six characters under a five-character cap) can still reach
    // CommitText.
    void Commit(const QString &typed)
    {
        c.EDit()->setText(typed);
        c.CommitText();
    }
    // Each event becomes name(value), the value passed through EditExMPConvert::ToText, joined by
    // single spaces; no events gives the empty string.
    QString Events() const
    {
        QStringList out;
        for (const TEvent &e : events)
            out << e.name + "(" + EditExMPConvert::ToText(e.value) + ")";
        return out.join(" ");
    }

    // Default-constructed with no parent; ConstructionState checks that starting state.
    TEditExMP c;
    QList<TEvent> events;
    TEditExMP *sender = nullptr;
};


} // namespace

TEST_F(EditExMPTest, ConstructionState)
{
    // A fresh control is 58 by 21 and of integer kind, holding 1, with min and max both 0 (which
    // the validity cases show means no limit), step 1 and room for 20 history items.
    EXPECT_EQ(c.size(), QSize(58, 21));
    EXPECT_EQ(c.Kind(), ekInteger);
    EXPECT_TRUE(c.HistoryVisible());
    EXPECT_EQ(c.Value(), QVariant(1));
    EXPECT_EQ(c.MinValue(), QVariant(0));
    EXPECT_EQ(c.MaxValue(), QVariant(0));
    EXPECT_EQ(c.StepValue(), QVariant(1));
    EXPECT_EQ(c.MaxLength(), 0);
    EXPECT_EQ(c.MaxHistoryItems(), 20);
    EXPECT_TRUE(c.HistoryAutoAdd());
    EXPECT_TRUE(c.HistoryList().isEmpty());
    EXPECT_TRUE(c.FloatFormat().isEmpty());
    EXPECT_EQ(c.EDit()->text(), "1");
    EXPECT_EQ(c.Color(), c.EDit()->palette().color(QPalette::Base));

    auto *ed = c.findChild<QLineEdit *>("ED");
    auto *spin = c.findChild<QWidget *>("SPButton");
    auto *history = c.findChild<QToolButton *>("SBHistory");
    ASSERT_TRUE(ed && spin && history && c.findChild<QMenu *>("HMenu"));
    EXPECT_EQ(ed, c.EDit());
    // The three children sit side by side: box 0..28, arrows 28..42, history button 42..58,
    // filling the 58-pixel width.
    EXPECT_EQ(ed->geometry(), QRect(0, 0, 28, 21));
    EXPECT_EQ(spin->geometry(), QRect(28, 0, 14, 21));
    EXPECT_EQ(history->geometry(), QRect(42, 0, 16, 21));
    EXPECT_FALSE(history->icon().isNull()) << "the HISTORY picture is missing";

    // Anchored right: the history button keeps its distance to the right edge.
    c.show();
    // After widening to 100, the button moves to 100 - 16 = 84 and every child takes the new
    // height 30, while the box keeps width 28.
    c.resize(100, 30);
    EXPECT_EQ(history->geometry(), QRect(84, 0, 16, 30));
    EXPECT_EQ(ed->geometry(), QRect(0, 0, 28, 30));
}

// Both arrows repeat while held, first after 400 ms and then every 100 ms, and neither they nor
// the history button take focus, so clicking them leaves the focus in the box. One up and two
// downs take 1 to 2, 1 and 0, each step raising changed.
TEST_F(EditExMPTest, SpinArrowsRepeatAndNeverTakeTheFocus)
{
    for (const char *name : {"SPButtonUp", "SPButtonDown"}) {
        auto *arrow = c.findChild<QToolButton *>(name);
        ASSERT_TRUE(arrow) << name;
        EXPECT_TRUE(arrow->autoRepeat());
        EXPECT_EQ(arrow->autoRepeatDelay(), 400);
        EXPECT_EQ(arrow->autoRepeatInterval(), 100);
        EXPECT_EQ(arrow->focusPolicy(), Qt::NoFocus);
    }
    EXPECT_EQ(c.findChild<QToolButton *>("SBHistory")->focusPolicy(), Qt::NoFocus);
    c.findChild<QToolButton *>("SPButtonUp")->click();
    EXPECT_EQ(c.Value(), QVariant(2));
    c.findChild<QToolButton *>("SPButtonDown")->click();
    c.findChild<QToolButton *>("SPButtonDown")->click();
    EXPECT_EQ(c.Value(), QVariant(0));
    EXPECT_EQ(Events(), "changed(2) changed(1) changed(0)");
}

// Hiding the arrows for ekText does not move the history button by itself: it stays at 42 until
// HistoryVisible is written, which places it right after the 28-pixel box. Once hidden it also
// gets width 0; switching to a numeric kind shows the arrows again.
TEST_F(EditExMPTest, TextKindHidesTheArrowsAndLeavesTheHistoryButton)
{
    auto *history = c.findChild<QToolButton *>("SBHistory");
    c.setKind(ekText);
    EXPECT_TRUE(c.findChild<QWidget *>("SPButton")->isHidden());
    EXPECT_EQ(history->geometry(), QRect(42, 0, 16, 21));
    // Placed again only by a write of HistoryVisible: then it follows the edit box.
    c.setHistoryVisible(true);
    EXPECT_EQ(history->geometry(), QRect(28, 0, 16, 21));
    c.setHistoryVisible(false);
    EXPECT_TRUE(history->isHidden());
    EXPECT_EQ(history->width(), 0);
    c.setKind(ekFloat);
    EXPECT_FALSE(c.findChild<QWidget *>("SPButton")->isHidden());
}

// Disabling through the control reaches the box and the arrows. The cast calls QWidget::setEnabled
// directly rather than the control's own setEnabled, and Enabled() still follows it back to true
// along with the box.
TEST_F(EditExMPTest, EnabledReachesTheBoxAndTheArrows)
{
    EXPECT_TRUE(c.Enabled());
    c.setEnabled(false);
    EXPECT_FALSE(c.Enabled());
    EXPECT_FALSE(c.EDit()->isEnabled());
    EXPECT_FALSE(c.findChild<QWidget *>("SPButton")->isEnabled());
    static_cast<QWidget &>(c).setEnabled(true);
    EXPECT_TRUE(c.Enabled());
    EXPECT_TRUE(c.EDit()->isEnabled());
}

// How the control's containers and the control itself are switched, in order: "c" the control, "p" its container,
// "g" the container's container; a capital letter enables, a small one disables.
struct TContainerCase
{
    const char *steps;
    bool enabled; // the control's own state afterwards
};

// Lets gtest print a case as its step string, e.g. "pcP", in failure messages.
void PrintTo(const TContainerCase &c, std::ostream *os)
{
    *os << c.steps;
}

class EditExMPContainerTest : public ::testing::TestWithParam<TContainerCase>
{
};

// The control's own state is its last c or C step, or true if there is none; what it actually
// shows is that state combined with the parent's. Traced: "p" leaves Enabled() true while
// isEnabled() is false; "pcP" disables the control while its parent is off, and re-enabling the
// parent leaves it off; "pCP" re-enables it inside the disabled parent, so it comes back on with
// the parent.
TEST_P(EditExMPContainerTest, AContainerSwitchedOffAndOnAgainGivesTheControlBackItsOwnState)
{
    QWidget grand;
    auto *parent = new QWidget(&grand);
    auto *c = new TEditExMP(parent);
    c->setEnabled(true);
    for (const char *step = GetParam().steps; *step; ++step) {
        // A lower or upper c picks the control, p or P the parent, and any other letter the
        // grandparent.
        QWidget *target = *step == 'c' || *step == 'C' ? c : (*step == 'p' || *step == 'P' ? parent : &grand);
        // The control goes through its own setEnabled so that its own state is recorded; the
        // containers go through QWidget.
        if (target == c)
            c->setEnabled(QChar(*step).isUpper());
        else
            target->setEnabled(QChar(*step).isUpper());
    }
    const bool inherited = parent->isEnabled();
    EXPECT_EQ(c->Enabled(), GetParam().enabled);
    EXPECT_EQ(c->isEnabled(), GetParam().enabled && inherited);
    EXPECT_EQ(c->EDit()->isEnabled(), GetParam().enabled && inherited);
    EXPECT_EQ(c->findChild<QWidget *>("SPButton")->isEnabled(), GetParam().enabled && inherited);
}

// Each step becomes On or Off plus its capital letter, so "cpP" is named OffCOffPOnP.
INSTANTIATE_TEST_SUITE_P(
    Steps, EditExMPContainerTest,
    ::testing::Values(TContainerCase{"pP", true}, TContainerCase{"gG", true}, TContainerCase{"pgPG", true},
                      TContainerCase{"p", true}, TContainerCase{"cpP", false}, TContainerCase{"pcP", false},
                      TContainerCase{"pCP", true}, TContainerCase{"pPcC", true}),
    [](const ::testing::TestParamInfo<TContainerCase> &info) {
        std::string name;
        for (const char *s = info.param.steps; *s; ++s)
            name += std::string(QChar(*s).isUpper() ? "On" : "Off") + char(QChar(*s).toUpper().toLatin1());
        return name;
    });

// Runs the same switch-off-and-on inside the real options dialog, given an ini path that does not
// exist in a fresh temporary folder, and expects the scroll-lines box, its edit and its own
// Enabled() to be on again.
TEST(EditExMPInDialog, TheOptionsScrollLinesComeBackWithTheDialog)
{
    QTemporaryDir dir;
    QLineEdit mainLocaleBox;
    TFRMOptions options(nullptr, &mainLocaleBox, dir.filePath("none.ini"));
    auto *scrollLines = options.findChild<TEditExMP *>("EDScrollLines");
    ASSERT_NE(scrollLines, nullptr);
    options.setEnabled(false);
    EXPECT_FALSE(scrollLines->EDit()->isEnabled());
    options.setEnabled(true);
    EXPECT_TRUE(scrollLines->isEnabled());
    EXPECT_TRUE(scrollLines->EDit()->isEnabled());
    EXPECT_TRUE(scrollLines->Enabled());
}

TEST_F(EditExMPTest, ColorIsTheBoxBackground)
{
    // Color is the box's QPalette::Base colour, read back here from the edit's palette.
    c.setColor(Qt::yellow);
    EXPECT_EQ(c.Color(), QColor(Qt::yellow));
    EXPECT_EQ(c.EDit()->palette().color(QPalette::Base), QColor(Qt::yellow));
}

// One IsValidValue check with the control's kind, limits and text length; the locale defaults to
// FullStop.
struct TValidityCase
{
    const char *name;
    TEditExMPKind kind;
    QVariant min, max;
    int maxLength;
    QVariant candidate;
    bool valid;
    const QLocale *locale = &FullStop;
};

class EditExMPValidityTest : public ::testing::TestWithParam<TValidityCase>
{
protected:
    void TearDown() override { QLocale::setDefault(FullStop); }
};

TEST_P(EditExMPValidityTest, IsValidValue)
{
    const TValidityCase &t = GetParam();
    // The locale is made the default before the control is built and configured.
    QLocale::setDefault(*t.locale);
    TEditExMP c;
    c.setKind(t.kind);
    c.setMinValue(t.min);
    c.setMaxValue(t.max);
    c.setMaxLength(t.maxLength);
    EXPECT_EQ(c.IsValidValue(t.candidate), t.valid) << t.name;
}

// Equal limits let any number pass, but text that is not a number and empty text fail. Integer
// candidates are rounded half to even before the range check: 20.4 and 20.5 give 20 (in 0..20),
// 20.6 gives 21 (out), 3.5 gives 4 (out of 0..3), and -0.6 gives -1 (out). Blanks around a number
// pass, while group separators fail. Float bounds are inclusive, a limit that is not a number
// fails the candidate 1.0, and the decimal separator must be the locale's. Text passes up to
// MaxLength characters, with 0 or less meaning no cap.
INSTANTIATE_TEST_SUITE_P(
    ByKindAndLimits, EditExMPValidityTest,
    ::testing::Values(
        TValidityCase{"int_equal_limits_any_number", ekInteger, 0, 0, 0, QString("123456"), true},
        TValidityCase{"int_equal_limits_negative", ekInteger, 0, 0, 0, -99, true},
        TValidityCase{"int_equal_limits_fraction", ekInteger, 0, 0, 0, QString("2.5"), true},
        TValidityCase{"int_equal_limits_not_a_number", ekInteger, 0, 0, 0, QString("abc"), false},
        TValidityCase{"int_empty_text", ekInteger, 0, 0, 0, QString(""), false},
        TValidityCase{"int_above", ekInteger, 0, 20, 0, QString("25"), false},
        TValidityCase{"int_upper_bound", ekInteger, 0, 20, 0, 20, true},
        TValidityCase{"int_lower_bound", ekInteger, 0, 20, 0, QString("0"), true},
        TValidityCase{"int_below", ekInteger, 0, 20, 0, -1, false},
        TValidityCase{"int_20_4_rounds_down", ekInteger, 0, 20, 0, QString("20.4"), true},
        TValidityCase{"int_20_6_rounds_up", ekInteger, 0, 20, 0, QString("20.6"), false},
        TValidityCase{"int_20_5_halves_to_even", ekInteger, 0, 20, 0, 20.5, true},
        TValidityCase{"int_2_5_halves_to_2", ekInteger, 0, 2, 0, 2.5, true},
        TValidityCase{"int_3_5_halves_to_4", ekInteger, 0, 3, 0, 3.5, false},
        TValidityCase{"int_minus_0_4", ekInteger, 0, 20, 0, QString("-0.4"), true},
        TValidityCase{"int_minus_0_6", ekInteger, 0, 20, 0, QString("-0.6"), false},
        TValidityCase{"int_group_separator", ekInteger, 0, 2000, 0, QString("1,000"), false},
        TValidityCase{"int_surrounding_blanks", ekInteger, 0, 20, 0, QString(" 5 "), true},
        TValidityCase{"int_text_limits", ekInteger, QString("1"), QString("9"), 0, 5, true},
        TValidityCase{"float_equal_limits", ekFloat, 0, 0, 0, -1e9, true},
        TValidityCase{"float_not_a_number", ekFloat, 0, 0, 0, QString("1.2.3"), false},
        TValidityCase{"float_upper_bound", ekFloat, 0.5, 1.5, 0, QString("1.5"), true},
        TValidityCase{"float_just_above", ekFloat, 0.5, 1.5, 0, 1.51, false},
        TValidityCase{"float_lower_bound", ekFloat, 0.5, 1.5, 0, 0.5, true},
        TValidityCase{"float_limit_not_a_number", ekFloat, QString("abc"), 1.5, 0, 1.0, false},
        TValidityCase{"float_comma_locale", ekFloat, 1, 2, 0, QString("1,5"), true, &Comma},
        TValidityCase{"float_full_stop_under_comma_locale", ekFloat, 0, 0, 0, QString("1.5"), false, &Comma},
        TValidityCase{"int_comma_fraction", ekInteger, 0, 20, 0, QString("20,6"), false, &Comma},
        TValidityCase{"text_within_length", ekText, 0, 0, 5, QString("12345"), true},
        TValidityCase{"text_too_long", ekText, 0, 0, 5, QString("123456"), false},
        TValidityCase{"text_no_limit", ekText, 0, 0, 0, QString(500, 'x'), true},
        TValidityCase{"text_negative_limit", ekText, 0, 0, -1, QString(500, 'x'), true},
        TValidityCase{"text_number_candidate", ekText, 0, 0, 2, 123, false}),
    [](const ::testing::TestParamInfo<TValidityCase> &info) { return std::string(info.param.name); });

// Writing an out-of-range value keeps the old one, and a valid write updates the box text; neither
// raises a callback.
TEST_F(EditExMPTest, WritingValueChecksButRaisesNothing)
{
    MakeScrollLines();
    c.setValue(25);
    EXPECT_EQ(c.Value(), QVariant(2));
    c.setValue(7);
    EXPECT_EQ(c.Value(), QVariant(7));
    EXPECT_EQ(c.EDit()->text(), "7");
    EXPECT_TRUE(events.isEmpty());
}

// One commit in the scroll-lines box: the typed text, the expected events, the resulting value
// with its type, the box text, and the history size afterwards.
struct TCommitCase
{
    const char *name;
    const char *typed;
    const char *events;
    QVariant value;
    const char *shown;
    int historyAdded;
};

class EditExMPCommitTest : public EditExMPTest, public ::testing::WithParamInterface<TCommitCase>
{
};

TEST_P(EditExMPCommitTest, CommitInScrollLinesBox)
{
    const TCommitCase &t = GetParam();
    MakeScrollLines();
    Commit(t.typed);
    EXPECT_EQ(Events(), t.events);
    EXPECT_EQ(c.Value(), t.value);
    // The type matters: a typed "15" must be stored as an int, not as the typed string.
    EXPECT_EQ(c.Value().typeId(), t.value.typeId());
    EXPECT_EQ(c.EDit()->text(), t.shown);
    EXPECT_EQ(c.HistoryList().size(), t.historyAdded);
    // Whichever callback fired must report the control itself as sender.
    if (!events.isEmpty())
        EXPECT_EQ(sender, &c);
}

// In these cases only a commit raising changed adds to the history, even when the value is
// unchanged. Out-of-range and non-numeric text is refused silently, and the box goes back to the
// held 2. "20.4" rounds to 20, which is in range, yet raises incorrect with the old value 2 and
// keeps it; "20.6" rounds to 21 and is silent. The blanks around "3" are trimmed.
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, EditExMPCommitTest,
    ::testing::Values(TCommitCase{"valid", "15", "changed(15)", 15, "15", 1},
                      TCommitCase{"unchanged_still_commits", "2", "changed(2)", 2, "2", 1},
                      TCommitCase{"above_limit_silent", "25", "", 2, "2", 0},
                      TCommitCase{"fraction_rounding_into_range", "20.4", "incorrect(2)", 2, "2", 0},
                      TCommitCase{"fraction_rounding_out_of_range", "20.6", "", 2, "2", 0},
                      TCommitCase{"not_a_number", "x", "", 2, "2", 0},
                      TCommitCase{"blanks_around", " 3 ", "changed(3)", 3, "3", 1}),
    [](const ::testing::TestParamInfo<TCommitCase> &info) { return std::string(info.param.name); });

// Return commits 5, and EditExit commits the same 5 again, so both raise changed and the history
// holds 5 twice; OnExit fires once, with the control as sender.
TEST_F(EditExMPTest, EnterCommitsAndLeavingCommitsAgain)
{
    MakeScrollLines();
    int exits = 0;
    c.setOnExit([&](QObject *s) {
        EXPECT_EQ(s, &c);
        ++exits;
    });
    c.EDit()->setText("5");
    QTest::keyClick(c.EDit(), Qt::Key_Return);
    EXPECT_EQ(c.Value(), QVariant(5));
    c.EditExit();
    EXPECT_EQ(Events(), "changed(5) changed(5)");
    EXPECT_EQ(c.HistoryList(), QStringList({"5", "5"})) << "no duplicate check";
    EXPECT_EQ(exits, 1);
}

// Uses a shown, active window because focus events need one. Focusing the control moves the focus
// into its box and runs OnEnter once, with the control as sender; moving the focus to the other
// box commits the typed 9.
TEST_F(EditExMPTest, FocusInRunsOnEnterAndFocusOutCommits)
{
    QWidget window;
    auto *owned = new TEditExMP(&window);
    auto *other = new QLineEdit(&window);
    other->move(0, 40);
    int enters = 0;
    QObject *enterSender = nullptr;
    QList<QVariant> changes;
    owned->setOnEnter([&](QObject *s) {
        enterSender = s;
        ++enters;
    });
    owned->setOnValueChanged([&](TEditExMP *, const QVariant &v) { changes.append(v); });
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    owned->setFocus();
    QTRY_VERIFY(owned->EDit()->hasFocus());
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(enterSender, owned);
    owned->EDit()->setText("9");
    other->setFocus();
    QTRY_VERIFY(other->hasFocus());
    EXPECT_EQ(changes, QList<QVariant>({9}));
}

// A handler that throws is caught inside the commit: the control then raises incorrect with the
// same value, adds nothing to the history and leaves the typed text in the box.
TEST_F(EditExMPTest, FailureInsideACommitRaisesIncorrectValue)
{
    MakeScrollLines();
    c.setOnValueChanged([this](TEditExMP *, const QVariant &v) {
        events.append({"changed", v});
        throw std::runtime_error("handler failed");
    });
    Commit("8");
    EXPECT_EQ(Events(), "changed(8) incorrect(8)");
    EXPECT_TRUE(c.HistoryList().isEmpty()) << "the failure stops the history update";
    EXPECT_EQ(c.EDit()->text(), "8");
}

// A step past either limit is refused with incorrect, carrying the held value 20 or 0, and leaves
// that value; a step inside the range moves the value and the box text together, as 20 to 19
// shows.
TEST_F(EditExMPTest, SpinAtTheLimits)
{
    MakeScrollLines();
    c.setValue(20);
    c.SpinUpClick();
    EXPECT_EQ(Events(), "incorrect(20)");
    EXPECT_EQ(c.Value(), QVariant(20));
    c.SpinDownClick();
    EXPECT_EQ(c.Value(), QVariant(19));
    EXPECT_EQ(c.EDit()->text(), "19");
    c.setValue(0);
    events.clear();
    c.SpinDownClick();
    EXPECT_EQ(Events(), "incorrect(0)");
    EXPECT_TRUE(c.HistoryList().isEmpty()) << "spinning never touches the history";
}

// Spinning adds the step to Value(), not to the box text: the box shows 10, but the held 2 steps
// to 3. When the step is refused at 20, the typed 10 stays in the box.
TEST_F(EditExMPTest, SpinStartsFromTheValueNotTheTypedText)
{
    MakeScrollLines();
    c.EDit()->setText("10");
    c.SpinUpClick();
    EXPECT_EQ(c.Value(), QVariant(3));
    EXPECT_EQ(c.EDit()->text(), "3");
    c.setValue(20);
    c.EDit()->setText("10");
    c.SpinUpClick();
    EXPECT_EQ(c.EDit()->text(), "10") << "a refused step leaves the typed text";
}

// A step given as text works: 1 + 5 = 6. At the largest int a step up is refused with incorrect
// instead of wrapping. Floats step too, 1.5 + 0.25 = 1.75, while ekText ignores the spin and
// raises nothing.
TEST_F(EditExMPTest, SpinStepsAndKinds)
{
    c.setStepValue(QString("5"));
    c.SpinUpClick();
    EXPECT_EQ(c.Value(), QVariant(6));
    c.setValue(std::numeric_limits<int>::max());
    events.clear();
    c.SpinUpClick();
    EXPECT_EQ(Events(), QString("incorrect(%1)").arg(std::numeric_limits<int>::max())) << "no wrap-around";

    c.setKind(ekFloat);
    c.setValue(QString("1.5"));
    c.setStepValue(0.25);
    c.SpinUpClick();
    EXPECT_DOUBLE_EQ(c.Value().toDouble(), 1.75);
    EXPECT_EQ(c.EDit()->text(), "1.75");

    c.setKind(ekText);
    events.clear();
    c.SpinUpClick();
    EXPECT_TRUE(events.isEmpty());
}

// Twenty entries fill the default limit, so committing 7 drops the oldest, 100, and appends 7 at
// the end. Lowering the limit to 3 trims from the front on the next commit, leaving 119, 7, 8.
// With HistoryAutoAdd off a commit adds nothing. The menu lists the entries in list order, oldest
// first.
TEST_F(EditExMPTest, HistoryIsBoundedOldestFirst)
{
    QStringList twenty;
    for (int i = 0; i < 20; ++i)
        twenty << QString::number(100 + i);
    c.setHistoryList(twenty);
    Commit("7");
    QStringList expected = twenty.mid(1);
    expected << "7";
    EXPECT_EQ(c.HistoryList(), expected);

    c.setMaxHistoryItems(3);
    Commit("8");
    EXPECT_EQ(c.HistoryList(), QStringList({"119", "7", "8"})) << "trimmed to make room";

    c.setHistoryAutoAdd(false);
    Commit("9");
    EXPECT_EQ(c.HistoryList().size(), 3);

    c.ShowHistoryMenu();
    QStringList menu;
    for (QAction *a : c.HistoryMenu()->actions())
        menu << a->text();
    c.HistoryMenu()->hide();
    EXPECT_EQ(menu, QStringList({"119", "7", "8"}));
}

// With room for none, a commit still raises changed but leaves the history empty, dropping the
// entry that was there before.
TEST_F(EditExMPTest, HistoryWithNoRoomKeepsNothing)
{
    c.setHistoryList({"1"});
    c.setMaxHistoryItems(0);
    Commit("4");
    EXPECT_EQ(Events(), "changed(4)");
    EXPECT_TRUE(c.HistoryList().isEmpty());
}

// The menu item doubles the '&' so that Qt shows it rather than reading it as a shortcut mark;
// triggering the item commits the entry's own text, "R&D".
TEST_F(EditExMPTest, HistoryMenuShowsAmpersandsAsTheyAre)
{
    c.setKind(ekText);
    c.setHistoryList({"R&D"});
    c.ShowHistoryMenu();
    QAction *item = c.HistoryMenu()->actions().value(0);
    c.HistoryMenu()->hide();
    ASSERT_TRUE(item);
    EXPECT_EQ(item->text(), "R&&D");
    item->trigger();
    EXPECT_EQ(c.Value(), QVariant(QString("R&D")));
}

// Triggering item 4 commits 4 and raises changed, but the pick leaves the history size at 7.
TEST_F(EditExMPTest, HistoryPickIsTakenButNotAddedAgain)
{
    MakeScrollLines();
    c.setHistoryList({"0", "1", "2", "3", "4", "5", "6"});
    c.ShowHistoryMenu();
    const QList<QAction *> items = c.HistoryMenu()->actions();
    c.HistoryMenu()->hide();
    ASSERT_EQ(items.size(), 7);
    items[4]->trigger();
    EXPECT_EQ(c.Value(), QVariant(4));
    EXPECT_EQ(c.EDit()->text(), "4");
    EXPECT_EQ(Events(), "changed(4)");
    EXPECT_EQ(c.HistoryList().size(), 7);

    // After the limits shrink, an entry out of range recommits the old value, still without adding it.
    c.setMaxValue(5);
    events.clear();
    items[6]->trigger();
    EXPECT_EQ(c.Value(), QVariant(4));
    EXPECT_EQ(Events(), "changed(4)");
    EXPECT_EQ(c.HistoryList().size(), 7);

    Commit("3");
    EXPECT_EQ(c.HistoryList().size(), 8) << "typed commits add again after a pick";
}

// Text typed key by key into a freshly cleared box of the given kind and locale, and what the box
// keeps of it.
struct TKeyCase
{
    const char *name;
    TEditExMPKind kind;
    const char *typed;
    const char *result;
    const QLocale *locale;
};

class EditExMPKeyTest : public EditExMPTest, public ::testing::WithParamInterface<TKeyCase>
{
};

TEST_P(EditExMPKeyTest, KeyFilter)
{
    const TKeyCase &t = GetParam();
    QLocale::setDefault(*t.locale);
    c.setKind(t.kind);
    c.EDit()->clear();
    QTest::keyClicks(c.EDit(), t.typed);
    EXPECT_EQ(c.EDit()->text(), t.result) << t.name;
}

// Integers keep digits, '-' and '+', dropping letters, blanks, '.' and ','. Floats also keep the
// locale's decimal separator and only that one, so '.' survives under FullStop and ',' under
// Comma; 'e' is refused. ekText keeps everything.
INSTANTIATE_TEST_SUITE_P(
    ByKind, EditExMPKeyTest,
    ::testing::Values(TKeyCase{"integer", ekInteger, "1a.2,-+ x3", "12-+3", &FullStop},
                      TKeyCase{"float_full_stop", ekFloat, "1a.2,-+e3", "1.2-+3", &FullStop},
                      TKeyCase{"float_comma", ekFloat, "1a.2,-+e3", "12,-+3", &Comma},
                      TKeyCase{"text_anything", ekText, "a.b,c d", "a.b,c d", &FullStop}),
    [](const ::testing::TestParamInfo<TKeyCase> &info) { return std::string(info.param.name); });

// Backspace passes the key filter for the default integer kind and removes the last digit.
TEST_F(EditExMPTest, BackspaceAlwaysWorks)
{
    c.EDit()->setText("12");
    c.EDit()->end(false);
    QTest::keyClick(c.EDit(), Qt::Key_Backspace);
    EXPECT_EQ(c.EDit()->text(), "1");
}

// A MaxLength of 5 stops typing at five characters; after a backspace there is room for one more,
// so "xy" adds only x. A longer text committed directly is refused silently, which puts the held
// "abcdx" back in the box, so the only event is the earlier commit.
TEST_F(EditExMPTest, TextLengthIsCappedWhileTypingAndOnCommit)
{
    c.setKind(ekText);
    c.setMaxLength(5);
    c.setValue(QString("ab"));
    c.EDit()->clear();
    QTest::keyClicks(c.EDit(), "abcdefg");
    EXPECT_EQ(c.EDit()->text(), "abcde");
    QTest::keyClick(c.EDit(), Qt::Key_Backspace);
    EXPECT_EQ(c.EDit()->text(), "abcd");
    QTest::keyClicks(c.EDit(), "xy");
    EXPECT_EQ(c.EDit()->text(), "abcdx");
    c.CommitText();
    EXPECT_EQ(c.Value(), QVariant(QString("abcdx")));

    Commit("abcdef"); // pasted
    EXPECT_EQ(c.Value(), QVariant(QString("abcdx")));
    EXPECT_EQ(c.EDit()->text(), "abcdx");
    EXPECT_EQ(Events(), "changed(abcdx)");
}

// FloatFormat is a printf-style pattern applied when a value is written: "%.2f" turns 1.5 into
// 1.50, and "%6.1f%% done" pads it to six places before a literal %. A typed commit stores the
// typed text as a QString. Under Comma the separator follows the locale: committing "2,5" stores
// "2,5", yet the box shows it formatted as "2,50", and an empty format still writes 0,75 with the
// comma.
TEST_F(EditExMPTest, FloatFormatFollowsTheLocale)
{
    c.setKind(ekFloat);
    c.setFloatFormat("%.2f");
    c.setValue(1.5);
    EXPECT_EQ(c.EDit()->text(), "1.50");
    Commit("1.25");
    EXPECT_EQ(c.Value(), QVariant(QString("1.25"))) << "a typed commit holds the text";
    EXPECT_EQ(c.EDit()->text(), "1.25");
    c.setFloatFormat("%6.1f%% done");
    c.setValue(1.5);
    EXPECT_EQ(c.EDit()->text(), "   1.5% done");

    QLocale::setDefault(Comma);
    c.setFloatFormat("%.2f");
    c.setValue(1.5);
    EXPECT_EQ(c.EDit()->text(), "1,50");
    Commit("2,5");
    EXPECT_EQ(c.Value(), QVariant(QString("2,5")));
    EXPECT_EQ(c.EDit()->text(), "2,50");
    c.setFloatFormat("");
    c.setValue(0.75);
    EXPECT_EQ(c.EDit()->text(), "0,75");
}

namespace {

// ---------------------------------------------------------------------------------------------------------------
// Shortcuts and pastes in the box

// A key with Ctrl as the platform sends it (Ctrl+A carries the text "\x01"), or as QTest does (the letter).
void CtrlKey(QWidget *box, Qt::Key key, bool asThePlatform)
{
    // QTest's route: the letter key with the Ctrl modifier and no control character.
    if (!asThePlatform) {
        QTest::keyClick(box, key, Qt::ControlModifier);
        return;
    }
    // The platform's text is the control character key - Key_A + 1, so Ctrl+A carries 1 and Ctrl+V
    // carries 22.
    const QString text(QChar(char16_t(key - Qt::Key_A + 1)));
    QKeyEvent press(QEvent::KeyPress, key, Qt::ControlModifier, text);
    QCoreApplication::sendEvent(box, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::ControlModifier, text);
    QCoreApplication::sendEvent(box, &release);
}

// Each shortcut is tried both ways, since the box must act on the key whether or not the event
// carries the control character. Select all, copy, cut, undo, paste over the selection and undo
// must all work in the integer box, and none may commit: the value stays 2 with no events.
TEST_F(EditExMPTest, SelectAllCopyCutPasteAndUndoReachTheScrollLinesBox)
{
    MakeScrollLines();
    QLineEdit *box = c.EDit();
    QClipboard *clipboard = QGuiApplication::clipboard();
    for (bool asThePlatform : {true, false}) {
        SCOPED_TRACE(asThePlatform ? "keys as the platform sends them" : "keys as QTest sends them");
        box->setText("12");
        box->end(false);
        clipboard->setText("x");
        CtrlKey(box, Qt::Key_A, asThePlatform);
        EXPECT_EQ(box->selectedText(), "12");
        CtrlKey(box, Qt::Key_C, asThePlatform);
        EXPECT_EQ(clipboard->text(), "12");
        CtrlKey(box, Qt::Key_X, asThePlatform);
        EXPECT_EQ(box->text(), "");
        EXPECT_EQ(clipboard->text(), "12");
        CtrlKey(box, Qt::Key_Z, asThePlatform);
        EXPECT_EQ(box->text(), "12");
        clipboard->setText("7");
        CtrlKey(box, Qt::Key_A, asThePlatform);
        CtrlKey(box, Qt::Key_V, asThePlatform);
        EXPECT_EQ(box->text(), "7");
        CtrlKey(box, Qt::Key_Z, asThePlatform);
        EXPECT_EQ(box->text(), "12");
    }
    EXPECT_EQ(c.Value(), QVariant(2)) << "no shortcut commits";
    EXPECT_EQ(Events(), "");
}

// One paste: the box's kind, its length cap, its starting text, whether it is all selected, the
// clipboard text and the expected box text.
struct TPasteCase
{
    const char *name;
    TEditExMPKind kind;
    int maxLength;
    const char *box;
    bool selectAll; // else the cursor stands at the end
    const char *clipboard;
    const char *result;
};

// Prints a paste case by its name in gtest messages.
void PrintTo(const TPasteCase &c, std::ostream *os)
{
    *os << c.name;
}

class EditExMPPasteTest : public EditExMPTest, public ::testing::WithParamInterface<TPasteCase>
{
};

// The box's own menu, opened as a right click does, with its Paste entry chosen.
void PasteFromTheBoxMenu(QLineEdit *box)
{
    // A context menu event made as by the mouse at (2, 2); the box's standard menu is expected to
    // be the active popup once the event returns.
    QContextMenuEvent open(QContextMenuEvent::Mouse, QPoint(2, 2), box->mapToGlobal(QPoint(2, 2)));
    QCoreApplication::sendEvent(box, &open);
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr) << "no menu opened";
    QAction *paste = nullptr;
    // Looks for the entry whose text starts with "&Paste"; if several match, the last one is used.
    for (QAction *a : menu->actions())
        if (a->text().startsWith("&Paste"))
            paste = a;
    ASSERT_NE(paste, nullptr);
    paste->trigger();
    // Closes the menu so that the next route starts with no popup open.
    menu->close();
}

// Each case runs through three paste routes, resetting the box, the cursor or selection and the
// clipboard each time, and all three must give the same text.
TEST_P(EditExMPPasteTest, APasteIsTakenWholeWhenTypingWouldTakeEveryCharacterAndElseRefused)
{
    const TPasteCase &t = GetParam();
    const struct
    {
        const char *name;
        std::function<void(QLineEdit *)> paste;
    } routes[] = {
        {"Ctrl+V", [](QLineEdit *box) { CtrlKey(box, Qt::Key_V, true); }},
        {"Shift+Insert", [](QLineEdit *box) { QTest::keyClick(box, Qt::Key_Insert, Qt::ShiftModifier); }},
        {"the box's menu", [](QLineEdit *box) { PasteFromTheBoxMenu(box); }},
    };
    c.setKind(t.kind);
    c.setMaxLength(t.maxLength);
    for (const auto &route : routes) {
        SCOPED_TRACE(route.name);
        c.EDit()->setText(t.box);
        if (t.selectAll)
            c.EDit()->selectAll();
        else
            c.EDit()->end(false);
        QGuiApplication::clipboard()->setText(QString::fromLatin1(t.clipboard));
        route.paste(c.EDit());
        EXPECT_EQ(c.EDit()->text(), t.result);
    }
}

// A paste is taken whole or not at all. Digits and a sign replace the selection or go in at the
// cursor (2 then 0 gives 20). A single character that typing would refuse, whether a letter, '.',
// a blank or a line break, leaves "2" untouched. Floats accept '.' but refuse an exponent. For
// text, "ab" plus "cde" fits the cap of 5, one more character is refused, and a whole selection of
// four may be replaced by five.
INSTANTIATE_TEST_SUITE_P(
    ByKind, EditExMPPasteTest,
    ::testing::Values(TPasteCase{"integer_digits_over_the_selection", ekInteger, 0, "2", true, "15", "15"},
                      TPasteCase{"integer_digits_at_the_cursor", ekInteger, 0, "2", false, "0", "20"},
                      TPasteCase{"integer_signs", ekInteger, 0, "2", true, "-3", "-3"},
                      TPasteCase{"integer_a_letter", ekInteger, 0, "2", true, "1a", "2"},
                      TPasteCase{"integer_a_decimal_point", ekInteger, 0, "2", true, "2.5", "2"},
                      TPasteCase{"integer_blanks", ekInteger, 0, "2", true, " 5 ", "2"},
                      TPasteCase{"integer_a_line_break", ekInteger, 0, "2", true, "1\n2", "2"},
                      TPasteCase{"float_decimal_point", ekFloat, 0, "2", true, "2.5", "2.5"},
                      TPasteCase{"float_exponent", ekFloat, 0, "2", true, "1e3", "2"},
                      TPasteCase{"text_within_the_length", ekText, 5, "ab", false, "cde", "abcde"},
                      TPasteCase{"text_past_the_length", ekText, 5, "ab", false, "cdef", "ab"},
                      TPasteCase{"text_over_the_whole_box", ekText, 5, "abcd", true, "vwxyz", "vwxyz"}),
    [](const ::testing::TestParamInfo<TPasteCase> &info) { return std::string(info.param.name); });

// Dragged text is accepted on entry only if every character would pass the key filter, so "1a" and
// "0.5" are refused in the integer box.
TEST_F(EditExMPTest, TextDraggedInIsTakenOnlyWhenTypingWouldTakeIt)
{
    MakeScrollLines();
    const struct
    {
        const char *dragged;
        bool taken;
    } cases[] = {{"7", true}, {"1a", false}, {"0.5", false}};
    for (const auto &t : cases) {
        SCOPED_TRACE(t.dragged);
        c.EDit()->setText("2");
        QMimeData mime;
        mime.setText(t.dragged);
        // The point lies near the right end, so a taken drop lands after the "2" and gives, say,
        // "27".
        const QPoint at(c.EDit()->width() - 2, 5);
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(c.EDit(), &enter);
        EXPECT_EQ(enter.isAccepted(), t.taken);
        // Dropped all the same, as a platform that ignores the refusal would.
        QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(c.EDit(), &drop);
        EXPECT_EQ(c.EDit()->text(), t.taken ? "2" + QString(t.dragged) : QString("2"));
    }
    // Neither entering nor dropping commits.
    EXPECT_EQ(Events(), "");
}

} // namespace
