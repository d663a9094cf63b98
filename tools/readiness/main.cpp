// Measures the program's pass prediction against simulated candidates:
//   readiness_sim [--params FILE] [--choices FILE] [--seed N] [--candidates N] [--days N]
//                 [--sessions N] [--first N] [--count N] [--work FOLDER]
//                 [--csv FILE] [--candidate-csv FILE]
//                 [--markdown FILE] [--plot FILE.png] [--doc FILE.md]
//   readiness_sim --from-csv [--params FILE] [--seed N] [--days N] [--sessions N] FILE.csv...
//                 [--markdown FILE] [--plot FILE.png] [--doc FILE.md]
// Without --markdown the tables go to standard output. --doc replaces what
// stands between the figure marks of a Markdown file with them. --first and
// --count play part of the population; --from-csv computes the figures from
// the CSV files of such parts instead of playing.
//   readiness_sim --plan --params POPULATION [--first N] [--count N] [--csv FILE] ...
//   readiness_sim --plan --from-csv --params POPULATION FILE.csv...
// --plan plays a population with a plan to an exam date instead: the chance
// on the exam day predicted before it, and the plan against the other ways
// of study; --csv then writes one row a candidate.
#include "Calibration.h"
#include "CalibrationPlot.h"
#include "PlanFigures.h"
#include "ReadinessSimulation.h"
#include "RunCsv.h"

#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>

#include <cstdio>
#include <stdexcept>

namespace {

// The marks are HTML comments, so a rendered page doesn't show them. They are searched for
// character by character: a document that spells them otherwise is refused by replaceFigures.
const QString FiguresBegin = QStringLiteral("<!-- readiness_sim figures begin -->");
const QString FiguresEnd = QStringLiteral("<!-- readiness_sim figures end -->");

// Encodes as UTF-8 and leaves the writing to writeWhole, so a failure arrives as an exception and
// not as a return value.
void writeText(const QString& path, const QString& text)
{
    ReadinessSim::writeWhole(path, text.toUtf8());
}

// Swaps the text between the two marks and keeps the marks themselves, so the same document can be
// brought up to date again and again. Throws, with the document untouched, when it can't be read
// or the marks are not there in order.
void replaceFigures(const QString& path, const QString& figures)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()).toStdString());
    // The whole text is in memory and the file closed before writeText renames a new file over the
    // same path.
    QString text = QString::fromUtf8(file.readAll());
    file.close();
    const qsizetype begin = text.indexOf(FiguresBegin);
    const qsizetype end = text.indexOf(FiguresEnd);
    // The second test also catches a missing end mark: indexOf then gives -1, which is less than
    // any begin that passed the first test. An end mark standing before the begin mark is refused
    // the same way.
    if (begin < 0 || end < begin)
        throw std::runtime_error(
            QStringLiteral("%1 has no marks %2 … %3").arg(path, FiguresBegin, FiguresEnd).toStdString());
    // The cut starts behind the begin mark. With that mark, 36 characters long, at 100 and the end
    // mark at 500, from is 136 and 364 characters are replaced. The newlines lie inside the cut,
    // so repeated runs don't pile up blank lines.
    const qsizetype from = begin + FiguresBegin.size();
    text.replace(from, end - from, u'\n' + figures + u'\n');
    writeText(path, text);
}

// Reads a whole number of at least `least`. The bound holds for what the user typed, not for
// byDefault, which is returned unchecked: --count passes -1 as its default to mean no limit, while
// a typed -1 or 0 is refused.
int countOption(const QCommandLineParser& parser, const QString& name, int byDefault, int least = 1)
{
    if (!parser.isSet(name))
        return byDefault;
    bool ok = false;
    const int value = parser.value(name).toInt(&ok);
    // toInt clears ok for text such as "12x", for an empty value and for numbers beyond int, so
    // none of them slips through as 0.
    if (!ok || value < least)
        throw std::runtime_error(
            QStringLiteral("--%1 takes a whole number from %2").arg(name).arg(least).toStdString());
    return value;
}

