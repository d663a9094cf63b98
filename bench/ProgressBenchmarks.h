#pragma once

#include "RatioReporter.h"

#include <QString>

// The progress store: one answer recorded as after a click, with its
// question's memory, and all answers read back from a store of 100,000, as
// at a start; and the opening of that store with its check.
void registerProgressBenchmarks(const QString& folder);
void printProgressSummary(const RatioReporter& reporter);
