#include "ItemStateComment.h"

#include "TTranslateItem.h"

#include <cstring>

namespace ItemStateComment {

namespace {

const QString MarkerText = QString::fromLatin1(Marker);

// Whether an identifier would not read back from a plain entry: blanks and ";" end an entry, a leading quote starts
// a quoted one, and "--" cannot stand in a comment at all.
bool NeedsQuoting(const QString &ID)
{
    if (ID.startsWith(QLatin1Char('"')) || ID.contains(QLatin1String("--")))
        return true;
    for (const QChar c : ID)
        if (c.unicode() <= 32 || c == QLatin1Char(';'))
            return true;
    return false;
}

// The entry in double quotes (a quote inside doubled); "&" and the second "-" of a pair are written as "&amp;" and
// "&#45;", which the reader turns back inside quoted entries only, so plain entries read as they always did.
QString Quoted(const QString &Entry)
{
    QString out = QStringLiteral("\"");
    for (const QChar c : Entry) {
        if (c == QLatin1Char('"'))
            out += QStringLiteral("\"\"");
        else if (c == QLatin1Char('&'))
            out += QStringLiteral("&amp;");
        else if (c == QLatin1Char('-') && out.endsWith(QLatin1Char('-')))
            out += QStringLiteral("&#45;");
        else
            out += c;
    }
    return out + QLatin1Char('"');
}

bool Listed(const TTranslateItem &Item)
{
    return Item.FTranslateState == tsFinalTrnaslation || Item.FTranslateState == tsNeedBetter;
}

// The entries of the text after the marker, split as a delimited text with ";" and quoted entries.
QStringList Split(const QString &Text)
{
    QStringList entries;
    const qsizetype n = Text.size();
    auto blank = [&](qsizetype i) { return i < n && Text[i].unicode() >= 1 && Text[i].unicode() <= 32; };
    qsizetype i = 0;
    while (blank(i))
        ++i;
    while (i < n && Text[i].unicode() != 0) {
        QString entry;
        if (Text[i] == QLatin1Char('"')) {
            ++i;
            while (i < n) {
                if (Text[i] == QLatin1Char('"')) {
                    if (i + 1 < n && Text[i + 1] == QLatin1Char('"')) {
                        entry += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                if (Text[i] == QLatin1Char('&')) {
                    const QStringView rest = QStringView(Text).mid(i);
                    if (rest.startsWith(u"&#45;")) {
                        entry += QLatin1Char('-');
                        i += 5;
                        continue;
                    }
                    if (rest.startsWith(u"&amp;")) {
                        entry += QLatin1Char('&');
                        i += 5;
                        continue;
                    }
                }
                entry += Text[i++];
            }
        } else {
            const qsizetype start = i;
            while (i < n && Text[i].unicode() > 32 && Text[i] != QLatin1Char(';'))
                ++i;
            entry = Text.mid(start, i - start);
        }
        entries << entry;
        while (blank(i))
            ++i;
        if (i < n && Text[i] == QLatin1Char(';')) {
            if (i + 1 == n)
                entries << QString();
            do
                ++i;
            while (blank(i));
        }
    }
    return entries;
}

} // namespace

bool HoldsMarker(const char *CommentUtf8)
{
    return std::strstr(CommentUtf8, Marker) != nullptr;
}

bool HoldsMarker(const QString &Comment)
{
    return Comment.contains(MarkerText);
}

QString Entry(const TTranslateItem &Item)
{
    if (!Listed(Item))
        return QString();
    const QString entry = Item.ID + QLatin1Char('=') + QString::number(int(Item.FTranslateState));
    return (NeedsQuoting(Item.ID) ? Quoted(entry) : entry) + QLatin1Char(';');
}

QString Text(const std::vector<std::unique_ptr<TTranslateItem>> &Items)
{
    QString entries;
    for (const auto &item : Items)
        if (Listed(*item))
            entries += Entry(*item);
    if (entries.isEmpty())
        return QString();
    return MarkerText + QLatin1Char(';') + entries + QStringLiteral("\r\n");
}

QStringList ReadEntries(const QString &Comment)
{
    // Cut where the marker ends when it opens the comment, wherever it stands.
    QString rest = Comment.mid(MarkerText.size());
    rest.remove(QLatin1Char('\r'));
    rest.remove(QLatin1Char('\n'));
    return Split(rest);
}

QString EntryName(const QString &Entry)
{
    const qsizetype eq = Entry.indexOf(QLatin1Char('='));
    return eq < 0 ? QString() : Entry.left(eq);
}

} // namespace ItemStateComment