// The figures of a population's study to an exam date: played, or read from
// the CSV files of its parts.
void runPlan(const QCommandLineParser& parser, const ReadinessSim::Params& params, bool fromCsv,
             const QStringList& files)
{
    if (!params.hasPlan())
        throw std::runtime_error("--plan needs a population with a plan to an exam date");
    // main has already put --days and --sessions into params by now. They are refused here, so
    // that no one takes plan figures for those of another number of days or sessions.
    for (const QString& option :
         {QStringLiteral("days"), QStringLiteral("sessions"), QStringLiteral("candidate-csv")}) {
        if (parser.isSet(option))
            throw std::runtime_error(QStringLiteral("--%1 is not of --plan").arg(option).toStdString());
    }
    // When rows are read, which ways of study were played is already settled by the rows, so the
    // option would have no effect.
    if (fromCsv && parser.isSet(QStringLiteral("plan-only")))
        throw std::runtime_error("--plan-only plays candidates, --from-csv reads them");
    QList<ReadinessSim::PlanRun> runs;
    if (fromCsv) {
        runs = ReadinessSim::planRunsFromCsv(files);
    } else {
        QElapsedTimer timer;
        timer.start();
        // The callback borrows the timer, which must therefore outlive this call. The last
        // argument is the negated --plan-only: true plays the other ways of study too.
        runs = ReadinessSim::simulatePlan(
            params, parser.value(QStringLiteral("work")),
            [&timer](int done, int of) {
                // The carriage return redraws one line for each report, and as no newline ends it,
                // it is flushed by hand. Progress goes to stderr because stdout may be carrying
                // the tables.
                std::fprintf(stderr, "\r%d / %d candidates, %.0f s", done, of, double(timer.elapsed()) / 1000);
                std::fflush(stderr);
            },
            countOption(parser, QStringLiteral("first"), 0, 0), countOption(parser, QStringLiteral("count"), -1),
            !parser.isSet(QStringLiteral("plan-only")));
        std::fprintf(stderr, "\nsimulated in %.1f s\n", double(timer.elapsed()) / 1000);
        // --csv needs no test for reading here: main refuses it together with --from-csv before
        // calling runPlan.
        if (parser.isSet(QStringLiteral("csv")))
            ReadinessSim::writeWhole(parser.value(QStringLiteral("csv")), ReadinessSim::planCsv(runs));
    }
    const QString markdown = ReadinessSim::planMarkdownOf(runs, params);
    if (parser.isSet(QStringLiteral("markdown")))
        writeText(parser.value(QStringLiteral("markdown")), markdown);
    else
        std::fputs(markdown.toUtf8().constData(), stdout);
    if (parser.isSet(QStringLiteral("doc")))
        replaceFigures(parser.value(QStringLiteral("doc")), markdown);
    if (parser.isSet(QStringLiteral("plot"))) {
        const QString path = parser.value(QStringLiteral("plot"));
        const QColor colours[] = {QColor(40, 90, 170), QColor(230, 130, 20)};
        QList<ReadinessSim::PlotSeries> series;
        // One series for each lead time, in the order of PredictionLeads. The colours are taken in
        // turn by the remainder, so a third lead would get the first colour again instead of
        // reading past the array.
        for (std::size_t lead = 0; lead < ReadinessSim::PredictionLeads.size(); ++lead)
            series.append({ReadinessSim::planDecilesOf(runs, lead),
                           QStringLiteral("%1 days before the exam").arg(ReadinessSim::PredictionLeads.at(lead)),
                           colours[lead % std::size(colours)]});
        // The tolerance and the band are fractions, shown as whole percents. qRound matters here:
        // 100 * 0.29 is a little under 29 in a double, and a plain cast to int would print 28.
        const QImage plot = ReadinessSim::seriesPlot(
            series, QStringLiteral("The chance on the exam day if the plan is kept, %1 candidates").arg(runs.size()),
            ReadinessSim::PlanDecileTolerance,
            QStringLiteral("Dashed: perfect calibration. Green: within ±%1 points. Red rim: a decile of %2–%3 % "
                           "of ≥ %4 candidates outside it.")
                .arg(qRound(100 * ReadinessSim::PlanDecileTolerance))
                .arg(qRound(100 * ReadinessSim::BandLow))
                .arg(qRound(100 * ReadinessSim::BandHigh))
                .arg(ReadinessSim::PlanDecileMinimum));
        // QImage::save reports failure by its return value; it is turned into an exception so that
        // main ends with exit code 1. The tables have been written by then and stay.
        if (!plot.save(path, "PNG"))
            throw std::runtime_error(QStringLiteral("cannot write %1").arg(path).toStdString());
    }
}

} // namespace

