#pragma once
// The item-state comment: the comment before a language file's root that stores which items are marked final or
// needs-better. Its format, its marker, how it is written and how it is read, in one place.
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TTranslateItem;

namespace ItemStateComment {

// What a comment must contain to be the state comment (searched case-sensitively anywhere in its text).
inline constexpr char Marker[] = "Glossmill - item states storage";
bool HoldsMarker(const char *CommentUtf8);
bool HoldsMarker(const QString &Comment);

// The item's entry: its identifier, "=", its state number and ";" for an item marked final or needs-better (quoted
// where the identifier would not read back from a plain entry), else empty.
QString Entry(const TTranslateItem &Item);
// The comment's text: the marker, ";", the entries in item order and CR LF; empty when no item has an entry.
QString Text(const std::vector<std::unique_ptr<TTranslateItem>> &Items);

// The entries of a comment's text, as the reader splits them: the text from the marker's end on, line ends removed,
// split at ";" and blanks, quoted entries unquoted.
QStringList ReadEntries(const QString &Comment);
// The identifier an entry names (the text before its first "="; empty without one).
QString EntryName(const QString &Entry);

} // namespace ItemStateComment
