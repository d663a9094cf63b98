#pragma once

#include "BankBenchmarks.h"

// The learning record: an answer recorded, the review's due list, the start
// with a record beside the bank, and a keystroke of the search.
void registerLearningBenchmarks(const BenchBank& bank, qsizetype storedAnswers, const QString& workFolder);
void printLearningSummary(const class RatioReporter& reporter, const BenchBank& national, const BenchBank& large);