// Reads the options, settles the parameters, refuses options that contradict each other, then
// plays or reads the rows and writes the outputs. The checks come before the playing, which can
// take long. Returns 0 on success and 1 when a std::exception reaches the end of the try block.
int main(int argc, char* argv[])
{
    // The program's days follow local time; one zone everywhere gives every machine the same figures.
    qputenv("TZ", "UTC");
    // Set up after TZ, so that nothing in Qt has looked at the local zone before. It is a
    // QGuiApplication because text drawn into an image needs Qt's fonts; on a machine without a
    // display, a platform plugin such as offscreen has to be chosen.
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("The program's pass prediction against simulated candidates."));
    parser.addHelpOption();
    // params, choices and work carry defaults and are read without isSet. The others have none, so
    // their uses ask isSet first, which stays false for an option that merely has a default.
    parser.addOptions({
        {QStringLiteral("params"), QStringLiteral("The candidates' parameters."), QStringLiteral("file"),
         QStringLiteral(DRILL_READINESS_PARAMS)},
        {QStringLiteral("choices"), QStringLiteral("What the simulator does where the parameters are silent."),
         QStringLiteral("file"), QStringLiteral(DRILL_READINESS_CHOICES)},
        {QStringLiteral("seed"), QStringLiteral("Instead of the parameters' seed."), QStringLiteral("n")},
        {QStringLiteral("candidates"), QStringLiteral("Instead of the parameters' count."), QStringLiteral("n")},
        {QStringLiteral("days"), QStringLiteral("Study days instead of the parameters'."), QStringLiteral("n")},
        {QStringLiteral("sessions"), QStringLiteral("Sessions of the comparison instead of the parameters'."),
         QStringLiteral("n")},
        {QStringLiteral("first"),
         QStringLiteral("Play the candidates from this one (counted from 0), for a run in parts: a candidate's rows "
                        "are the same in any part."),
         QStringLiteral("n")},
        {QStringLiteral("count"), QStringLiteral("Play this many candidates (by default to the population's last)."),
         QStringLiteral("n")},
        {QStringLiteral("csv"), QStringLiteral("Write every mock here, one row each."), QStringLiteral("file")},
        {QStringLiteral("candidate-csv"),
         QStringLiteral("Write every candidate here, one row each: what the figures take besides the mocks."),
         QStringLiteral("file")},
        {QStringLiteral("from-csv"),
         QStringLiteral("Play nothing: compute the figures from the CSV files given (of --csv and --candidate-csv, "
                        "of one run or of its parts). With the mocks' files alone, the mocks' figures only. "
                        "--params, --seed, --days and --sessions describe the run in the tables.")},
        {QStringLiteral("work"), QStringLiteral("Where the candidates' learning records go while they study."),
         QStringLiteral("folder"), QDir::tempPath()},
        {QStringLiteral("markdown"), QStringLiteral("Write the tables here."), QStringLiteral("file")},
        {QStringLiteral("plot"), QStringLiteral("Draw the calibration plot here (PNG)."), QStringLiteral("file")},
        {QStringLiteral("doc"), QStringLiteral("Put the tables between the figure marks of this Markdown file."),
         QStringLiteral("file")},
        {QStringLiteral("plan"),
         QStringLiteral("Play (or read) the population's study to an exam date by the program's plan, against "
                        "顺序练习 and 到期复习 at the defaults.")},
        {QStringLiteral("plan-only"),
         QStringLiteral("With --plan: play the study by the plan alone, without the other ways (about a third of "
                        "the time); the plan's worth counts the candidates played with them.")},
    });
    parser.addPositionalArgument(QStringLiteral("files"), QStringLiteral("With --from-csv: the CSV files."),
                                 QStringLiteral("[file.csv...]"));
    // Ends the process by itself on --help, an unknown option or a missing value, so the code
    // below sees a command line that parsed.
    parser.process(app);

    try {
        // The files come first and the options then override single values, so a run can differ
        // from its parameter file without editing it.
        ReadinessSim::Params params = ReadinessSim::Params::read(parser.value(QStringLiteral("params")),
                                                                 parser.value(QStringLiteral("choices")));
        if (parser.isSet(QStringLiteral("seed"))) {
            bool ok = false;
            // Not read by countOption, whose int would stop at 2147483647; a seed may use the full
            // 64 bits, and 0 is accepted.
            params.seed = parser.value(QStringLiteral("seed")).toULongLong(&ok);
            if (!ok)
                throw std::runtime_error("--seed takes a whole number");
        }
        params.candidates = countOption(parser, QStringLiteral("candidates"), params.candidates);
        params.studyDays = countOption(parser, QStringLiteral("days"), params.studyDays);
        params.comparisonSessions = countOption(parser, QStringLiteral("sessions"), params.comparisonSessions);

        const bool fromCsv = parser.isSet(QStringLiteral("from-csv"));
        const QStringList files = parser.positionalArguments();
        // Equal in the two wrong cases: --from-csv without files (both true) and files without
        // --from-csv (both false). The message is picked by which of the two it was.
        if (fromCsv == files.isEmpty())
            throw std::runtime_error(fromCsv ? "--from-csv takes the CSV files to read"
                                             : "files are given without --from-csv");
        // These choose who is played or where the played rows go, which means nothing when rows
        // are read. --seed, --days and --sessions are let through, as they describe the run in the
        // tables.
        for (const QString& option : {QStringLiteral("first"), QStringLiteral("count"), QStringLiteral("csv"),
                                      QStringLiteral("candidate-csv"), QStringLiteral("candidates")}) {
            if (fromCsv && parser.isSet(option))
                throw std::runtime_error(
                    QStringLiteral("--%1 plays candidates, --from-csv reads them").arg(option).toStdString());
        }

        if (parser.isSet(QStringLiteral("plan-only")) && !parser.isSet(QStringLiteral("plan")))
            throw std::runtime_error("--plan-only is of --plan");
        // Stands after the checks shared by both kinds of run and before anything is played, so a
        // plan run never reaches the class A figures below.
        if (parser.isSet(QStringLiteral("plan"))) {
            runPlan(parser, params, fromCsv, files);
            return 0;
        }

        ReadinessSim::Results results;
        if (fromCsv) {
            results = ReadinessSim::resultsFromCsv(files);
        } else {
            // Both are read before the timer starts, so a bad number fails at once. --first counts
            // from 0 and may be 0: --first 250 --count 250 plays candidates 250 to 499, and the
            // next part starts at 500.
            const int first = countOption(parser, QStringLiteral("first"), 0, 0);
            const int count = countOption(parser, QStringLiteral("count"), -1);
            QElapsedTimer timer;
            timer.start();
            results = ReadinessSim::simulate(
                params, parser.value(QStringLiteral("work")),
                [&timer](int done, int of) {
                    std::fprintf(stderr, "\r%d / %d candidates, %.0f s", done, of, double(timer.elapsed()) / 1000);
                    std::fflush(stderr);
                },
                first, count);
            std::fprintf(stderr, "\nsimulated in %.1f s\n", double(timer.elapsed()) / 1000);
            // The rows are saved before any table or plot is made. If a later step fails,
            // --from-csv can still compute the figures from them without playing again.
            if (parser.isSet(QStringLiteral("csv")))
                ReadinessSim::writeWhole(parser.value(QStringLiteral("csv")), ReadinessSim::mockCsv(results.mocks));
            if (parser.isSet(QStringLiteral("candidate-csv")))
                ReadinessSim::writeWhole(parser.value(QStringLiteral("candidate-csv")),
                                         ReadinessSim::candidateCsv(results.candidates));
        }

        // From here on, played and read results are treated alike. The text is made once, so
        // --markdown and --doc get the same tables.
        const QString markdown = ReadinessSim::markdownOf(results, params);
        if (parser.isSet(QStringLiteral("markdown")))
            writeText(parser.value(QStringLiteral("markdown")), markdown);
        else
            std::fputs(markdown.toUtf8().constData(), stdout);
        // Independent of the choice above: --doc without --markdown fills the document and still
        // prints the tables to standard output.
        if (parser.isSet(QStringLiteral("doc")))
            replaceFigures(parser.value(QStringLiteral("doc")), markdown);
        if (parser.isSet(QStringLiteral("plot"))) {
            const QString path = parser.value(QStringLiteral("plot"));
            // The plot takes the mocks alone, so it can be drawn from mock files without the
            // candidates' files.
            const QImage plot = ReadinessSim::calibrationPlot(
                ReadinessSim::decilesOf(results.mocks),
                QStringLiteral("Pass prediction of class A, %1 mocks").arg(results.mocks.size()));
            if (!plot.save(path, "PNG"))
                throw std::runtime_error(QStringLiteral("cannot write %1").arg(path).toStdString());
        }
    } catch (const std::exception& error) {
        // The messages thrown above name the option or path at fault, so the text is printed as it
        // is. Outputs completed before the failure are left in place.
        std::fprintf(stderr, "readiness_sim: %s\n", error.what());
        return 1;
    }
    return 0;
}
