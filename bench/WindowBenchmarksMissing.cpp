/*
 * Stands in for the window, figure and long-text benchmarks with the same function signatures, so
 * callers link unchanged. Registering adds no benchmark, and each summary prints a line saying
 * what was not measured, so the gap shows in the output.
 */
#include "FigureBenchmarks.h"
#include "LongTextBenchmarks.h"
#include "WindowBenchmarks.h"

#include <cstdio>

// Built when the main window's library is not part of this build.
void registerWindowBenchmarks(const BenchBank&, const QString&) {}

void printWindowSummary(const RatioReporter&, const BenchBank&)
{
    std::printf("\nWindow start: not measured, the main window is not part of this build.\n");
}

void registerFigureBenchmarks(const QString&) {}

void printFigureSummary(const RatioReporter&)
{
    std::printf("\nShowing a question with its figure: not measured, the window's figure reading is not part of"
                " this build.\n");
}

void registerLongTextBenchmarks(const QString&) {}

void printLongTextSummary(const RatioReporter&)
{
    std::printf("\nLong values: not measured, the windows are not part of this build.\n");
}
