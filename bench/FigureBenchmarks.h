#pragma once

#include "RatioReporter.h"

#include <QString>

// Showing a question with its figure, in a bank of the 2025 layout with the
// size of the national bank: the block read, its figure read and scaled, the
// window updated and painted. And the import of folders of 500 and 5,000
// small figures. And a class C paper with its figures printed to a PDF.
void registerFigureBenchmarks(const QString& folder);
void printFigureSummary(const RatioReporter& reporter);
