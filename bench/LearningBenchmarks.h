#pragma once

#include "BankBenchmarks.h"

// The learning record: an answer recorded, the review's due list, the start
// with a record beside the bank, and a keystroke of the search.
void registerLearningBenchmarks(const BenchBank& bank, qsizetype storedAnswers, const QString& workFolder);
void printLearningSummary(const class RatioReporter& reporter, const BenchBank& national, const BenchBank& large);
// The first showing of the progress page and an import, for records of these
// sizes on the national bank; an answer while another program locks the record.
void registerRecordSizeBenchmarks(const BenchBank& national, const QList<qsizetype>& sizes, const QString& workFolder);
void printRecordSizeSummary(const class RatioReporter& reporter, const QList<qsizetype>& sizes);
