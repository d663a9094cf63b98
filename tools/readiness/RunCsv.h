#pragma once

#include "ReadinessSimulation.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The rows of a run as CSV, so that a run cut into pieces by candidates,
// played on several machines, gives the figures of the whole: one file of
// the mocks (one row each) and one of the candidates (the sums of their
// calibration runs and their comparison mocks). Numbers are written with 17
// significant digits, which read back to the very same double.
namespace ReadinessSim {

QByteArray mockCsv(const QList<MockOutcome>& mocks);
QByteArray candidateCsv(const QList<CandidateRun>& candidates);

// Adds the rows of one file, of either kind, told apart by its header line;
// throws std::runtime_error naming `name` and the line when it is neither or
// a row does not read. A file of mocks written before the pass range and the
// model's fit were kept reads with the range at the pass chance, no fit.
void readCsv(const QByteArray& text, const QString& name, QList<MockOutcome>& mocks, QList<CandidateRun>& candidates);

// The files' rows joined, by resultsOf.
Results resultsFromCsv(const QStringList& paths);

// The runs to an exam date of a population with a plan, one row a
// candidate: its predictions and the exam day's mock of each way of study.
QByteArray planCsv(const QList<PlanRun>& runs);
// Adds the rows of one such file; throws std::runtime_error naming `name`
// and the line when its header is another or a row does not read.
void readPlanCsv(const QByteArray& text, const QString& name, QList<PlanRun>& runs);
// The files' rows joined, by planRunsOf.
QList<PlanRun> planRunsFromCsv(const QStringList& paths);

// Writes beside `path` and renames it over `path` when complete, so that a
// reader never sees half a file; throws std::runtime_error.
void writeWhole(const QString& path, const QByteArray& bytes);

} // namespace ReadinessSim
