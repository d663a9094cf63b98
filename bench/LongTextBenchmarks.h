#pragma once

#include "RatioReporter.h"

#include <QString>

// Values far longer than any real question, at two sizes, so that the cost
// shows how it grows: a question of one unbroken run of letters shown in the
// practice window, and a paper whose questions and sections are such runs
// handed in. Banks go into `folder`.
void registerLongTextBenchmarks(const QString& folder);
void printLongTextSummary(const RatioReporter& reporter);
