// What opening and saving a project costs in the model, against the floor of parsing and writing the same files
// with pugixml, in interleaved rounds (medians and minimums), with teardown, peak memory, save-all and Translate
// Toolkit beside it. Usage() below lists the modes; the README shows how to run it on /dev/shm.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <vector>

#include "BenchBigFile.h"
#include "BenchMemory.h"
#include "BenchOpenProject.h"
#include "BenchProject.h"
#include "BenchStats.h"
#include "BenchSynthetic.h"
#include "BenchToolkit.h"

namespace {

using namespace Bench;

// Settings read from the command line in main, shared by every measure.
struct TOptions
{
    // Replaced in main by a fresh folder made inside it, so all scratch paths below it are this
    // run's own.
    QString Scratch = QDir::tempPath();
    // Set by --rounds or --repeat, and for --open also by a number after the folder.
    int Rounds = 5;
    // Child processes per side for peak memory; no option changes it.
    int MemoryRuns = 3;
    int Limit = 300; // seconds for one big-file child
    // This program's own path, which the peak and big-file measures start again as child
    // processes.
    QString Program;
    QString Python; // empty: the toolkit row is left out
};

// Every sample list and count for one measured project. The lists are filled in order by
// MeasureProject's rounds, so the same index in two lists comes from the same round.
struct TProjectResult
{
    QString Label;
    size_t Files = 0;
    qint64 Bytes = 0;
    int Failures = 0;
    int TreeWriterFiles = -1; // of the last open and save-all; -1: not counted
    // Floor2 is the floor writing default-sized output, so its time can be set against the model's
    // rebuilt work files.
    TSamples ModelOpen, ModelClose, FloorOpen, FloorClose, Floor2Open, Floor2Close;
    TSamples ModelSave, FloorSave, Floor2Save, ModelStrings, Toolkit;
    // Bytes beyond the program at the peak of one open, one sample per child process.
    TSamples ModelPeak, FloorPeak;

    // Open plus teardown of the same round, summed round by round before any median is taken.
    TSamples ModelTotal() const { return Sum(ModelOpen, ModelClose); }
    TSamples FloorTotal() const { return Sum(FloorOpen, FloorClose); }

private:
    // Sums pairs up to the shorter list: A {1, 2, 3} and B {0.5, 0.5} give {1.5, 2.5}.
    static TSamples Sum(const TSamples &A, const TSamples &B)
    {
        TSamples sum;
        for (size_t i = 0; i < A.Values.size() && i < B.Values.size(); ++i)
            sum.Add(A.Values[i] + B.Values[i]);
        return sum;
    }
};

// Exit code 2 marks a usage error, apart from 1 for a failed run.
int Usage()
{
    std::fprintf(stderr,
                 "usage: glossmill_bench [OPTIONS] PROJECT_FOLDER...    every measure of each project\n"
                 "       glossmill_bench [OPTIONS] --synthetic LOCALES STRINGS [--steps K]\n"
                 "                            a generated project; with --steps, K sizes doubling the strings\n"
                 "       glossmill_bench [OPTIONS] --big MB       open + select a file whose default strings file\n"
                 "                                                has MB megabytes, then twice that\n"
                 "       glossmill_bench [OPTIONS] --table PROJECT_FOLDER...\n"
                 "                            the projects, a synthetic one (50 x 2500), growth (50 2500, 5 steps),\n"
                 "                            the big file (25 MB) and the sweep (50 200 2500), then the table\n"
                 "       glossmill_bench [OPTIONS] --open PROJECT_FOLDER   through the main window (offscreen)\n"
                 "       glossmill_bench [OPTIONS] --sweep [SMALL LARGE STRINGS]   select every file in turn through\n"
                 "                            the main window, generated projects of SMALL and LARGE locales\n"
                 "                            (default 50 200 2500)\n"
                 "       glossmill_bench --write-synthetic FOLDER LOCALES STRINGS   only write the project\n"
                 "       glossmill_bench --profile-child PROJECT_FOLDER   open, edit one string per file, save all and\n"
                 "                            close once, in place, for a profiler (use a copy)\n"
                 "       glossmill_bench --count-open model|floor PROJECT_FOLDER   one side's open and teardown once\n"
                 "                            after a warm-up, in Bench::CountedOpen, for callgrind (use a copy;\n"
                 "                            bench/count-instructions.sh runs both sides)\n"
                 "options: --scratch DIR (default: the temporary folder; use /dev/shm), --rounds R (default 5),\n"
                 "         --limit S (seconds for one big-file run, default 300)\n");
    return 2;
}

} // namespace

