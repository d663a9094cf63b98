#pragma once

// The memory model fitted to records of about 10,000 and 100,000 answers, in
// the thread that runs it.
void registerFitBenchmarks();
void printFitSummary(const class RatioReporter& reporter);
