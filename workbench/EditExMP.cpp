/*
 * Implements a one-value entry control: a line edit, a pair of repeating spin arrows and a history
 * button, plus locale-aware conversions between variant values and text. The value lives in
 * FValue, and UpdateText redraws the box from it. Typed text reaches FValue only through
 * CommitText, which runs on Return, on the focus leaving the box and on picking a history entry,
 * and which checks the text with IsValidValue against the kind, the bounds and the maximum length.
 * A filter on the line edit admits keys, pastes, middle-button pastes and drops only when every
 * character would pass CharPasses. Callbacks report values taken, texts that fail to convert and
 * refused steps.
 */
#include "EditExMP.h"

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
#include <QMouseEvent>
#include <QToolButton>
#include <cmath>
#include <limits>
#include <stdexcept>

// Kept outside the anonymous namespace because Q_INIT_RESOURCE cannot be used inside a namespace.
static void InitWorkbenchResources()
{
    // The workbench is a static library: its pictures are registered on first use.
    static const bool done = [] {
        Q_INIT_RESOURCE(resources);
        return true;
    }();
    (void)done;
}

namespace {

// Pixel widths. The arrows sit at x 28 and the undocked history button at 28 + 14 = 42.
constexpr int EditWidth = 28;
constexpr int SpinWidth = 14;
constexpr int HistoryWidth = 16;

QLocale UserLocale()
{
    QLocale locale;
    // Numbers print without grouping, and a grouped text such as "1,234" in an English locale is
    // refused rather than read as 1234.
    locale.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    return locale;
}

bool IsIntegerType(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

bool InInt32(double d)
{
    // Both int32 limits are exact in a double, so the comparison is exact at the edges.
    return d >= std::numeric_limits<qint32>::min() && d <= std::numeric_limits<qint32>::max();
}

// The number in a printf float conversion, written with the user's decimal separator.
QString FormatOneFloat(const QString &spec, double value)
{
    QString s = QString::asprintf(spec.toLatin1().constData(), value);
    const QString point = UserLocale().decimalPoint();
    // For example, "%.2f" with 3.5 prints "3.50", which a comma-decimal locale shows as "3,50".
    if (point != QLatin1String("."))
        s.replace(u'.', point);
    return s;
}

// `format` with its first floating-point conversion (e, f, g) filled with `value`; "%%" gives "%".
QString FormatFloat(const QString &format, double value)
{
    QString out;
    bool used = false;
    // Trace for "%5.1f %%" with 2.5: the flags "5.1" are skipped to 'f', "%5.1f" gives "  2.5",
    // the space is copied and "%%" gives "%", making "  2.5 %".
    for (qsizetype i = 0; i < format.size(); ++i) {
        if (format[i] != u'%') {
            out += format[i];
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == u'%') {
            out += u'%';
            ++i;
            continue;
        }
        qsizetype j = i + 1;
        while (j < format.size() && QStringLiteral("-+ #0123456789.").contains(format[j]))
            ++j;
        // Only the first float conversion is filled. A later one, or a "%d", copies its '%' here
        // and the loop then copies the characters after it, so the text stays literal.
        if (j < format.size() && !used && QStringLiteral("eEfFgG").contains(format[j])) {
            out += FormatOneFloat(format.mid(i, j - i + 1), value);
            used = true;
            i = j;
        } else {
            out += format[i]; // not a conversion this control fills
        }
    }
    return out;
}

} // namespace

namespace EditExMPConvert {

// Strings are parsed in the user's locale after trimming, for example "1,5" in a comma locale
// gives 1.5. Other valid variants convert through QVariant, and an invalid variant, NaN or
// infinity gives false, leaving *out untouched.
bool ToDouble(const QVariant &v, double *out)
{
    bool ok = false;
    double d = 0;
    if (v.typeId() == QMetaType::QString)
        d = UserLocale().toDouble(v.toString().trimmed(), &ok);
    else if (v.isValid())
        d = v.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return false;
    *out = d;
    return true;
}

bool ToInteger(const QVariant &v, int *out)
{
    // Integer types are range-checked in 64 bits, so a qlonglong of 2^31 is refused rather than
    // wrapped.
    if (IsIntegerType(v)) {
        bool ok = false;
        const qlonglong n = v.toLongLong(&ok);
        if (!ok || n < std::numeric_limits<qint32>::min() || n > std::numeric_limits<qint32>::max())
            return false;
        *out = static_cast<int>(n);
        return true;
    }
    double d = 0;
    if (!ToDouble(v, &d))
        return false;
    d = std::nearbyint(d); // halves to the even neighbour
    if (!InInt32(d))
        return false;
    *out = static_cast<int>(d);
    return true;
}

QString ToText(const QVariant &v)
{
    if (v.typeId() == QMetaType::QString)
        return v.toString();
    if (IsIntegerType(v))
        return QString::number(v.toLongLong());
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
        return UserLocale().toString(v.toDouble(), 'g', 15);
    return v.toString();
}

} // namespace EditExMPConvert

using namespace EditExMPConvert;

TSpinButton::TSpinButton(QWidget *parent)
    : QWidget(parent)
    , FUp(new QToolButton(this))
    , FDown(new QToolButton(this))
{
    // The arrows never take the focus, so clicking them leaves the focus in the edit box and
    // triggers no exit commit.
    const auto setUp = [](QToolButton *b, Qt::ArrowType arrow, const char *name) {
        b->setObjectName(QLatin1String(name));
        b->setArrowType(arrow);
        b->setAutoRepeat(true);
        b->setAutoRepeatDelay(400);
        b->setAutoRepeatInterval(100);
        b->setFocusPolicy(Qt::NoFocus);
    };
    setUp(FUp, Qt::UpArrow, "SPButtonUp");
    setUp(FDown, Qt::DownArrow, "SPButtonDown");
    setFocusPolicy(Qt::NoFocus);
    connect(FUp, &QToolButton::clicked, this, &TSpinButton::UpClick);
    connect(FDown, &QToolButton::clicked, this, &TSpinButton::DownClick);
}

void TSpinButton::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // An odd height gives the extra pixel to the down arrow: at 21, up is 10 high and down is 11.
    const int half = height() / 2;
    FUp->setGeometry(0, 0, width(), half);
    FDown->setGeometry(0, half, width(), height() - half);
}

