#pragma once

#include "exam/ExamClass.h"
#include "exam/ExamPlan.h"

#include <QString>

// What the paper of `plan` will be, said before the start: its size, kinds,
// time and pass mark, then each way it differs from the real paper, or why no
// exam can start. One sentence a line.
QString examPlanText(const ExamPlan& plan);
