#pragma once

#include "exam/ExamSession.h"
#include "practice/LearningMemory.h"
#include "practice/ProgressStore.h"
#include "readiness/Readiness.h"

#include <optional>

// A handed-in paper as the learning record keeps it: the class, the score,
// and each question's code, chapter and chosen answers by the bank's letters.
// The start time is left for the record to fill in.
MockRecord mockRecordOf(const ExamSession& session);

// What a mock of the outlook's class keeps of it.
MockPrediction predictionOf(const ClassOutlook& outlook);

// What the progress page said of the class of `examClass` at `atMs`, the
// start of a mock, from the memory as it stood then; none when the bank
// cannot fill its paper.
std::optional<MockPrediction> predictionAt(const ReadinessOutline& outline, const LearningMemory& memory,
                                           ExamClass examClass, qint64 atMs);
