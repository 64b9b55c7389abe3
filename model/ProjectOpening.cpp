/*
 * Reads a res folder's listing into its default files and its languages, then opens them in one
 * sequence that callers follow by overriding steps. ReadResFolder ranks every values-… and menu-…
 * folder that names a locale row, and keeps the best spelled one per row and type.
 * OpenProjectFiles loads the defaults first. It then opens each language file on the default that
 * shares its file name and skips files that have none. TOpenedProject owns the nodes and receives
 * its own steps, so Open passes itself in and collects failed defaults and opened files as they
 * are reported.
 */
#include "ProjectOpening.h"

#include "Glossmill_Misc.h"

#include <QFileInfo>
#include <QHash>

#include <algorithm>

namespace {

// How well a folder's qualifier spells its row, lowest best: the table's own name, then in other case, then the form
// Glossmill makes, then in other case, then any other form Android reads as the row.
int SpellingRank(const QString &Qualifier, const TLocaleDesc &Row)
{
    // The qualifier is the folder name past "values-" (7 characters). For a row whose own name is
    // "values-xx", a folder "values-xx" ranks 0 and "values-XX" ranks 1.
    const QString own = Row.ValuesFolderName.mid(7);
    const QString made = LocaleQualifier(Row);
    if (Qualifier == own)
        return 0;
    if (SameTextAZ(Qualifier, own))
        return 1;
    if (Qualifier == made)
        return 2;
    if (SameTextAZ(Qualifier, made))
        return 3;
    return 4;
}

// Worse than any rank: no folder yet.
const int NoFolder = 5;

struct TRankedLanguage
{
    TResLanguage Language;
    // The ranks are kept per type, since one row can have both a values folder and a menu folder,
    // each chosen on its own ranking.
    int ValuesRank = NoFolder;
    int MenuRank = NoFolder;
};

} // namespace

QStringList TResFolder::LanguageFiles(const TResLanguage &Language, tResourceType Type) const
{
    // An empty folder name means the language has no folder of this type, so nothing is listed.
    const QString &folder = Language.Folder(Type);
    if (folder.isEmpty())
        return QStringList();
    const QString path = Path + folder + QLatin1Char('/');
    QStringList names;
    ListXmlFiles(path, names);
    // The listing gives bare names; prefixing the folder makes each one a full path that
    // FindDefaultFile and the loaders can take.
    for (QString &name : names)
        name.prepend(path);
    return names;
}

TResFolder ReadResFolder(const QString &ResFolder)
{
    TResFolder result;
    result.Path = ResFolder;
    const QString valuesFile = ResFolder + QStringLiteral("values/strings.xml");
    // Only an existing strings.xml counts. Otherwise ValuesFile stays empty, and OpenProjectFiles
    // reads that as no default values file.
    if (QFileInfo::exists(valuesFile))
        result.ValuesFile = valuesFile;
    QStringList menus;
    ListXmlFiles(ResFolder + QStringLiteral("menu/"), menus);
    for (const QString &name : menus) {
        const QString path = ResFolder + QStringLiteral("menu/") + name;
        // The check folds a to z, so a name like "MAIN.XML" is kept too.
        if (LowerCaseAZ(path).endsWith(QStringLiteral(".xml")))
            result.MenuFiles << path;
    }

    QStringList folders;
    ListSubFolders(ResFolder, folders);
    QHash<int, TRankedLanguage> byRow;
    for (const QString &name : folders) {
        bool menu = false;
        // menu picks the prefix length to strip (5 for "menu-", 7 for "values-") and which rank
        // the folder competes on.
        const int row = FindLocaleByLanguageFolder(name, &menu);
        if (row < 0)
            continue;
        // operator[] creates the entry on the row's first folder with both ranks at NoFolder, so
        // any real rank (0 to 4) beats it.
        TRankedLanguage &found = byRow[row];
        found.Language.Row = row;
        const int rank = SpellingRank(name.mid(menu ? 5 : 7), LocaleTable(row));
        int &best = menu ? found.MenuRank : found.ValuesRank;
        // Strictly less keeps the earlier folder among equal ranks. If two folders both rank 1,
        // the first in the listing stays.
        if (rank < best) {
            (menu ? found.Language.MenuFolder : found.Language.ValuesFolder) = name;
            best = rank;
        }
    }
    // QHash iterates in no set order, so the languages are sorted afterwards.
    for (const TRankedLanguage &found : byRow)
        result.Languages.push_back(found.Language);
    std::sort(result.Languages.begin(), result.Languages.end(), [](const TResLanguage &a, const TResLanguage &b) {
        return UpperCaseAZ(a.Locale().ValuesFolderName) < UpperCaseAZ(b.Locale().ValuesFolderName);
    });
    return result;
}

QString ResFileName(const QString &Path)
{
    // lastIndexOf gives -1 for a path without "/", so the whole path becomes the name.
    return Path.mid(Path.lastIndexOf(QLatin1Char('/')) + 1);
}

