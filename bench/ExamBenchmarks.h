#pragma once

#include "ReaderBenchmarks.h"

#include <string>

// Drawing an exam paper: one pass over the bank, the plan and the draw.
std::string examDrawName(const BenchBank& bank);

void registerExamBenchmarks(const BenchBank& bank);
