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
    bool utf8 = false;

    // "1400", "1400-utf8": names the bank in the benchmarks' names.
    std::string label() const { return std::to_string(questions) + (utf8 ? "-utf8" : ""); }
};

// Benchmark names, one per figure; each ends in "/" and the bank's label.
std::string floorName(const BenchBank& bank);
std::string bankReadName(const BenchBank& bank);
std::string stepName(const BenchBank& bank);
std::string examDrawName(const BenchBank& bank);

// The floor and the read of the bank into memory.
void registerReadBenchmarks(const BenchBank& bank);
// A click on "下一题" in the core, and a class C paper drawn.
void registerDrillBenchmarks(const BenchBank& bank);
// A bank of a million bare code lines read and practised, its last code
// shown: each pass over its lines must stay a single one.
void registerHostileBankBenchmarks(const QString& workFolder);