namespace Bench {

// One side's open and teardown of a project.
void OpenAndClose(const QString &Project, bool Model)
{
    // The floor lists the project's files here, outside any timer, as the timed rounds do.
    if (Model) {
        TModelOpen model;
        OpenModel(Project, model);
        CloseModel(model);
    } else {
        TFloorOpen floor;
        OpenFloor(ProjectFiles(Project), floor);
        CloseFloor(floor);
    }
}

// The one open that an instruction count takes in (callgrind --toggle-collect=Bench::CountedOpen), after the same open
// once before it, as the timed rounds after the first are: what a program pays once (the locale index) is not counted.
__attribute__((noinline)) void CountedOpen(const QString &Project, bool Model)
{
    // Noinline keeps the function as its own symbol, so callgrind can switch counting on and off
    // at it.
    OpenAndClose(Project, Model);
}

} // namespace Bench

namespace {

// One round of a side: open then teardown, each timed.
void RoundModel(const QString &Project, TProjectResult &Result)
{
    // Failures is overwritten each round, so it holds the last round's count.
    TModelOpen model;
    Result.ModelOpen.Add(OpenModel(Project, model));
    Result.Failures = model.Failures;
    Result.ModelClose.Add(CloseModel(model));
}

// Both floors run in every round, plain first and default-sized second, each with its own
// teardown.
void RoundFloor(const std::vector<TProjectFile> &Files, TProjectResult &Result)
{
    TFloorOpen floor;
    Result.FloorOpen.Add(OpenFloor(Files, floor));
    Result.FloorClose.Add(CloseFloor(floor));
    TFloorOpen second;
    Result.Floor2Open.Add(OpenFloorDefaultSized(Files, second));
    Result.Floor2Close.Add(CloseFloor(second));
}

// Each save works on a fresh copy of the source folder, so one round's edits never reach the next
// round. If the copy fails, the round adds no sample.
void RoundSaveModel(const QString &Project, const QString &Copy, TProjectResult &Result)
{
    if (!CopyFolder(Project, Copy))
        return;
    TModelOpen model;
    OpenModel(Copy, model);
    EditOneStringPerFile(model);
    int failures = 0;
    Result.ModelSave.Add(SaveAllModel(model, failures));
    if (failures)
        std::fprintf(stderr, "%d saves failed\n", failures);
    // Taken from the last save round; it covers that round's open and save-all.
    Result.TreeWriterFiles = TreeWriterFiles(model);
    CloseModel(model);
    QDir(Copy).removeRecursively();
}

// The file list is read from the copy, so every path the floor edits and renames points into the
// copy, not the source.
void RoundSaveFloor(const QString &Project, const QString &Copy, TProjectResult &Result)
{
    if (!CopyFolder(Project, Copy))
        return;
    const std::vector<TProjectFile> files = ProjectFiles(Copy);
    TFloorOpen floor;
    LoadFloorForSave(files, floor);
    Result.FloorSave.Add(SaveAllFloor(files, floor, false));
    Result.Floor2Save.Add(SaveAllFloor(files, floor, true));
    CloseFloor(floor);
    QDir(Copy).removeRecursively();
}

// Every measure of one project folder. Full: save-all, toolkit and memory too, not only open and teardown.
TProjectResult MeasureProject(const QString &Project, const QString &Label, const TOptions &Options, bool Full)
{
    // The open rounds all work on one copy at copy; the save rounds make their own copies at
    // saveCopy.
    TProjectResult result;
    result.Label = Label;
    const QString copy = Options.Scratch + QStringLiteral("/project");
    // Leftovers from an earlier measure are removed first, because CopyFolder does not overwrite
    // files.
    QDir(copy).removeRecursively();
    if (!CopyFolder(Project, copy)) {
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(Project));
        return result;
    }
    const std::vector<TProjectFile> files = ProjectFiles(copy);
    // Only the values files, for Translate Toolkit, which is set against the model opened with
    // StringsOnly.
    const std::vector<TProjectFile> strings = StringsFiles(files);
    result.Files = files.size();
    result.Bytes = FilesBytes(files);
    // One round of each side that is not counted: the first touches of the files and the allocator are slower.
    TProjectResult warmUp;
    // The warm-up's samples go into a result that is thrown away.
    RoundModel(copy, warmUp);
    RoundFloor(files, warmUp);
    for (int r = 0; r < Options.Rounds; ++r) {
        // Each side goes first in every other round, so that neither always finds the caches warm.
        const bool modelFirst = r % 2 == 0;
        if (modelFirst)
            RoundModel(copy, result);
        RoundFloor(files, result);
        if (!modelFirst)
            RoundModel(copy, result);
        if (!Full)
            continue;
        // All save rounds use the same path; each round removes its copy when it is done.
        const QString saveCopy = Options.Scratch + QStringLiteral("/save");
        if (modelFirst)
            RoundSaveModel(Project, saveCopy, result);
        RoundSaveFloor(Project, saveCopy, result);
        if (!modelFirst)
            RoundSaveModel(Project, saveCopy, result);
        // The toolkit time and the strings-only model open are taken only when a toolkit
        // interpreter was found, so their ratio always compares rounds that ran together. A
        // negative toolkit time adds no sample.
        if (!Options.Python.isEmpty()) {
            const double toolkit = ReadWithToolkit(Options.Python, Options.Scratch, strings);
            if (toolkit >= 0)
                result.Toolkit.Add(toolkit);
            TModelOpen model;
            result.ModelStrings.Add(OpenModel(copy, model, true));
            CloseModel(model);
        }
    }
    // Each side's peak comes from separate child processes started with --peak-child, each on its
    // own copy of copy, so the figure holds no state left by earlier rounds in this process.
    if (Full) {
        result.ModelPeak = PeakBeyondOpen(Options.Program, copy, Options.Scratch, "model", Options.MemoryRuns);
        result.FloorPeak = PeakBeyondOpen(Options.Program, copy, Options.Scratch, "floor", Options.MemoryRuns);
    }
    QDir(copy).removeRecursively();
    return result;
}