TEditExMP::TEditExMP(QWidget *owner)
    : QWidget(owner)
{
    InitWorkbenchResources();
    HMenu = new QMenu(this);
    HMenu->setObjectName(QStringLiteral("HMenu"));
    resize(58, 21);

    ED = new QLineEdit(this);
    ED->setObjectName(QStringLiteral("ED"));
    // The filter vets what reaches the box, and being the focus proxy sends focus given to the
    // control into the box.
    ED->installEventFilter(this);
    setFocusProxy(ED);
    // Application-wide focus moves drive OnEnter and the commit on leaving; the destructor cuts
    // this connection.
    connect(qApp, &QApplication::focusChanged, this, &TEditExMP::FocusChanged);

    SPButton = new TSpinButton(this);
    SPButton->setObjectName(QStringLiteral("SPButton"));
    connect(SPButton, &TSpinButton::DownClick, this, &TEditExMP::SpinDownClick);
    connect(SPButton, &TSpinButton::UpClick, this, &TEditExMP::SpinUpClick);

    SBHistory = new QToolButton(this);
    SBHistory->setObjectName(QStringLiteral("SBHistory"));
    SBHistory->setAutoRaise(true);
    SBHistory->setFocusPolicy(Qt::NoFocus);
    SBHistory->setGeometry(EditWidth + SpinWidth - 1, 0, HistoryWidth, 21);
    SBHistory->setIcon(QIcon(QPixmap(QStringLiteral(":/images/history.png"))));
    SBHistory->setIconSize(QSize(14, 16));
    connect(SBHistory, &QToolButton::clicked, this, &TEditExMP::ShowHistoryMenu);

    // The kind is set before the history, because WriteHistoryVisible docks the button only for
    // the text kind.
    WriteKind(ekInteger);
    WriteHistoryVisible(true);

    // Equal bounds mean no bounds in IsValidValue, so the default 0..0 lets any value through. The
    // starting value of 1 is shown as "1".
    FMaxValue = 0;
    FMinValue = 0;
    FValue = 1;
    FMAxLength = 0;
    FStepVAlue = 1;
    UpdateText();

    FMaxHistoryItems = 20;
    FHistoryAutoAdd = true;
    // Taken from the box's palette so that WriteColor skips a write of the colour already shown.
    FColor = ED->palette().color(QPalette::Base);
    StopAddValueToHistory = false;
}

TEditExMP::~TEditExMP()
{
    // The children go after this body; their focus moves must not reach a half-destroyed control.
    disconnect(qApp, nullptr, this, nullptr);
}

void TEditExMP::setParentFont(bool v)
{
    // An empty QFont resolves no property, so the control follows the parent's font again. Marking
    // every property of the current font resolved makes it the control's own, which ParentFont
    // reads back through WA_SetFont.
    if (v) {
        setFont(QFont());
    } else {
        QFont own = font();
        own.setResolveMask(QFont::AllPropertiesResolved);
        setFont(own);
    }
}

