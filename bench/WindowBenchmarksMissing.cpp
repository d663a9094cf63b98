#include "WindowBenchmarks.h"

#include <cstdio>

// Built when the main window's library is not part of this build.
void registerWindowBenchmarks(const BenchBank&, const QString&) {}

void printWindowSummary(const RatioReporter&, const BenchBank&)
{
    std::printf("\nWindow start: not measured, the main window is not part of this build.\n");
}