// The rounds count comes from the model-open samples. The peak ratio divides the median peak bytes
// by the files' bytes: 30 MB over 10 MB prints 3.0x.
void PrintProject(const TProjectResult &R)
{
    std::printf("%s: %zu files, %.2f MB, %zu rounds%s\n", qPrintable(R.Label), R.Files, R.Bytes / 1e6,
                R.ModelOpen.Values.size(),
                R.Failures ? qPrintable(QString(" (%1 files failed to open)").arg(R.Failures)) : "");
    PrintTimes("model open", R.ModelOpen);
    PrintTimes("model teardown", R.ModelClose);
    PrintTimes("floor open (parse + write each)", R.FloorOpen);
    PrintTimes("floor teardown", R.FloorClose);
    PrintTimes("floor 2 (default-sized writes)", R.Floor2Open);
    PrintTimes("floor 2 teardown", R.Floor2Close);
    PrintTimes("model save all (1 edit per file)", R.ModelSave);
    PrintTimes("floor save (write + rename)", R.FloorSave);
    PrintTimes("floor 2 save (default-sized)", R.Floor2Save);
    PrintTimes("model open, strings files only", R.ModelStrings);
    PrintTimes("Translate Toolkit, same files", R.Toolkit);
    if (!R.ModelPeak.Empty())
        std::printf("  %-34s model %7.1f MB (%.1fx the files' bytes)  floor %7.1f MB (%.1fx)  [%zu runs]\n",
                    "peak memory beyond the program", R.ModelPeak.Median() / 1e6, R.ModelPeak.Median() / R.Bytes,
                    R.FloorPeak.Median() / 1e6, R.FloorPeak.Median() / R.Bytes, R.ModelPeak.Values.size());
    if (R.TreeWriterFiles >= 0)
        std::printf("  %-34s %d\n", "files written by the tree writer", R.TreeWriterFiles);
    PrintRatio("open / floor", R.ModelOpen, R.FloorOpen);
    PrintRatio("open + teardown / floor + teardown", R.ModelTotal(), R.FloorTotal());
    PrintRatio("open / floor 2 (default-sized writes)", R.ModelOpen, R.Floor2Open);
    PrintRatio("save all / floor (write + rename)", R.ModelSave, R.FloorSave);
    PrintRatio("save all / floor 2 (default-sized)", R.ModelSave, R.Floor2Save);
    PrintRatio("Toolkit time / model time (>1: we win)", R.Toolkit, R.ModelStrings);
    if (!R.ModelPeak.Empty())
        std::printf("  = %-40s %6.2fx the files' bytes\n", "peak memory of an open", R.ModelPeak.Median() / R.Bytes);
    std::fflush(stdout);
}

