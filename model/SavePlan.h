#pragma once
// What a save of a resource file writes, decided in one place: the state comment, the item each site takes and
// whether its value is written, the value as written (whitespace, escaping, markup or text), the strings left out, the
// namespace prefixes to declare, and the items that have no place. The tree writer (TreeWriter.cpp) and the splice
// writer (SpliceWriter.cpp) only lay the plan out, each in its own form; a fault of what is written is mended here.
#include "GlossmillXml.h"
#include "TTranslateItem.h"

#include <QHash>
#include <QString>

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class TTransResourceFileNode;

class TSavePlan
{
public:
    // Takes the file's items and the settings as they are now; a save makes one plan and lays it out once.
    explicit TSavePlan(TTransResourceFileNode &File);
    TSavePlan(const TSavePlan &) = delete;
    TSavePlan &operator=(const TSavePlan &) = delete;

    // The item-state comment's text: every comment before the root that holds the marker takes it, also an empty one.
    const std::string &StatesText() const { return FStates; }
    // Whether a comment with the text is added right before the root: no comment held the marker and there is a text.
    bool AddsStatesComment(bool MarkerFound) const { return !MarkerFound && !FStates.empty(); }
    // Whether the comments that saves of this file added since it was read stay: only while there is a text. A comment
    // the file held as read stays, emptied; one added would be an empty comment the file never had.
    bool KeepsAddedStatesComments() const { return !FStates.empty(); }

    // A site is an element that saving writes an item into (a values "string" with a "name", a menu "item" with an
    // "id"); the k-th site of an identifier in document order takes the file's k-th item of that identifier.
    // Occurrences counts the sites met so far. nullptr: no item belongs there, and the site stays as it stands.
    TTranslateItem *ItemAt(const QString &ID, QHash<QString, int> &Occurrences);

    struct TSiteWrite
    {
        bool LeftOut = false; // a values string marked do-not-translate: left out of the written file
        bool Write = false;   // Value goes into the site
        TItemText Value;      // the string's text with its whitespace as the setting has it, or the menu item's title
    };
    // The site of Item (menus: HasTitle, the element has a "title"); the item counts as stored once written.
    TSiteWrite AtSite(TTranslateItem &Item, bool HasTitle);
    // The content that a values string's Value is written as; Kind is how the item's text stood in its file, Default
    // the default's text (a theme attribute by name alone stays a reference only where that is the default's text
    // too), Known the namespaces that the file knows besides Android's (typed markup using a prefix that neither
    // binds is text).
    static TContent Content(const TItemText &Value, tContentKind Kind, const TItemText &Default = TItemText(),
                            const QHash<QString, QString> &Known = QHash<QString, QString>());
    // The characters a string's value is written as where it is plain text (TContent::Plain): its apostrophes escaped,
    // "&#0160;" as the writer's stand-in. Value itself where nothing changes, else Buffer's text.
    static const char *PlainText(const char *Value, std::string &Buffer);

    // After the last site: an item that changed and has no site fails the save ("has no place"), unless it has no
    // text to lose; the others count as stored.
    void Finish();
    // The save did not reach the file: every item this plan stored needs saving again.
    void Failed();
    bool StoredAny() const { return !FStored.empty(); }

    // Of the prefixes that the file's names use (in the order first used) and those it declares: the ones to declare
    // on the root, with the URIs the file's strings brought along or Android's own, in the order declared.
    std::vector<std::pair<std::string, std::string>> Declarations(const GlossmillXml::TPrefixUse &Use) const;

    // A site as a writer sees it for telling equal strings apart: its identifier group (its first site), its start
    // tag and its content as written; LeftOut as AtSite gave it. Every string equal to one left out (same group, tag
    // and content) is left out as well.
    struct TSiteText
    {
        int Group;
        std::string Tag, Content;
        bool LeftOut;
    };
    static void LeaveOutEqual(std::vector<TSiteText> &Sites);

private:
    void Store(TTranslateItem &Item);
    // A menu item's title as written: its translation, or, for an item left untranslated (tsDontTranslate or
    // tsBaseNotPresent with no text), the default's title as the default has it, so that the menu shows the default,
    // not a blank; either with its reference mark escaped where a value's would be (Content).
    QString Title(const TTranslateItem &Item) const;

    TTransResourceFileNode &FFile;
    std::string FStates;
    bool FKeep;   // KeepWhiteSpaces
    bool FValues; // a values file: contents are written and do-not-translate strings left out
    std::vector<TTranslateItem *> FStored;
};
