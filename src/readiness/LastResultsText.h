#pragma once

#include "exam/ExamClass.h"
#include "practice/ProgressStore.h"

#include <QList>
#include <QStringList>

// The last `count` mocks of `examClass` among `mocks` as the exam window's
// start page lists them, newest first, one a line: "2025-03-04 14:05　38 / 40
// 　通过" (local time). Of mocks started at the same moment, the later in
// `mocks` counts as the newer. None: the one line "还没有考过A类".
QStringList lastResultLines(const QList<MockRecord>& mocks, ExamClass examClass, qsizetype count);