// Zero in both means no doubling was measured.
struct TGrowth
{
    double Model = 0, Floor = 0; // geometric means of the growth per doubling
};

// The strings double with each step: 2500, 5000, 10000 and so on. Only a single-step run takes the
// full measures, so growth runs cost just open and teardown. Growth uses the median model and
// floor opens, and the geometric mean comes from the mean of logs: step ratios 2.0 and 2.2 give
// exp((ln 2 + ln 2.2) / 2) ≈ 2.10. A zero median skips its own step and also the next one's ratio.
TGrowth MeasureGrowth(int Locales, int Strings, int Steps, const TOptions &Options)
{
    TGrowth growth;
    double previousModel = 0, previousFloor = 0, logModel = 0, logFloor = 0;
    int doublings = 0;
    for (int step = 0; step < Steps; ++step) {
        const int count = Strings << step;
        const QString folder = Options.Scratch + QStringLiteral("/synthetic");
        QDir(folder).removeRecursively();
        if (!MakeSynthetic(folder, Locales, count)) {
            std::fprintf(stderr, "cannot write the synthetic project\n");
            // A failed write ends the loop, so the growth comes from the steps measured before it.
            break;
        }
        const TProjectResult r = MeasureProject(folder, QString("%1 locales x %2 strings").arg(Locales).arg(count),
                                                Options, Steps == 1);
        QDir(folder).removeRecursively();
        PrintProject(r);
        const double model = r.ModelOpen.Median(), floor = r.FloorOpen.Median();
        if (previousModel > 0 && previousFloor > 0 && model > 0 && floor > 0) {
            std::printf("  = %-40s %6.2fx (floor %.2fx)\n", "growth on doubling", model / previousModel,
                        floor / previousFloor);
            logModel += std::log(model / previousModel);
            logFloor += std::log(floor / previousFloor);
            ++doublings;
        }
        previousModel = model;
        previousFloor = floor;
    }
    if (doublings) {
        growth.Model = std::exp(logModel / doublings);
        growth.Floor = std::exp(logFloor / doublings);
        std::printf("  = %-40s %6.2fx (floor %.2fx), geometric mean of %d doubling%s\n", "growth per doubling",
                    growth.Model, growth.Floor, doublings, doublings == 1 ? "" : "s");
    }
    std::fflush(stdout);
    return growth;
}

