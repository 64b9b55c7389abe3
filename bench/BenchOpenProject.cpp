/*
 * Times the main window's own project open, the selection of each file and the close, in rounds
 * beside the model and floor sides from BenchProject, and measures how selecting every file grows
 * between two generated projects. Each run works on a scratch copy under a THomeOfItsOwn, which
 * must be made before the window so the window's settings land in the temporary home and are gone
 * before the environment is put back. FileTreeNodes finds the tree's file items, and
 * SelectEveryFile makes each one current in turn while it reads the list's row count.
 * RunBigFileChild prints one line of open time, select time, rows and peak memory.
 */
#include "BenchOpenProject.h"

#include "BenchMemory.h"
#include "BenchProject.h"
#include "BenchStats.h"
#include "BenchSynthetic.h"

#include "Glossmill_MainForm.h"
#include "Glossmill_types.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <cstdio>

namespace Bench {

namespace {

// Settings and recent projects go to a home of their own, not the user's, for the life of the object.
class THomeOfItsOwn
{
public:
    // The QTemporaryDir member is declared first, so its folder exists before the body points HOME
    // and XDG_CONFIG_HOME at it; the old values are saved first so the destructor can put them
    // back.
    THomeOfItsOwn() : OldHome(qgetenv("HOME")), OldConfig(qgetenv("XDG_CONFIG_HOME"))
    {
        qputenv("HOME", Home.path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", (Home.path() + "/.config").toLocal8Bit());
    }
    ~THomeOfItsOwn()
    {
        // The environment is put back before the QTemporaryDir member is destroyed, so the folder
        // is removed only after nothing points at it any more. XDG_CONFIG_HOME is unset when it
        // was empty or absent before, so a variable that was unset stays unset.
        qputenv("HOME", OldHome);
        if (OldConfig.isEmpty())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", OldConfig);
    }
    // Copying would restore the environment twice and share one temporary folder, so copies are
    // not allowed.
    THomeOfItsOwn(const THomeOfItsOwn &) = delete;
    THomeOfItsOwn &operator=(const THomeOfItsOwn &) = delete;

private:
    // Removed with everything in it when the object is destroyed, taking the settings the window
    // wrote with it.
    QTemporaryDir Home;
    QByteArray OldHome, OldConfig;
};

// QTreeWidgetItemIterator visits every item in tree order, collapsed children included, so the
// result does not depend on what is expanded; only items whose node is a TTransResourceFileNode
// are kept.
std::vector<QTreeWidgetItem *> FileTreeNodes(QTreeWidget *Tree)
{
    std::vector<QTreeWidgetItem *> nodes;
    for (QTreeWidgetItemIterator it(Tree); *it; ++it)
        if (dynamic_cast<TTransResourceFileNode *>(NodeOfTreeItem(*it)))
            nodes.push_back(*it);
    return nodes;
}

// Shows the window and makes it the active one, as the user's is: the check for files changed outside runs only
// then. False when it does not become active within a few seconds.
bool ShowActive(TGlossmillMainForm &Form)
{
    // Both QApplication::setActiveWindow and activateWindow are asked, because the offscreen
    // platform may not activate a window on show alone.
    Form.show();
    QApplication::setActiveWindow(&Form);
    Form.activateWindow();
    QElapsedTimer waited;
    waited.start();
    // Pumps events in slices of at most 50 ms until the window is active or 5000 ms have gone by.
    while (!Form.isActiveWindow() && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return Form.isActiveWindow();
}

} // namespace

// The tree walk is done before the timer starts, so only the selections are timed. Rows is the sum
// of the list's rows after each selection: three files showing 10, 20 and 0 rows give 30.
double SelectEveryFile(TGlossmillMainForm &Form, int &Rows)
{
    const std::vector<QTreeWidgetItem *> fileNodes = FileTreeNodes(Form.TVProject);
    Rows = 0;
    QElapsedTimer timer;
    timer.start();
    for (QTreeWidgetItem *node : fileNodes) {
        Form.TVProject->setCurrentItem(node);
        Rows += Form.LV->topLevelItemCount();
    }
    return timer.nsecsElapsed() / 1e9;
}

int RunOpenProjectBenchmark(const QString &Project, const QString &Scratch, int Rounds)
{
    // Declared before the form, so the form is destroyed first and writes its settings while HOME
    // still points at the temporary home.
    const THomeOfItsOwn home;
    const QString copy = Scratch + QStringLiteral("/open");
    if (!CopyFolder(Project, copy)) {
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(Project));
        return 1;
    }
    // Listed once from the copy; each round's floor open reuses this list.
    const std::vector<TProjectFile> files = ProjectFiles(copy);
    TGlossmillMainForm form;
    TSamples open, select, close, modelOpen, modelClose, floorOpen, floorClose;
    int nodes = 0, rows = 0;
    // Not counted: the first open meets cold files and a fresh allocator.
    form.OpenProject(copy);
    form.CloseProject();
    for (int r = 0; r < Rounds; ++r) {
        QElapsedTimer timer;
        timer.start();
        form.OpenProject(copy);
        open.Add(timer.nsecsElapsed() / 1e9);
        // Reset each round, so the printed count is the last round's. It counts every tree item,
        // not only file items.
        nodes = 0;
        for (QTreeWidgetItemIterator it(form.TVProject); *it; ++it)
            ++nodes;
        select.Add(SelectEveryFile(form, rows));
        timer.restart();
        form.CloseProject();
        close.Add(timer.nsecsElapsed() / 1e9);

        // The model and floor sides run on the same copy after the window has closed it, so the
        // three measures of a round see the same files.
        TModelOpen model;
        modelOpen.Add(OpenModel(copy, model));
        modelClose.Add(CloseModel(model));
        TFloorOpen floor;
        floorOpen.Add(OpenFloor(files, floor));
        floorClose.Add(CloseFloor(floor));
    }
    // Prints the name of the source folder, not the name of the scratch copy.
    std::printf("%s through the main window: %zu files, %d tree nodes, %d rows shown, %d rounds\n",
                qPrintable(QFileInfo(Project).fileName()), files.size(), nodes, rows, Rounds);
    PrintTimes("OpenProject", open);
    PrintTimes("select every file (list filled)", select);
    PrintTimes("CloseProject", close);
    PrintTimes("model open (alone)", modelOpen);
    PrintTimes("model teardown", modelClose);
    PrintTimes("floor open (parse + write each)", floorOpen);
    PrintTimes("floor teardown", floorClose);
    PrintRatio("OpenProject / floor", open, floorOpen);
    PrintRatio("OpenProject / model alone", open, modelOpen);
    PrintRatio("selecting every file / model open", select, modelOpen);
    return 0;
}

// Both synthetic projects are written before the window is made. If either write fails, Failed is
// set and both sample lists stay empty.
TSweepResult MeasureSelectionSweep(const QString &Scratch, int SmallLocales, int LargeLocales, int Strings,
                                   int Rounds)
{
    TSweepResult result;
    result.SmallLocales = SmallLocales;
    result.LargeLocales = LargeLocales;
    result.Strings = Strings;
    const QString small = Scratch + QStringLiteral("/sweep-small"), large = Scratch + QStringLiteral("/sweep-large");
    if (!MakeSynthetic(small, SmallLocales, Strings) || !MakeSynthetic(large, LargeLocales, Strings)) {
        result.Failed = true;
        return result;
    }
    // Made after the projects are written and before the form, so the form lives and dies inside
    // the temporary home.
    const THomeOfItsOwn home;
    TGlossmillMainForm form;
    if (!ShowActive(form))
        std::fprintf(stderr, "the window did not become active: the check for files changed outside is left out\n");
    // Files is overwritten on every call, so it holds the last count, taken from the tree after
    // the selections. Seconds is null for the warm-up calls, so their times are dropped.
    auto sweep = [&form](const QString &Project, int &Files, TSamples *Seconds) {
        form.OpenProject(Project);
        form.TVProject->expandAll();
        int rows = 0;
        const double seconds = SelectEveryFile(form, rows);
        Files = int(FileTreeNodes(form.TVProject).size());
        if (Seconds)
            Seconds->Add(seconds);
        form.CloseProject();
    };
    // Not counted: the first round meets cold files and a fresh allocator.
    sweep(small, result.SmallFiles, nullptr);
    sweep(large, result.LargeFiles, nullptr);
    // Round 0 runs small then large, round 1 large then small, and so on.
    for (int r = 0; r < Rounds; ++r) {
        // Each size goes first in every other round.
        if (r % 2 == 0)
            sweep(small, result.SmallFiles, &result.Small);
        sweep(large, result.LargeFiles, &result.Large);
        if (r % 2 != 0)
            sweep(small, result.SmallFiles, &result.Small);
    }
    // The form is hidden before the scratch projects are removed; the form itself is destroyed
    // only at return.
    form.hide();
    QDir(small).removeRecursively();
    QDir(large).removeRecursively();
    return result;
}

// The number of rounds is read from the count of small-project samples.
void PrintSweep(const TSweepResult &R)
{
    if (R.Failed) {
        std::printf("selecting every file through the window: the synthetic projects could not be written\n");
        return;
    }
    std::printf("selecting every file in turn through the window, synthetic %d and %d locales x %d strings, %zu "
                "rounds\n",
                R.SmallLocales, R.LargeLocales, R.Strings, R.Small.Values.size());
    PrintTimes(qPrintable(QString("%1 files").arg(R.SmallFiles)), R.Small);
    PrintTimes(qPrintable(QString("%1 files").arg(R.LargeFiles)), R.Large);
    // Guarded against zero small files. For example, 51 and 201 files give a file ratio of 3.94,
    // printed beside the median time ratio.
    if (R.SmallFiles > 0)
        std::printf("  = %-40s %6.2fx for %.2fx the files (medians)\n", "selecting every file, large / small",
                    MedianRatio(R.Large, R.Small), double(R.LargeFiles) / R.SmallFiles);
    std::fflush(stdout);
}

// The form is built before ResetPeak, so the window's own start-up is outside the peak when the
// reset works. Before is the resident size with the empty window in place, so the printed peak is
// the high-water mark beyond it.
int RunBigFileChild(const QString &Project)
{
    const THomeOfItsOwn home;
    TGlossmillMainForm form;
    // Without a reset, the peak of the start-up counts too: the figure is then an upper bound.
    ResetPeak();
    const qint64 before = StatusBytes("VmRSS");
    QElapsedTimer timer;
    timer.start();
    form.OpenProject(Project);
    const double open = timer.nsecsElapsed() / 1e9;
    const std::vector<QTreeWidgetItem *> fileNodes = FileTreeNodes(form.TVProject);
    // Returns 1 before any line is printed when the project shows no file item; the one selected
    // is the first file item in tree order.
    if (fileNodes.empty())
        return 1;
    timer.restart();
    form.TVProject->setCurrentItem(fileNodes.front());
    const double select = timer.nsecsElapsed() / 1e9;
    const qint64 peak = StatusBytes("VmHWM");
    if (before < 0 || peak < 0)
        return 1;
    std::printf("open %.6f select %.6f rows %d peak %lld\n", open, select, form.LV->topLevelItemCount(),
                static_cast<long long>(peak - before));
    std::fflush(stdout);
    form.CloseProject();
    return 0;
}

} // namespace Bench