void TEditExMP::PlaceChildren()
{
    ED->setGeometry(0, 0, EditWidth, height());
    const int spin = SPButton->isHidden() ? 0 : SpinWidth;
    // The arrows keep their place even when hidden; only a docked history button closes the gap
    // they leave.
    SPButton->setGeometry(EditWidth, 0, SpinWidth, height());
    const int w = SBHistory->width();
    // Undocked, the button holds the right and bottom gaps measured when history visibility was
    // last written, so it follows the control's right edge through resizes.
    if (FHistoryDocked)
        SBHistory->setGeometry(EditWidth + spin, 0, w, height());
    else
        SBHistory->setGeometry(width() - FHistoryRightGap - w, SBHistory->y(), w,
                               height() - FHistoryBottomGap - SBHistory->y());
}

void TEditExMP::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    PlaceChildren();
}

void TEditExMP::WriteKind(TEditExMPKind v)
{
    FKind = v;
    // Only the text kind has no arrows. Changing the kind does not re-dock the button until the
    // history visibility is written again.
    SPButton->setVisible(v != ekText);
    if (FHistoryDocked)
        PlaceChildren();
}

void TEditExMP::WriteHistoryVisible(bool v)
{
    FHistoryVisible = v;
    const int w = v ? HistoryWidth : 0;
    SBHistory->setVisible(v);
    if (FKind == ekText) {
        // Docked follows the box and the arrows. Hiding the history makes the button 0 wide rather
        // than moving anything.
        FHistoryDocked = true;
        SBHistory->resize(w, height());
    } else {
        FHistoryDocked = false;
        // With the control at 58×21 and a 16-wide button at x 42, right() is 57, so both gaps come
        // out 0 and the button stays flush right.
        SBHistory->setGeometry(EditWidth + SpinWidth, SBHistory->y(), w, SBHistory->height());
        FHistoryRightGap = width() - SBHistory->geometry().right() - 1;
        FHistoryBottomGap = height() - SBHistory->geometry().bottom() - 1;
    }
    PlaceChildren();
}

void TEditExMP::WriteValue(const QVariant &v)
{
    // A value the bounds or length refuse is ignored, leaving both FValue and the box text as they
    // were.
    if (!IsValidValue(v))
        return;
    FValue = v;
    UpdateText();
}

void TEditExMP::WriteHistoryList(const QStringList &v)
{
    HList = v;
}

void TEditExMP::WriteColor(const QColor &v)
{
    if (v == FColor)
        return;
    FColor = v;
    QPalette p = ED->palette();
    p.setColor(QPalette::Base, v);
    ED->setPalette(p);
}

void TEditExMP::WriteEnabled(bool v)
{
    FEnabled = v;
    QWidget::setEnabled(v);
    ED->setEnabled(v);
    SPButton->setEnabled(v);
}

void TEditExMP::changeEvent(QEvent *event)
{
    // QWidget's own setter on the control counts as a write too. A disabled container changes the control's state
    // without being a write: taking it for one would disable the control for good.
    if (event->type() == QEvent::EnabledChange) {
        // WA_ForceDisabled is set only by a disable of the control itself, so it tells that from a
        // parent's change.
        const bool own = !testAttribute(Qt::WA_ForceDisabled);
        if (own != FEnabled) {
            FEnabled = own;
            ED->setEnabled(own);
            SPButton->setEnabled(own);
        }
    }
    QWidget::changeEvent(event);
}

void TEditExMP::UpdateText()
{
    double d = 0;
    // The printf format applies only to the float kind and only when the value reads as a number;
    // otherwise the value is shown as plain text.
    if (FKind == ekFloat && !FFloatFormat.isEmpty() && ToDouble(FValue, &d))
        ED->setText(FormatFloat(FFloatFormat, d));
    else
        ED->setText(ToText(FValue));
}

bool TEditExMP::IsValidValue(const QVariant &candidate) const
{
    double number = 0, lo = 0, hi = 0;
    switch (FKind) {
    case ekText:
        // A length of 0 or less means no limit.
        return FMAxLength <= 0 || ToText(candidate).size() <= FMAxLength;
    case ekFloat:
        if (!ToDouble(candidate, &number) || !ToDouble(FMinValue, &lo) || !ToDouble(FMaxValue, &hi))
            return false;
        // Bounds that are not numbers refuse every value, unless they are equal.
        return lo == hi || (lo <= number && number <= hi);
    case ekInteger: {
        if (!ToDouble(candidate, &number))
            return false;
        const bool loOk = ToDouble(FMinValue, &lo);
        const bool hiOk = ToDouble(FMaxValue, &hi);
        // Bounds compare as numbers when both convert, else as text, so two invalid bounds ("" and
        // "") also mean no limit.
        if (loOk && hiOk ? lo == hi : ToText(FMinValue) == ToText(FMaxValue))
            return true;
        if (!loOk || !hiOk)
            return false;
        // The value is checked as it will be rounded, so 2.6 against a maximum of 2 becomes 3 and
        // is refused.
        const double rounded = std::nearbyint(number);
        return lo <= rounded && rounded <= hi;
    }
    }
    return false;
}

