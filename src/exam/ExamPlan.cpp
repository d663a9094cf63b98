/*
 * Works out the paper a bank can give, letting one kind of question fill places the other leaves
 * empty and scaling the pass mark to the paper's length.
 */
#include "exam/ExamPlan.h"

#include <algorithm>

ExamPlan ExamPlan::compose(ExamClass examClass, qsizetype singlesInBank, qsizetype multiplesInBank)
{
    ExamPlan plan;
    plan.examClass = examClass;
    plan.rules = ExamRules::of(examClass);
    plan.minutes = plan.rules.minutes;

    const qsizetype size = plan.rules.questions;
    const int multiple = static_cast<int>(std::min<qsizetype>(multiplesInBank, plan.rules.multiple));
    const int single = static_cast<int>(std::min<qsizetype>(singlesInBank, size - multiple));
    // Settled a second time, now that the places left by the singles are known. For class A with
    // 10 singles and 100 multiples, the steps give 8 multiples, 10 singles, then 30 multiples.
    plan.multiple = static_cast<int>(std::min<qsizetype>(multiplesInBank, size - single));
    plan.single = single;

    plan.singlesFillMultiple = plan.single > plan.rules.single;
    plan.multiplesFillSingle = plan.multiple > plan.rules.multiple;
    plan.shortPaper = plan.questions() < plan.rules.questions;
    // Rounded up, in whole numbers: 30 of 40 needed, 37 questions on the paper: 28.
    plan.passMark = (plan.rules.passMark * plan.questions() + plan.rules.questions - 1) / plan.rules.questions;
    if (plan.questions() == 0)
        plan.obstacle = Obstacle::NoQuestion;
    return plan;
}

ExamPlan ExamPlan::withoutBank(ExamClass examClass)
{
    ExamPlan plan = compose(examClass, 0, 0);
    // Replaces the NoQuestion that compose() sets for two zero counts.
    plan.obstacle = Obstacle::NoBank;
    return plan;
}
