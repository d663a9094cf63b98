#pragma once

#include "exam/ExamSession.h"
#include "practice/ProgressStore.h"

// A handed-in paper as the learning record keeps it: the class, the score,
// and each question's code, chapter and chosen answers by the bank's letters.
// The start time is left for the record to fill in.
MockRecord mockRecordOf(const ExamSession& session);