void TEditExMP::CommitText()
{
    bool failed = false;
    try {
        const QString text = ED->text();
        // Text refused here only resets the box to the old value through UpdateText below, with no
        // callback.
        if (IsValidValue(text)) {
            if (FKind == ekInteger) {
                bool ok = false;
                // A text like "2.4" passes IsValidValue by rounding but fails toInt. The throw
                // turns that into OnIncorectValue with the old value.
                const int whole = UserLocale().toInt(text.trimmed(), &ok);
                if (!ok)
                    throw std::invalid_argument("not a whole number");
                FValue = whole;
            } else {
                // Other kinds store the text itself, so FValue then holds a string, not a number.
                FValue = text;
            }
            if (FOnValueChanged)
                FOnValueChanged(this, FValue);
            if (!StopAddValueToHistory && FHistoryAutoAdd) {
                // Oldest entries go first. With 20 entries and a maximum of 20, one is dropped and
                // one appended. A maximum of 0 or less empties the list and adds nothing, and
                // repeats are appended again.
                while (HList.size() >= FMaxHistoryItems && !HList.isEmpty())
                    HList.removeFirst();
                if (FMaxHistoryItems > 0)
                    HList.append(text);
            }
        }
    } catch (...) {
        failed = true;
    }
    if (failed && FOnIncorectValue)
        FOnIncorectValue(this, FValue);
    // The box is redrawn from FValue in every case, so " 7 " shows as "7" and refused text is
    // replaced.
    UpdateText();
}

void TEditExMP::EditExit()
{
    CommitText();
    if (FOnExit)
        FOnExit(this);
}

bool TEditExMP::EditKeyPress(QChar key)
{
    // 13 is the carriage return that Return and Enter are mapped to.
    if (key.unicode() == 13) {
        CommitText();
        return true;
    }
    return CharPasses(key, ED->text().size());
}

bool TEditExMP::CharPasses(QChar key, qsizetype length) const
{
    const ushort c = key.unicode();
    // 8 is backspace, which every kind lets through.
    const bool digitOrSign = (c >= '0' && c <= '9') || c == '-' || c == '+' || c == 8;
    switch (FKind) {
    case ekFloat:
        return digitOrSign || QString(key) == UserLocale().decimalPoint();
    case ekInteger:
        return digitOrSign;
    case ekText:
        // The current length is counted before the character, so at a maximum of 5 a sixth
        // character is dropped.
        return c == 8 || FMAxLength <= 0 || length < FMAxLength;
    }
    return true;
}

bool TEditExMP::TakesAsTyped(const QString &text, bool overSelection) const
{
    qsizetype length = ED->text().size();
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A control character typed would be a key of its own, never part of the text.
        if (text[i].unicode() < 32 || !CharPasses(text[i], length))
            return false;
        // The first character replaces the selection, which the length rule does not count before it.
        if (i == 0 && overSelection)
            length -= ED->selectedText().size();
        ++length;
    }
    return true;
}

void TEditExMP::PasteAsTyped()
{
    if (TakesAsTyped(QGuiApplication::clipboard()->text(), true))
        ED->paste();
}

void TEditExMP::ShowEditMenu(const QPoint &globalPos)
{
    QMenu *menu = ED->createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The box's own Paste entry would take any text: it pastes through the filter instead.
    for (QAction *a : menu->actions())
        if (disconnect(a, SIGNAL(triggered()), ED, SLOT(paste())) ||
            disconnect(a, &QAction::triggered, ED, &QLineEdit::paste))
            connect(a, &QAction::triggered, this, &TEditExMP::PasteAsTyped);
    menu->popup(globalPos);
}