bool SameResFileName(const QString &PathA, const QString &PathB)
{
    return SameTextAZ(ResFileName(PathA), ResFileName(PathB));
}

TTransResourceFileNode *FindDefaultFile(const TResourceFileList &Defaults, const QString &Path)
{
    // The first match wins if two defaults have the same name with a to z folded.
    for (const auto &node : Defaults)
        if (SameResFileName(node->ResourceFileName, Path))
            return node.get();
    return nullptr;
}

TTransResourceFileNode *FindDefaultFile(const TResourceFileList &Values, const TResourceFileList &Menus,
                                        tResourceType Type, const QString &Path)
{
    return FindDefaultFile(Type == rtAndroid_values ? Values : Menus, Path);
}

std::unique_ptr<TTransResourceFileNode> OpenDefaultFile(tResourceType Type, const QString &Path)
{
    // LocaleName is set to "default" only after a successful load; the result of Parse is not
    // checked.
    std::unique_ptr<TTransResourceFileNode> node = CreateResourceFileNode(Type);
    if (node->LoadResFile(Path) != lrfOK)
        return nullptr;
    node->LocaleDesc.LocaleName = QStringLiteral("default");
    node->Parse();
    return node;
}

TOpenedFile OpenLanguageFile(tResourceType Type, const QString &Path, const TLocaleDesc &Locale,
                             TTransResourceFileNode *Base, QTreeWidget *LV)
{
    TOpenedFile opened;
    // Every field is set before LoadResFile. Parse runs even when the load failed, and both
    // results are only recorded.
    opened.Node = CreateResourceFileNode(Type);
    TTransResourceFileNode &node = *opened.Node;
    node.LV = LV;
    node.LocaleDesc = Locale;
    node.ResourceFileName = Path;
    node.setBaseTemplate(Base);
    opened.Load = node.LoadResFile(Path);
    opened.Parsed = node.Parse();
    return opened;
}

void TProjectOpenSteps::DefaultFileFailed(const QString &)
{
}

void TProjectOpenSteps::LanguageFound(const TResLanguage &)
{
}

void TProjectOpenSteps::ResTypeFound(const TResLanguage &, tResourceType)
{
}

void TProjectOpenSteps::LanguageFileOpened(const TResLanguage &, tResourceType, TOpenedFile &)
{
}

void OpenProjectFiles(const TResFolder &Folder, TResourceFileList &Values, TResourceFileList &Menus, QTreeWidget *LV,
                      TProjectOpenSteps &Steps)
{
    auto openDefault = [&Steps](tResourceType Type, const QString &Path, TResourceFileList &List) {
        if (std::unique_ptr<TTransResourceFileNode> node = OpenDefaultFile(Type, Path))
            List.push_back(std::move(node));
        else
            Steps.DefaultFileFailed(Path);
    };
    if (!Folder.ValuesFile.isEmpty())
        openDefault(rtAndroid_values, Folder.ValuesFile, Values);
    for (const QString &path : Folder.MenuFiles)
        openDefault(rtAndroid_menu, path, Menus);
    // Without any default there is nothing to pair language files with, so no language step is
    // reported at all.
    if (Values.empty() && Menus.empty())
        return;

    for (const TResLanguage &language : Folder.Languages) {
        Steps.LanguageFound(language);
        for (const tResourceType type : {rtAndroid_values, rtAndroid_menu}) {
            // A type with no default is skipped whole, including its ResTypeFound step.
            if ((type == rtAndroid_values ? Values : Menus).empty())
                continue;
            Steps.ResTypeFound(language, type);
            for (const QString &path : Folder.LanguageFiles(language, type)) {
                // A file without a default of its name (arrays.xml beside strings.xml) is no file of the project.
                TTransResourceFileNode *base = FindDefaultFile(Values, Menus, type, path);
                if (!base)
                    continue;
                // file is local, so its node is destroyed at the end of this iteration unless
                // LanguageFileOpened moves it out.
                TOpenedFile file = OpenLanguageFile(type, path, language.Locale(), base, LV);
                Steps.LanguageFileOpened(language, type, file);
            }
        }
    }
}

void TOpenedProject::Open(const TResFolder &Folder, QTreeWidget *LV)
{
    // The project is its own step receiver, so the overrides below fill FailedDefaults and
    // LanguageFiles during the open.
    OpenProjectFiles(Folder, Values, Menus, LV, *this);
}

void TOpenedProject::Close()
{
    // Language files are released first because their nodes refer to the defaults held in Values
    // and Menus.
    LanguageFiles.clear();
    Values.clear();
    Menus.clear();
    FailedDefaults.clear();
}

void TOpenedProject::DefaultFileFailed(const QString &Path)
{
    FailedDefaults << Path;
}

void TOpenedProject::LanguageFileOpened(const TResLanguage &Language, tResourceType Type, TOpenedFile &File)
{
    // Moves the node out of File so that it outlives the loop in OpenProjectFiles.
    LanguageFiles.push_back({Language.Row, Language.Folder(Type), Type, std::move(File)});
}
