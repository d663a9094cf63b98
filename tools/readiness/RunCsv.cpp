/*
 * Turns the simulator's result rows into CSV text and back by means of column tables, which pair
 * each header name with a way to write and a way to read one member. The same table yields the
 * header, the rows written and the rows parsed, so the three cannot drift apart. When reading, the
 * first line of a file decides which table its rows go through, and the rows are appended to the
 * caller's lists. The functions that take paths gather the rows of all files first and only then
 * hand them on to be ordered and checked for duplicates. Failures surface as std::runtime_error
 * with the file, and for a bad row its line, in the message.
 */
#include "RunCsv.h"

#include <QFile>
#include <QSaveFile>

#include <functional>
#include <iterator>
#include <stdexcept>

namespace ReadinessSim {

namespace {

// Since it never returns, callers need no return or else after a failed check.
[[noreturn]] void fail(const QString& message)
{
    throw std::runtime_error(message.toStdString());
}

QByteArray text(double value)
{
    // 17 significant digits are enough for a double to read back as the very same value, so
    // results from a CSV equal those computed directly. The cost is longer text: 0.1 is written as
    // 0.10000000000000001. The decimal sign is a point in every locale, so a number never contains
    // the separating comma.
    return QByteArray::number(value, 'g', 17);
}

QByteArray text(int value)
{
    return QByteArray::number(value);
}

QByteArray text(qint64 value)
{
    return QByteArray::number(value);
}

QByteArray text(bool value)
{
    return value ? QByteArrayLiteral("1") : QByteArrayLiteral("0");
}

// Like the other overloads, it reports failure by its return value but has already written to
// `value`, which is then 0 for unreadable text. The caller has to drop the row in that case.
bool parse(const QByteArray& field, double& value)
{
    bool ok = false;
    value = field.toDouble(&ok);
    return ok;
}

bool parse(const QByteArray& field, int& value)
{
    // Text beyond the range of an int is refused rather than cut: 3000000000 fails here but is
    // read by the qint64 overload below.
    bool ok = false;
    value = field.toInt(&ok);
    return ok;
}

bool parse(const QByteArray& field, qint64& value)
{
    bool ok = false;
    value = field.toLongLong(&ok);
    return ok;
}

// Just the two spellings written by text(bool) are accepted; "true" or an empty field is refused
// and leaves `value` false.
bool parse(const QByteArray& field, bool& value)
{
    value = field == "1";
    return value || field == "0";
}

// One field of a CSV line, bound to one member of Row. `read` returns false when the text does not
// fit the member's type.
template <typename Row>
struct Column
{
    QByteArray name;
    std::function<QByteArray(const Row&)> write;
    std::function<bool(Row&, const QByteArray&)> read;
};

// `field` gives the row's member, of a const row or not.
template <typename Row, typename Field>
Column<Row> column(const QByteArray& name, Field field)
{
    // The member's own type picks the overloads of text() and parse(), so a bool is written as 1
    // or 0 and a double with 17 digits. parse() takes its target by reference, so a member of a
    // type without an overload there does not compile. `field` is copied into both functions
    // because they outlive this call.
    return {name, [field](const Row& row) { return text(field(row)); },
            [field](Row& row, const QByteArray& value) { return parse(value, field(row)); }};
}

const QList<Column<MockOutcome>>& mockColumns()
{
    using M = MockOutcome;
    // The order and the names here are the file format: a header is compared as a whole, so a
    // column added, moved or renamed makes files written earlier unrecognised unless a table for
    // their header is kept too, as formerMockColumns() does.
    static const QList<Column<M>> columns{
        column<M>(
            "candidate", [](auto& row) -> auto& { return row.candidate; }),
        column<M>(
            "mock", [](auto& row) -> auto& { return row.mock; }),
        column<M>(
            "day", [](auto& row) -> auto& { return row.day; }),
        column<M>(
            "predicted_pass", [](auto& row) -> auto& { return row.predicted; }),
        column<M>(
            "predicted_low", [](auto& row) -> auto& { return row.predictedLow; }),
        column<M>(
            "predicted_high", [](auto& row) -> auto& { return row.predictedHigh; }),
        column<M>(
            "predicted_mean", [](auto& row) -> auto& { return row.predictedMean; }),
        column<M>(
            "likely_low", [](auto& row) -> auto& { return row.likelyLow; }),
        column<M>(
            "likely_high", [](auto& row) -> auto& { return row.likelyHigh; }),
        column<M>(
            "true_pass", [](auto& row) -> auto& { return row.truePass; }),
        column<M>(
            "true_mean", [](auto& row) -> auto& { return row.trueMean; }),
        column<M>(
            "score", [](auto& row) -> auto& { return row.score; }),
        column<M>(
            "passed", [](auto& row) -> auto& { return row.passed; }),
        column<M>(
            "inside", [](auto& row) -> auto& { return row.inside; }),
        column<M>(
            "learning_rate", [](auto& row) -> auto& { return row.learningRate; }),
        column<M>(
            "first_sight_skill", [](auto& row) -> auto& { return row.skill; }),
        column<M>(
            "fit_answers", [](auto& row) -> auto& { return row.fitAnswers; }),
        column<M>(
            "model_fitted", [](auto& row) -> auto& { return row.modelFitted; }),
    };
    return columns;
}

// The mocks' columns of the files written before the pass chance had its
// range and the record fitted its model: their rows read with the range
// at the chance itself, and no fit.
const QList<Column<MockOutcome>>& formerMockColumns()
{
    static const QList<Column<MockOutcome>> columns = [] {
        // The former header is the present one less these names: 18 columns leave 14. A column
        // added to mockColumns() later has to be listed here as well, or the former header changes
        // and those files no longer match.
        const QByteArrayList later{"predicted_low", "predicted_high", "fit_answers", "model_fitted"};
        QList<Column<MockOutcome>> list;
        for (const Column<MockOutcome>& column : mockColumns()) {
            if (!later.contains(column.name))
                list.append(column);
        }
        return list;
    }();
    return columns;
}

// Fills in what a former row lacks: a prediction of 0.7 gets the range 0.7 to 0.7. The two members
// about the fit keep their defaults, 0 and false.
MockOutcome withoutRange(MockOutcome mock)
{
    mock.predictedLow = mock.predicted;
    mock.predictedHigh = mock.predicted;
    return mock;
}

const QList<Column<CandidateRun>>& candidateColumns()
{
    using C = CandidateRun;
    static const QList<Column<C>> columns = [] {
        QList<Column<C>> list{
            column<C>(
                "candidate", [](auto& row) -> auto& { return row.candidate; }),
            column<C>(
                "learning_rate", [](auto& row) -> auto& { return row.learningRate; }),
            column<C>(
                "first_sight_skill", [](auto& row) -> auto& { return row.skill; }),
            column<C>(
                "study_answers", [](auto& row) -> auto& { return row.studyAnswers; }),
            // The study sessions' answers to questions last answered on an earlier day.
            column<C>(
                "earlier_answers", [](auto& row) -> auto& { return row.reviews.answers; }),
            column<C>(
                "earlier_right", [](auto& row) -> auto& { return row.reviews.right; }),
            column<C>(
                "earlier_program", [](auto& row) -> auto& { return row.reviews.program; }),
            column<C>(
                "earlier_truth", [](auto& row) -> auto& { return row.reviews.truth; }),
        };
        // In the order of chanceGroups().
        const char* const groups[] = {"never", "day_0", "day_1", "days_2_3", "days_4_7", "days_8_on"};
        // Three columns for each group, 18 in all. The index is captured by value, as the
        // functions run long after the loop. They index `chances` directly, so a row must hold all
        // six groups; a new CandidateRun does, by its default from chanceGroups(), which also
        // supplies the group names that the file leaves out.
        for (qsizetype g = 0; g < qsizetype(std::size(groups)); ++g) {
            const QByteArray prefix = QByteArray("chances_") + groups[g] + '_';
            list.append(column<C>(
                prefix + "count", [g](auto& row) -> auto& { return row.chances[g].count; }));
            list.append(column<C>(
                prefix + "program", [g](auto& row) -> auto& { return row.chances[g].program; }));
            list.append(column<C>(
                prefix + "truth", [g](auto& row) -> auto& { return row.chances[g].truth; }));
        }
        // Pointers to members let one loop make the same five columns for each of the three modes,
        // such as compare_review_full_score. The outcomes' own candidate number gets no column,
        // and resultsFromCsv() restores it.
        const std::pair<const char*, ComparisonOutcome C::*> modes[]
            = {{"review", &C::review}, {"review_full", &C::reviewFull}, {"sequential", &C::sequential}};
        for (const auto& mode : modes) {
            const QByteArray prefix = QByteArray("compare_") + mode.first + '_';
            ComparisonOutcome C::*const member = mode.second;
            list.append(column<C>(
                prefix + "answers", [member](auto& row) -> auto& { return (row.*member).answers; }));
            list.append(column<C>(
                prefix + "predicted", [member](auto& row) -> auto& { return (row.*member).predicted; }));
            list.append(column<C>(
                prefix + "true_pass", [member](auto& row) -> auto& { return (row.*member).truePass; }));
            list.append(column<C>(
                prefix + "score", [member](auto& row) -> auto& { return (row.*member).score; }));
            list.append(column<C>(
                prefix + "passed", [member](auto& row) -> auto& { return (row.*member).passed; }));
        }
        return list;
    }();
    return columns;
}

const QList<Column<PlanRun>>& planColumns()
{
    using P = PlanRun;
    static const QList<Column<P>> columns = [] {
        QList<Column<P>> list{
            column<P>(
                "candidate", [](auto& row) -> auto& { return row.candidate; }),
            column<P>(
                "learning_rate", [](auto& row) -> auto& { return row.learningRate; }),
            column<P>(
                "first_sight_skill", [](auto& row) -> auto& { return row.skill; }),
            column<P>(
                "minutes_per_day", [](auto& row) -> auto& { return row.minutesPerDay; }),
        };
        for (std::size_t lead = 0; lead < PredictionLeads.size(); ++lead) {
            // The days become part of the name, as in days_before_14_kept, so changing
            // PredictionLeads changes the header and files with the former days are no longer
            // recognised.
            const QByteArray prefix = "days_before_" + QByteArray::number(PredictionLeads.at(lead)) + '_';
            list.append(column<P>(
                prefix + "kept", [lead](auto& row) -> auto& { return row.predictions[lead].kept; }));
            list.append(column<P>(
                prefix + "stopped", [lead](auto& row) -> auto& { return row.predictions[lead].stopped; }));
            list.append(column<P>(
                prefix + "today", [lead](auto& row) -> auto& { return row.predictions[lead].today; }));
            list.append(column<P>(
                prefix + "fits", [lead](auto& row) -> auto& { return row.predictions[lead].fits; }));
        }
        const std::pair<const char*, ExamDayOutcome P::*> ways[]
            = {{"plan", &P::plan}, {"sequential", &P::sequential}, {"review", &P::review}};
        // `compared` is put between the plan's columns and those of the two other ways. A run by
        // the plan alone still writes these others, with their default values, so that every row
        // has the same number of fields.
        for (const auto& way : ways) {
            const QByteArray prefix = QByteArray(way.first) + '_';
            if (way.second == &P::sequential)
                list.append(column<P>(
                    "compared", [](auto& row) -> auto& { return row.compared; }));
            ExamDayOutcome P::*const member = way.second;
            list.append(column<P>(
                prefix + "answers", [member](auto& row) -> auto& { return (row.*member).answers; }));
            list.append(column<P>(
                prefix + "seen", [member](auto& row) -> auto& { return (row.*member).seen; }));
            list.append(column<P>(
                prefix + "predicted", [member](auto& row) -> auto& { return (row.*member).predicted; }));
            list.append(column<P>(
                prefix + "true_pass", [member](auto& row) -> auto& { return (row.*member).truePass; }));
            list.append(column<P>(
                prefix + "true_mean", [member](auto& row) -> auto& { return (row.*member).trueMean; }));
            list.append(column<P>(
                prefix + "score", [member](auto& row) -> auto& { return (row.*member).score; }));
            list.append(column<P>(
                prefix + "passed", [member](auto& row) -> auto& { return (row.*member).passed; }));
        }
        return list;
    }();
    return columns;
}

template <typename Row>
QByteArray headerOf(const QList<Column<Row>>& columns)
{
    QByteArrayList names;
    for (const Column<Row>& column : columns)
        names.append(column.name);
    return names.join(',');
}

// Fields are written without quotes, which suffices because every column is a number or a 0/1
// flag. No rows give the header alone, which the readers accept as a file that adds nothing.
template <typename Row>
QByteArray csvOf(const QList<Column<Row>>& columns, const QList<Row>& rows)
{
    QByteArray out = headerOf(columns) + '\n';
    for (const Row& row : rows) {
        for (qsizetype i = 0; i < columns.size(); ++i) {
            if (i > 0)
                out += ',';
            out += columns.at(i).write(row);
        }
        out += '\n';
    }
    return out;
}

template <typename Row>
Row rowOf(const QList<Column<Row>>& columns, const QByteArray& line, const QString& where)
{
    // The number of fields is checked before any is read, so the loop can index both lists alike.
    // A comma at the end of a line counts as one more, empty field and is refused.
    const QByteArrayList fields = line.split(',');
    if (fields.size() != columns.size())
        fail(QStringLiteral("%1 has %2 fields, not %3").arg(where).arg(fields.size()).arg(columns.size()));
    // Starts from the defaults, which members without a column keep.
    Row row;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        if (!columns.at(i).read(row, fields.at(i).trimmed()))
            fail(QStringLiteral("%1: %2 reads \"%3\"")
                     .arg(where, QString::fromLatin1(columns.at(i).name), QString::fromUtf8(fields.at(i))));
    }
    return row;
}

// The lines of a file, without the line ends and the empty lines at its end.
QByteArrayList linesOf(const QByteArray& text, const QString& name)
{
    // Carriage returns go first, so that a last line holding nothing else counts as empty:
    // "a\r\nb\r\n" gives "a" and "b". An empty line between rows stays, which keeps the line
    // numbers in messages right, and rowOf() then refuses it.
    QByteArrayList lines = text.split('\n');
    for (QByteArray& line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    while (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    if (lines.isEmpty())
        fail(name + QStringLiteral(" is empty"));
    return lines;
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    // The file is opened without text translation, so line ends arrive as stored and linesOf()
    // deals with them.
    return file.readAll();
}

} // namespace

QByteArray mockCsv(const QList<MockOutcome>& mocks)
{
    return csvOf(mockColumns(), mocks);
}

QByteArray candidateCsv(const QList<CandidateRun>& candidates)
{
    return csvOf(candidateColumns(), candidates);
}

// Takes either kind of file and appends to the list that matches, leaving the other alone. Rows
// read before a faulty line have already been appended when it throws.
void readCsv(const QByteArray& text, const QString& name, QList<MockOutcome>& mocks, QList<CandidateRun>& candidates)
{
    const QByteArrayList lines = linesOf(text, name);
    // The match is byte for byte, without trimming, and is made once for the whole file.
    const bool ofMocks = lines.front() == headerOf(mockColumns());
    const bool ofFormerMocks = lines.front() == headerOf(formerMockColumns());
    if (!ofMocks && !ofFormerMocks && lines.front() != headerOf(candidateColumns()))
        fail(name + QStringLiteral(" is no CSV of readiness_sim's mocks or candidates (its header differs)"));
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString where = QStringLiteral("%1, line %2").arg(name).arg(i + 1);
        if (ofMocks)
            mocks.append(rowOf(mockColumns(), lines.at(i), where));
        else if (ofFormerMocks)
            mocks.append(withoutRange(rowOf(formerMockColumns(), lines.at(i), where)));
        else
            candidates.append(rowOf(candidateColumns(), lines.at(i), where));
    }
}

// The files may come in any order and mix mocks with candidates, for instance from runs split by
// candidate; resultsOf() puts the rows in order and throws on duplicates.
Results resultsFromCsv(const QStringList& paths)
{
    QList<MockOutcome> mocks;
    QList<CandidateRun> candidates;
    for (const QString& path : paths)
        readCsv(readAll(path), path, mocks, candidates);
    // The comparison columns carry no candidate number, so each outcome would otherwise keep 0. It
    // has to be set before resultsOf() builds its lists from these runs.
    for (CandidateRun& run : candidates) {
        for (ComparisonOutcome* outcome : {&run.review, &run.reviewFull, &run.sequential})
            outcome->candidate = run.candidate;
    }
    return resultsOf(std::move(mocks), std::move(candidates));
}

QByteArray planCsv(const QList<PlanRun>& runs)
{
    return csvOf(planColumns(), runs);
}

void readPlanCsv(const QByteArray& text, const QString& name, QList<PlanRun>& runs)
{
    const QByteArrayList lines = linesOf(text, name);
    if (lines.front() != headerOf(planColumns()))
        fail(name + QStringLiteral(" is no CSV of readiness_sim's runs to an exam date (its header differs)"));
    for (qsizetype i = 1; i < lines.size(); ++i)
        runs.append(rowOf(planColumns(), lines.at(i), QStringLiteral("%1, line %2").arg(name).arg(i + 1)));
}

QList<PlanRun> planRunsFromCsv(const QStringList& paths)
{
    QList<PlanRun> runs;
    for (const QString& path : paths)
        readPlanCsv(readAll(path), path, runs);
    // Duplicates can only be found across all the files together, hence one call after the loop.
    return planRunsOf(std::move(runs));
}

void writeWhole(const QString& path, const QByteArray& bytes)
{
    // QSaveFile writes to a temporary file and replaces the target only in commit(). If opening,
    // writing all the bytes or committing fails, fail() throws, the temporary file is discarded
    // and a file already at `path` stays as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        fail(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
}

} // namespace ReadinessSim