bool TEditExMP::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != ED)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        // Text comes in by a paste only whole, and only when typing it would.
        if (key->matches(QKeySequence::Paste)) {
            PasteAsTyped();
            return true;
        }
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            EditKeyPress(QChar(13));
            return false; // passed on, so a dialog's default button still fires
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Escape:
        case Qt::Key_Delete:
            return false; // keys for the window or the box, not typed characters
        default:
            break;
        }
        // Select all, copy, cut, undo and redo are the box's commands, not typed characters.
        if (key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))
            return false;
        const QString text = key->text();
        // Keys with no text (arrows, Home) or more than one character pass unchecked.
        if (text.size() != 1)
            return false;
        // Returning true swallows a character the filter refuses.
        return !EditKeyPress(text[0]);
    }
    case QEvent::ContextMenu:
        ShowEditMenu(static_cast<QContextMenuEvent *>(event)->globalPos());
        return true;
    case QEvent::MouseButtonRelease:
        // The middle button pastes the selection where the platform has one.
        return static_cast<QMouseEvent *>(event)->button() == Qt::MiddleButton &&
               QGuiApplication::clipboard()->supportsSelection() &&
               !TakesAsTyped(QGuiApplication::clipboard()->text(QClipboard::Selection), false);
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop: {
        // A drop lands at the mouse, past the selection; text moved inside the box adds no character. Text that
        // would be refused is refused from the moment it is dragged in, so that the mouse shows it.
        auto *drop = static_cast<QDropEvent *>(event);
        if (drop->source() == ED || TakesAsTyped(drop->mimeData()->text(), false))
            return false;
        // Ignoring and consuming the event keeps the box from accepting, so the drag cursor shows
        // a refusal.
        drop->ignore();
        return true;
    }
    default:
        return false;
    }
}

void TEditExMP::FocusChanged(QWidget *, QWidget *now)
{
    // Entering and leaving are moves of the focus between widgets: the program losing the focus, or a menu
    // popping up over the box, is neither.
    if (!now || (now->window()->windowType() == Qt::Popup))
        return;
    // FInside keeps enter and exit paired. Leaving runs EditExit, which commits whatever is typed.
    if (now == ED && !FInside) {
        FInside = true;
        if (FOnEnter)
            FOnEnter(this);
    } else if (now != ED && FInside) {
        FInside = false;
        EditExit();
    }
}

void TEditExMP::Spin(int sign)
{
    QVariant candidate;
    bool ok = false;
    if (FKind == ekFloat) {
        double step = 0, value = 0;
        ok = ToDouble(FStepVAlue, &step) && ToDouble(FValue, &value);
        // Arrows step from FValue, not from the box, so typed but uncommitted text is replaced,
        // and a step is never added to the history.
        candidate = value + sign * step;
    } else if (FKind == ekInteger) {
        int step = 0, value = 0;
        ok = ToInteger(FStepVAlue, &step) && ToInteger(FValue, &value);
        // The sum is taken in 64 bits. For example, 2147483647 plus a step of 1 gives 2147483648,
        // which is refused instead of wrapping.
        const qint64 sum = qint64(value) + sign * qint64(step);
        ok = ok && InInt32(double(sum));
        candidate = int(sum);
    } else {
        return;
    }
    if (ok && IsValidValue(candidate)) {
        FValue = candidate;
        UpdateText();
        if (FOnValueChanged)
            FOnValueChanged(this, FValue);
    } else if (FOnIncorectValue) {
        FOnIncorectValue(this, FValue);
    }
}

void TEditExMP::SpinUpClick()
{
    Spin(+1);
}

void TEditExMP::SpinDownClick()
{
    Spin(-1);
}

void TEditExMP::ShowHistoryMenu()
{
    // Rebuilt on every opening, so edits to HList since the last opening show up. The menu pops up
    // under the control.
    HMenu->clear();
    for (const QString &entry : std::as_const(HList)) {
        // "&&" keeps an ampersand in a path from turning into an accelerator.
        QAction *item = HMenu->addAction(QString(entry).replace(u'&', QLatin1String("&&")));
        item->setData(entry);
        connect(item, &QAction::triggered, this, [this, item] { HistoryItemClick(item); });
    }
    HMenu->popup(mapToGlobal(QPoint(0, height())));
}

void TEditExMP::HistoryItemClick(QAction *item)
{
    // The action's data holds the entry unescaped; its text, with "&&", is only a fallback.
    const QString caption = item->data().isValid() ? item->data().toString() : item->text();
    if (IsValidValue(caption))
        FValue = caption;
    UpdateText();
    // The guard clears the flag however CommitText returns, so later commits add to the history
    // again.
    struct TClearStop
    {
        bool &flag;
        ~TClearStop() { flag = false; }
    } clear{StopAddValueToHistory};
    StopAddValueToHistory = true;
    // The commit reads the box, which UpdateText just set from FValue. A refused entry therefore
    // recommits the old value.
    CommitText();
}
