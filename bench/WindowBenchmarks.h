#pragma once

#include "BankBenchmarks.h"
#include "RatioReporter.h"

#include <QString>

// The window's start: creating the main window and its first show,
// offscreen, with the national bank and with an empty data folder.
void registerWindowBenchmarks(const BenchBank& bank, const QString& emptyDataFolder);
void printWindowSummary(const RatioReporter& reporter, const BenchBank& bank);