// The given size and then twice it, each in a child run with a time limit. A timed-out or failed
// run stops the loop, so a second result exists only when the first one succeeded.
std::vector<TBigFileResult> MeasureBig(double Megabytes, const TOptions &Options)
{
    std::vector<TBigFileResult> results;
    for (double mb : {Megabytes, 2 * Megabytes}) {
        const TBigFileResult r = MeasureBigFile(Options.Program, Options.Scratch, mb, Options.Limit);
        if (r.TimedOut)
            std::printf("big file %.1f MB: open + select did not end within %d s\n", r.Megabytes, Options.Limit);
        else if (r.Failed)
            std::printf("big file %.1f MB: the run failed\n", r.Megabytes);
        else
            std::printf("big file %.1f MB: open %.2f s, select %.2f s (%d rows), together %.2f s, peak %.0f MB "
                        "beyond the program (%.1fx the default file's bytes, %.1fx the files')\n",
                        r.Megabytes, r.Open, r.Select, r.Rows, r.Open + r.Select, r.Peak / 1e6,
                        r.Peak / (r.Megabytes * 1e6), r.Peak / std::max<qint64>(1, r.FilesBytes));
        results.push_back(r);
        std::fflush(stdout);
        if (r.TimedOut || r.Failed)
            break;
    }
    // The doubled line compares open plus select of the two runs, and only when the second run
    // also succeeded.
    if (results.size() == 2 && !results[1].TimedOut && !results[1].Failed)
        std::printf("  = %-40s %6.2fx the time for %.2fx the bytes\n", "big file doubled",
                    (results[1].Open + results[1].Select) / (results[0].Open + results[0].Select),
                    results[1].Megabytes / results[0].Megabytes);
    return results;
}

// Two decimals and an "x": 1.234 gives "1.23x".
QString Times(double Value)
{
    return QString::number(Value, 'f', 2) + QStringLiteral("x");
}

QString BigText(const std::vector<TBigFileResult> &Big, int Limit)
{
    QStringList parts;
    for (const TBigFileResult &r : Big)
        parts << (r.TimedOut  ? QString("%1 MB: past %2 s").arg(r.Megabytes, 0, 'f', 0).arg(Limit)
                  : r.Failed ? QString("%1 MB: failed").arg(r.Megabytes, 0, 'f', 0)
                             : QString("%1 MB: %2 s").arg(r.Megabytes, 0, 'f', 0).arg(r.Open + r.Select, 0, 'f', 1));
    if (Big.size() == 2 && !Big[1].TimedOut && !Big[1].Failed)
        parts << "doubling " + Times((Big[1].Open + Big[1].Select) / (Big[0].Open + Big[0].Select));
    return parts.join(QStringLiteral(", "));
}

// Only runs that succeeded with a size above zero are listed; "-" when none did.
QString BigPeakText(const std::vector<TBigFileResult> &Big)
{
    QStringList parts;
    for (const TBigFileResult &r : Big)
        if (!r.TimedOut && !r.Failed && r.Megabytes > 0)
            parts << QString("%1 MB: %2 (%3 the default file's)")
                         .arg(r.Megabytes, 0, 'f', 1)
                         .arg(Times(r.Peak / std::max<qint64>(1, r.FilesBytes)), Times(r.Peak / (r.Megabytes * 1e6)));
    return parts.isEmpty() ? QStringLiteral("-") : parts.join(QStringLiteral(", "));
}

// "-" when the sweep failed, has no samples or has no small files, which also keeps the file ratio
// from dividing by zero.
QString SweepText(const TSweepResult &Sweep)
{
    if (Sweep.Failed || Sweep.Small.Empty() || Sweep.SmallFiles <= 0)
        return QStringLiteral("-");
    return QString("%1 for %2 the files").arg(Times(MedianRatio(Sweep.Large, Sweep.Small)))
        .arg(Times(double(Sweep.LargeFiles) / Sweep.SmallFiles));
}

