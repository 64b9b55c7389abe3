/*
 * Lists a project's files and carries out both sides of each measure: the model's open, save and
 * teardown through TOpenedProject, and the floor's parse and write of the same files with pugixml.
 * A file list holds the default files first, and each language file gives its default by index.
 * The floor functions fill Docs in the order of Files, so a Default index also picks that
 * default's document, and a default always comes before the files that point at it. Each timed
 * function builds paths and resets state before its timer starts and returns seconds. Every file
 * the floor writes goes into Written, so that CloseFloor can remove it.
 */
#include "BenchProject.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

#include "Glossmill_Misc.h"
#include "Glossmill_types.h"

namespace Bench {

namespace {

// On top of parse_default, this keeps whitespace-only text, the XML declaration and comments as
// nodes, so a document written back out still holds them.
const unsigned FloorParseFlags = pugi::parse_default | pugi::parse_ws_pcdata | pugi::parse_declaration | pugi::parse_comments;

// The path without its extension, as StripFileExtension gives it, plus Extension, encoded for the
// file system. The written file sits in the same folder as its source.
QByteArray FloorTarget(const QString &Path, const char *Extension)
{
    return QFile::encodeName(StripFileExtension(Path) + QLatin1String(Extension));
}

} // namespace

// Copies hidden entries too and makes folders as it meets them. It stops at the first copy that
// fails and leaves the partial copy in place; QFile::copy does not overwrite, so To must not
// already hold the files.
bool CopyFolder(const QString &From, const QString &To)
{
    const QDir source(From);
    QDirIterator it(From, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    QDir().mkpath(To);
    while (it.hasNext()) {
        const QString path = it.next();
        // Taking the path relative to the source keeps the subfolder layout under To.
        const QString target = To + "/" + source.relativeFilePath(path);
        if (it.fileInfo().isDir())
            QDir().mkpath(target);
        else if (!QFile::copy(path, target))
            return false;
    }
    return true;
}

std::vector<TProjectFile> ProjectFiles(const QString &Project)
{
    std::vector<TProjectFile> files;
    const TResFolder res = ReadResFolder(Project + "/res/");
    if (!res.ValuesFile.isEmpty())
        files.push_back({res.ValuesFile, false, -1});
    for (const QString &menu : res.MenuFiles)
        files.push_back({menu, true, -1});
    // The number of default entries; language files are matched only against these first
    // positions.
    const size_t defaults = files.size();
    for (const TResLanguage &language : res.Languages)
        for (const tResourceType type : {rtAndroid_values, rtAndroid_menu}) {
            const bool menu = type == rtAndroid_menu;
            // A language file is kept only when a default of the same kind has the same file name
            // by SameResFileName, and the first match wins; files with no matching default are
            // dropped. For example, values-fr/strings.xml matching values/strings.xml at index 0
            // gives {path, false, 0}.
            for (const QString &path : res.LanguageFiles(language, type))
                for (size_t d = 0; d < defaults; ++d)
                    if (files[d].Menu == menu && SameResFileName(files[d].Path, path)) {
                        files.push_back({path, menu, int(d)});
                        break;
                    }
        }
    return files;
}

// Moved maps an index in Files to its index in the result, or -1 when the entry was left out. Menu
// files are skipped, and so is any language file whose default was left out. This relies on
// defaults coming before their language files. Files [values, menu, fr values→0, fr menu→1] give
// [values, fr values→0].
std::vector<TProjectFile> StringsFiles(const std::vector<TProjectFile> &Files)
{
    std::vector<TProjectFile> strings;
    std::vector<int> moved(Files.size(), -1);
    for (size_t i = 0; i < Files.size(); ++i) {
        const TProjectFile &file = Files[i];
        if (file.Menu || (file.Default >= 0 && moved[size_t(file.Default)] < 0))
            continue;
        moved[i] = int(strings.size());
        strings.push_back({file.Path, false, file.Default >= 0 ? moved[size_t(file.Default)] : -1});
    }
    return strings;
}

// QFileInfo::size gives 0 for a missing file, so missing files add nothing.
qint64 FilesBytes(const std::vector<TProjectFile> &Files)
{
    qint64 bytes = 0;
    for (const TProjectFile &file : Files)
        bytes += QFileInfo(file.Path).size();
    return bytes;
}

// Open.Project is closed first, so the same TModelOpen can be opened again. TreeWritten is the
// change in the global counter across this call, so only this open's writes are counted. Failures
// are counted after the timer stops: every failed default, plus every language file that did not
// load or did not parse.
double OpenModel(const QString &Project, TModelOpen &Open, bool StringsOnly)
{
    Open.Project.Close();
    Open.Failures = 0;
    const int treeWritten = TTransResourceFileNode::TreeWrittenFiles;
    QElapsedTimer timer;
    timer.start();
    TResFolder res = ReadResFolder(Project + "/res/");
    // Clearing the menu list before Open makes the project open as if it had no menus.
    if (StringsOnly)
        res.MenuFiles.clear();
    Open.Project.Open(res);
    const double seconds = timer.nsecsElapsed() / 1e9;
    Open.Failures = int(Open.Project.FailedDefaults.size());
    for (const TOpenedProject::TLanguageFile &file : Open.Project.LanguageFiles)
        if (file.File.Load != lrfOK || !file.File.Parsed)
            ++Open.Failures;
    Open.TreeWritten = TTransResourceFileNode::TreeWrittenFiles - treeWritten;
    return seconds;
}

double CloseModel(TModelOpen &Open)
{
    QElapsedTimer timer;
    timer.start();
    Open.Project.Close(); // language files first, then the defaults they point at
    return timer.nsecsElapsed() / 1e9;
}

// In each language file, the first item with a base value that is not marked tsDontTranslate gets
// " *" added to its translation. A file with no such item is left alone and not counted.
int EditOneStringPerFile(TModelOpen &Open)
{
    int edited = 0;
    for (const TOpenedProject::TLanguageFile &file : Open.Project.LanguageFiles)
        for (const auto &item : file.File.Node->TransItems())
            if (!item->FBaseValue.isEmpty() && item->FTranslateState != tsDontTranslate) {
                item->setTranslateValue(item->FTranslatedValue + QStringLiteral(" *"));
                ++edited;
                break;
            }
    return edited;
}

// Files that do not need saving are skipped. A file's temporary work file is deleted only after
// its save succeeds. TreeWritten is added to rather than reset, so after a save it covers both the
// open and the save.
double SaveAllModel(TModelOpen &Open, int &Failures)
{
    Failures = 0;
    const int treeWritten = TTransResourceFileNode::TreeWrittenFiles;
    QElapsedTimer timer;
    timer.start();
    for (const TOpenedProject::TLanguageFile &file : Open.Project.LanguageFiles) {
        TTransResourceFileNode &node = *file.File.Node;
        if (!node.NeedSave())
            continue;
        if (node.SaveFile(QString()))
            node.DeleteTempXMFile();
        else
            ++Failures;
    }
    const double seconds = timer.nsecsElapsed() / 1e9;
    Open.TreeWritten += TTransResourceFileNode::TreeWrittenFiles - treeWritten;
    return seconds;
}

int TreeWriterFiles(const TModelOpen &Open)
{
    return Open.TreeWritten;
}

// The output names are built before the timer starts. Docs keeps every document until CloseFloor,
// as the model keeps its nodes while open.
double OpenFloor(const std::vector<TProjectFile> &Files, TFloorOpen &Open)
{
    Open.Docs.clear();
    Open.Written.clear();
    for (const TProjectFile &file : Files)
        Open.Written.push_back(FloorTarget(file.Path, ".floor"));
    QElapsedTimer timer;
    timer.start();
    for (size_t i = 0; i < Files.size(); ++i) {
        auto doc = std::make_unique<pugi::xml_document>();
        doc->load_file(QFile::encodeName(Files[i].Path).constData(), FloorParseFlags);
        doc->save_file(Open.Written[i].constData(), "", pugi::format_raw);
        Open.Docs.push_back(std::move(doc));
    }
    return timer.nsecsElapsed() / 1e9;
}

// A language file writes Docs[Default], which is already there because its default came earlier in
// Files. Default files are parsed but not written, so Written holds only the language files'
// targets.
double OpenFloorDefaultSized(const std::vector<TProjectFile> &Files, TFloorOpen &Open)
{
    Open.Docs.clear();
    Open.Written.clear();
    std::vector<QByteArray> targets;
    for (const TProjectFile &file : Files)
        targets.push_back(FloorTarget(file.Path, ".floor"));
    QElapsedTimer timer;
    timer.start();
    for (size_t i = 0; i < Files.size(); ++i) {
        auto doc = std::make_unique<pugi::xml_document>();
        doc->load_file(QFile::encodeName(Files[i].Path).constData(), FloorParseFlags);
        if (Files[i].Default >= 0) {
            Open.Docs[size_t(Files[i].Default)]->save_file(targets[i].constData(), "", pugi::format_raw);
            Open.Written.push_back(targets[i]);
        }
        Open.Docs.push_back(std::move(doc));
    }
    return timer.nsecsElapsed() / 1e9;
}

// Freeing the documents is timed along with the removal of the written files.
double CloseFloor(TFloorOpen &Open)
{
    QElapsedTimer timer;
    timer.start();
    Open.Docs.clear();
    for (const QByteArray &target : Open.Written)
        std::remove(target.constData());
    Open.Written.clear();
    return timer.nsecsElapsed() / 1e9;
}

// In each language file's document, the first child of the root element whose first child is text
// gets " *" added to it: <string>Hi</string> becomes "Hi *". Default files are parsed but not
// changed.
void LoadFloorForSave(const std::vector<TProjectFile> &Files, TFloorOpen &Open)
{
    Open.Docs.clear();
    Open.Written.clear();
    for (const TProjectFile &file : Files) {
        auto doc = std::make_unique<pugi::xml_document>();
        doc->load_file(QFile::encodeName(file.Path).constData(), FloorParseFlags);
        if (file.Default >= 0)
            for (pugi::xml_node e : doc->document_element().children())
                if (pugi::xml_node text = e.first_child(); text.type() == pugi::node_pcdata) {
                    text.set_value((std::string(text.value()) + " *").c_str());
                    break;
                }
        Open.Docs.push_back(std::move(doc));
    }
}

// Only language files are saved. Each is written to a .tmp file beside it and renamed over the
// original only when the write succeeds, so a failed write leaves the original untouched. With
// DefaultSized, the unedited default's document is written instead; either way Docs must be in
// Files' order, as LoadFloorForSave builds it.
double SaveAllFloor(const std::vector<TProjectFile> &Files, TFloorOpen &Open, bool DefaultSized)
{
    std::vector<QByteArray> paths, work;
    for (const TProjectFile &file : Files) {
        paths.push_back(QFile::encodeName(file.Path));
        work.push_back(FloorTarget(file.Path, ".tmp"));
    }
    QElapsedTimer timer;
    timer.start();
    for (size_t i = 0; i < Files.size(); ++i)
        if (Files[i].Default >= 0
            && Open.Docs[DefaultSized ? size_t(Files[i].Default) : i]->save_file(work[i].constData(), "", pugi::format_raw))
            std::rename(work[i].constData(), paths[i].constData());
    return timer.nsecsElapsed() / 1e9;
}

} // namespace Bench
