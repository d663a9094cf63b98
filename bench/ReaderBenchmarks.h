#pragma once

#include <QString>

#include <string>

// One generated bank: its data folder (holding "data.txt") and size.
struct BenchBank
{
    QString dataFolder;
    QString path;
    qsizetype questions = 0;
    qint64 bytes = 0;
    // Names the bank in the benchmarks' names; its size when empty.
    std::string label;
};

// Benchmark names, one per figure; each ends in "/" and the bank's size.
std::string floorName(const BenchBank& bank);
std::string allListName(const BenchBank& bank);
std::string lastBlockName(const BenchBank& bank);
std::string missingBlockName(const BenchBank& bank);
std::string nextClickName(const BenchBank& bank);

// The entry the missing-entry benchmark asks for.
constexpr const char* MissingEntry = "[I]LK-missing";

// The floor and ReadAllList, then the block reads.
void registerAllListBenchmarks(const BenchBank& bank);
void registerReaderBenchmarks(const BenchBank& bank);
void registerNextClickBenchmark(const BenchBank& bank);
