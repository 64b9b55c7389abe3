#pragma once
// Opening a project's resource files, the one way the window, the benchmark, the fuzz targets and the tests all take:
// what the res folder holds, the default files, and each language's files opened on their defaults, in the order the
// window shows them. Nothing here shows anything: failures are reported to the caller, who decides.
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "Glossmill_LocaleConst.h"
#include "Glossmill_types.h"

class QTreeWidget;

using TResourceFileList = std::vector<std::unique_ptr<TTransResourceFileNode>>;

// One language of a project: its row of the locale table and the folders under res that hold its files.
struct TResLanguage
{
    int Row = -1;
    // Named as on disk; empty while the language has no folder of that type.
    QString ValuesFolder;
    QString MenuFolder;

    const TLocaleDesc &Locale() const { return LocaleTable(Row); }
    const QString &Folder(tResourceType Type) const { return Type == rtAndroid_menu ? MenuFolder : ValuesFolder; }
};

// What a project's res folder holds.
struct TResFolder
{
    QString Path;       // the res folder, ending with "/"
    QString ValuesFile; // the default values file, res/values/strings.xml; empty when there is none
    QStringList MenuFiles; // the default menu files, res/menu/*.xml, in the order of the listing
    // One per locale table row that a folder "values-…" or "menu-…" names, ascending by the row's values folder name
    // with a to z folded: the order of the project tree.
    std::vector<TResLanguage> Languages;

    // The paths of the XML files in the language's folder of the type, in the order of the listing; none without one.
    QStringList LanguageFiles(const TResLanguage &Language, tResourceType Type) const;
};

// Reads the res folder (a path ending with "/"); a missing folder holds nothing. Of several folders of one type that
// name the same row, the language's is the best spelled: the table's own name, then in other case (a project kept on a
// case-blind file system), then the form Glossmill makes, then in other case, then any other form Android reads as the
// row; the first of the listing among equals.
TResFolder ReadResFolder(const QString &ResFolder);

// The file name of a path: the text after its last "/".
QString ResFileName(const QString &Path);
// Whether a language file and a default file pair: their file names are equal with a to z folded.
bool SameResFileName(const QString &PathA, const QString &PathB);
// The first node of Defaults whose file name pairs with Path's; nullptr for none.
TTransResourceFileNode *FindDefaultFile(const TResourceFileList &Defaults, const QString &Path);
// The default file of a file of the type at Path: searched in Values for rtAndroid_values, in Menus for any other.
TTransResourceFileNode *FindDefaultFile(const TResourceFileList &Values, const TResourceFileList &Menus,
                                        tResourceType Type, const QString &Path);

// A default file node of the type, loaded from Path and parsed (the parse decides nothing); nullptr when the file does
// not load (LoadResFile other than lrfOK), and it is then no default file.
std::unique_ptr<TTransResourceFileNode> OpenDefaultFile(tResourceType Type, const QString &Path);

// A language file node and how its opening went.
struct TOpenedFile
{
    std::unique_ptr<TTransResourceFileNode> Node; // always made, also when loading or parsing failed
    tLoadResFileResult Load = lrfError;
    bool Parsed = false;
};

// A language's file node of the type on its default Base: LV, LocaleDesc, ResourceFileName, ResType and BaseTemplate
// set, then loaded from Path and parsed (which rebuilds it into its work file).
TOpenedFile OpenLanguageFile(tResourceType Type, const QString &Path, const TLocaleDesc &Locale,
                             TTransResourceFileNode *Base, QTreeWidget *LV = nullptr);

// Told by OpenProjectFiles what it finds and opens, as it goes; each step does nothing unless overridden.
class TProjectOpenSteps
{
public:
    virtual ~TProjectOpenSteps() = default;
    // A default file that does not load; the languages' files of its name are not opened.
    virtual void DefaultFileFailed(const QString &Path);
    // A language, before its resource types.
    virtual void LanguageFound(const TResLanguage &Language);
    // A resource type of the language, before its files: values when the project has a default values file, then
    // menu when it has a default menu file, whether or not the language has a folder of the type.
    virtual void ResTypeFound(const TResLanguage &Language, tResourceType Type);
    // A file of the language's folder of the type that has a default file of its name, opened on it; File.Parsed
    // false when it did not parse. The node is released after the step unless the step takes it.
    virtual void LanguageFileOpened(const TResLanguage &Language, tResourceType Type, TOpenedFile &File);
};

// Opens the project whose res folder Folder read: the default values file into Values and the default menu files into
// Menus (each loaded and parsed once, before any language file), then, unless both lists are empty, each language in
// turn with its files as the steps above say. LV goes to every language file.
void OpenProjectFiles(const TResFolder &Folder, TResourceFileList &Values, TResourceFileList &Menus, QTreeWidget *LV,
                      TProjectOpenSteps &Steps);

// A whole project opened and kept: every node, the language files that failed to parse among them.
class TOpenedProject : public TProjectOpenSteps
{
public:
    struct TLanguageFile
    {
        int Row = -1;
        QString Folder; // the language's folder under res that holds it
        tResourceType Type = rtAndroid_values;
        TOpenedFile File;
    };

    // Declared before the language files, so that these go first: each refers to its default.
    TResourceFileList Values;
    TResourceFileList Menus;
    std::vector<TLanguageFile> LanguageFiles; // in the order opened
    QStringList FailedDefaults;

    // Opens the project of the res folder as OpenProjectFiles does.
    void Open(const TResFolder &Folder, QTreeWidget *LV = nullptr);
    // Releases the language files, then the default files.
    void Close();

    void DefaultFileFailed(const QString &Path) override;
    void LanguageFileOpened(const TResLanguage &Language, tResourceType Type, TOpenedFile &File) override;
};