// The table's rows in the order of the goals they answer, then the other ratios.
void PrintTable(const std::vector<TProjectResult> &Projects, const TGrowth &Growth,
                const std::vector<TBigFileResult> &Big, const TSweepResult &Sweep, const TOptions &Options)
{
    // Row gives one cell per project, with the project's label before the value. Line prints a
    // single cell for measures that do not belong to a project.
    auto row = [&](const char *What, auto Cell) {
        QStringList cells;
        for (const TProjectResult &p : Projects)
            cells << p.Label + " " + Cell(p);
        std::printf("| %s | %s |\n", What, qPrintable(cells.join(QStringLiteral(", "))));
    };
    auto line = [](const char *What, const QString &Cell) {
        std::printf("| %s | %s |\n", What, qPrintable(Cell));
    };
    std::printf("\n| what | measured (medians of %d interleaved rounds) |\n|---|---|\n", Options.Rounds);
    row("model open / floor (parse + write each file)",
        [](const TProjectResult &p) { return Times(MedianRatio(p.ModelOpen, p.FloorOpen)); });
    row("peak memory of an open beyond the program / files' bytes", [](const TProjectResult &p) {
        return p.ModelPeak.Empty() ? QStringLiteral("-") : Times(p.ModelPeak.Median() / p.Bytes);
    });
    // Without the toolkit, the row still appears and says why there is no value.
    if (!Options.Python.isEmpty())
        row("Translate Toolkit reading the same strings files / Glossmill's open", [](const TProjectResult &p) {
            return Times(MedianRatio(p.Toolkit, p.ModelStrings));
        });
    else
        line("Translate Toolkit reading the same strings files / Glossmill's open",
             QStringLiteral("not installed (Debian package translate-toolkit)"));
    row("save all after one edit per file / floor (write + rename)",
        [](const TProjectResult &p) { return Times(MedianRatio(p.ModelSave, p.FloorSave)); });
    // The label's numbers match the growth call in main's table mode, and "-" appears when no
    // doubling was measured.
    line("growth per doubling, --synthetic 50 2500 --steps 5 (geometric mean)",
         Growth.Model > 0 ? Times(Growth.Model) + " (floor " + Times(Growth.Floor) + ")" : QStringLiteral("-"));
    line("--big 25 peak memory beyond the program / the files' bytes", BigPeakText(Big));
    // The sweep's locale and string counts are read from the result, so the label matches whatever
    // sizes the sweep ran with.
    line(qPrintable(QString("selecting every file in turn through the window, synthetic %1 x %2 vs %3 x %2")
                        .arg(Sweep.LargeLocales).arg(Sweep.Strings).arg(Sweep.SmallLocales)),
         SweepText(Sweep));
    // An en dash appears for a project whose save rounds never ran, where the count stays at -1.
    row("files written by the fallback tree writer (open + save all)", [](const TProjectResult &p) {
        return p.TreeWriterFiles < 0 ? QStringLiteral("\u2013") : QString::number(p.TreeWriterFiles);
    });
    row("open + teardown / floor + teardown",
        [](const TProjectResult &p) { return Times(MedianRatio(p.ModelTotal(), p.FloorTotal())); });
    row("model open / floor 2 (default-sized writes)",
        [](const TProjectResult &p) { return Times(MedianRatio(p.ModelOpen, p.Floor2Open)); });
    row("save all / floor 2 (default-sized write + rename)",
        [](const TProjectResult &p) { return Times(MedianRatio(p.ModelSave, p.Floor2Save)); });
    if (!Big.empty())
        line("open + select a file whose default strings file is big", BigText(Big, Options.Limit));
    std::fflush(stdout);
}

// The value after Name, raised to at least 1: "--rounds 0", or a word that is not a number, gives
// 1. Default is used when Name is absent or is the last argument.
int IntOption(const QStringList &Args, const char *Name, int Default)
{
    const int at = Args.indexOf(QLatin1String(Name));
    return at >= 0 && at + 1 < Args.size() ? std::max(1, Args[at + 1].toInt()) : Default;
}

// The arguments that are not options or their values.
QStringList Positional(const QStringList &Args)
{
    // Skips the value that follows each option that takes one, so "--rounds 3" leaves no "3" among
    // the folders. Every other argument starting with "--" is dropped as a mode flag.
    QStringList rest;
    for (int i = 0; i < Args.size(); ++i) {
        if (Args[i] == "--scratch" || Args[i] == "--rounds" || Args[i] == "--repeat" || Args[i] == "--limit"
            || Args[i] == "--steps")
            ++i;
        else if (!Args[i].startsWith(QLatin1String("--")))
            rest << Args[i];
    }
    return rest;
}

} // namespace

int main(int argc, char **argv)
{
    const QByteArray first = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    // Handled before the mode scan, with only a QCoreApplication and no window, so a peak child
    // holds nothing beyond what its open needs.
    if (first == "--peak-child" && argc == 4) {
        QCoreApplication app(argc, argv);
        return RunPeakChild(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    }
    QByteArray mode;
    // The first argument that matches a mode wins, and the order of the list decides nothing
    // because each argument is checked against every mode.
    for (int i = 1; i < argc && mode.isEmpty(); ++i)
        for (const char *m : {"--big-child", "--open", "--sweep", "--big", "--synthetic", "--table"})
            if (QByteArray(argv[i]) == m)
                mode = m;
    std::unique_ptr<QCoreApplication> app;
    // The window modes need a QApplication on the offscreen platform. The environment and the
    // shared OpenGL contexts attribute must be set before that application is made.
    if (mode == "--big-child" || mode == "--open" || mode == "--sweep" || mode == "--table") {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
        app = std::make_unique<QApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    if (first == "--profile-child" && argc == 3) {
        // Once through what a profiler should see: open, one edit per file, save all, teardown.
        QCoreApplication app(argc, argv);
        TModelOpen model;
        OpenModel(QString::fromLocal8Bit(argv[2]), model);
        std::fprintf(stderr, "files written by the fallback tree writer: %d\n", model.TreeWritten);
        EditOneStringPerFile(model);
        int failures = 0;
        SaveAllModel(model, failures);
        CloseModel(model);
        // Exit code 1 when any file failed to open or any save failed.
        return model.Failures || failures ? 1 : 0;
    }
    // The warm-up open pays the one-time costs, so the counted call sees only what every later
    // open pays.
    if (first == "--count-open" && argc == 4 && (QByteArray(argv[2]) == "model" || QByteArray(argv[2]) == "floor")) {
        // A warm-up, then the open that is counted.
        const QString project = QString::fromLocal8Bit(argv[3]);
        const bool model = QByteArray(argv[2]) == "model";
        Bench::OpenAndClose(project, model);
        Bench::CountedOpen(project, model);
        return 0;
    }
    if (first == "--write-synthetic") {
        // Both counts must be whole numbers of at least 1.
        if (argc != 5 || QByteArray(argv[3]).toInt() < 1 || QByteArray(argv[4]).toInt() < 1)
            return Usage();
        return MakeSynthetic(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt(), QByteArray(argv[4]).toInt())
            ? 0 : 1;
    }
    if (first == "--big-child" && argc == 3)
        return RunBigFileChild(QString::fromLocal8Bit(argv[2]));

    // Every "--" argument must be the chosen mode or an option that takes a value; any other,
    // including a second mode flag, prints the usage.
    const QStringList args = app->arguments().mid(1);
    for (const QString &arg : args)
        if (arg.startsWith(QLatin1String("--")) && arg != QLatin1String(mode)
            && !QStringList{"--scratch", "--rounds", "--repeat", "--limit", "--steps"}.contains(arg))
            return Usage();
    TOptions options;
    options.Program = QCoreApplication::applicationFilePath();
    // --rounds wins over --repeat, which wins over the default of 5.
    options.Rounds = IntOption(args, "--rounds", IntOption(args, "--repeat", options.Rounds));
    options.Limit = IntOption(args, "--limit", options.Limit);
    const int scratchAt = args.indexOf("--scratch");
    if (scratchAt >= 0 && scratchAt + 1 < args.size())
        options.Scratch = args[scratchAt + 1];
    // A fresh folder with a unique name inside the given scratch folder; QTemporaryDir removes it
    // with all its contents when main returns.
    QTemporaryDir scratch(QDir(options.Scratch).absoluteFilePath(QStringLiteral("glossmill-bench-XXXXXX")));
    if (!scratch.isValid()) {
        std::fprintf(stderr, "cannot make a folder in %s\n", qPrintable(options.Scratch));
        return 1;
    }
    // From here on, every scratch path lands inside this run's own folder.
    options.Scratch = scratch.path();
    const QStringList positional = Positional(args);

    if (mode == "--open") {
        // A number after the folder is the rounds, as the earlier form of this option took it.
        if (positional.size() == 2 && positional[1].toInt() > 0)
            options.Rounds = positional[1].toInt();
        else if (positional.size() != 1)
            return Usage();
        // The folder is made absolute before any copy is taken of it.
        return RunOpenProjectBenchmark(QFileInfo(positional[0]).absoluteFilePath(), options.Scratch, options.Rounds);
    }
    if (mode == "--sweep") {
        // Takes either no numbers, for the defaults 50, 200 and 2500, or all three.
        if (!positional.isEmpty() && positional.size() != 3)
            return Usage();
        const int small = positional.isEmpty() ? 50 : positional[0].toInt();
        const int large = positional.isEmpty() ? 200 : positional[1].toInt();
        const int strings = positional.isEmpty() ? 2500 : positional[2].toInt();
        if (small < 1 || large < 1 || strings < 1)
            return Usage();
        PrintSweep(MeasureSelectionSweep(options.Scratch, small, large, strings, options.Rounds));
        return 0;
    }
    if (mode == "--big") {
        if (positional.size() != 1 || positional[0].toDouble() <= 0)
            return Usage();
        MeasureBig(positional[0].toDouble(), options);
        return 0;
    }
    // The synthetic mode needs both counts, each at least 1.
    if (mode == "--synthetic" && (positional.size() != 2 || positional[0].toInt() < 1 || positional[1].toInt() < 1))
        return Usage();
    if (mode != "--synthetic" && positional.isEmpty())
        return Usage();
    // Every project folder is checked for a res folder before any measuring starts, so a bad
    // folder ends the run at once.
    for (const QString &folder : positional)
        if (mode != "--synthetic" && !QFileInfo(folder + QStringLiteral("/res")).isDir()) {
            std::fprintf(stderr, "%s has no res folder\n", qPrintable(folder));
            return 1;
        }
    // Looked up only for the modes that measure whole projects, since only MeasureProject's full
    // rounds use it.
    options.Python = FindToolkitPython();
    if (options.Python.isEmpty())
        std::printf("Translate Toolkit not found (Debian package translate-toolkit): its row is left out\n");
    if (mode == "--synthetic") {
        // With the default of one step, the single synthetic project gets the full measures.
        MeasureGrowth(positional[0].toInt(), positional[1].toInt(), IntOption(args, "--steps", 1), options);
        return 0;
    }
    std::vector<TProjectResult> projects;
    for (const QString &folder : positional) {
        const QFileInfo project(folder);
        // Each folder is measured in full and printed right away, so its results show before the
        // next folder starts.
        projects.push_back(MeasureProject(project.absoluteFilePath(), project.fileName(), options, true));
        PrintProject(projects.back());
    }
    if (mode != "--table")
        return 0;
    // The table mode adds the fixed runs that the table's labels name: a synthetic 50 x 2500
    // project, five steps of growth, the 25 MB big file and the 50/200/2500 sweep.
    const QString synthetic = options.Scratch + QStringLiteral("/synthetic-table");
    if (MakeSynthetic(synthetic, 50, 2500)) {
        projects.push_back(MeasureProject(synthetic, QStringLiteral("synthetic 50x2500"), options, true));
        PrintProject(projects.back());
        QDir(synthetic).removeRecursively();
    }
    const TGrowth growth = MeasureGrowth(50, 2500, 5, options);
    const std::vector<TBigFileResult> big = MeasureBig(25, options);
    const TSweepResult sweep = MeasureSelectionSweep(options.Scratch, 50, 200, 2500, options.Rounds);
    PrintSweep(sweep);
    PrintTable(projects, growth, big, sweep, options);
    return 0;
}
