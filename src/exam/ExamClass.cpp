/*
 * Looks up the fixed figures of a class's paper; class C breaks out to the last return, so that
 * every path gives a value.
 */
#include "exam/ExamClass.h"

ExamRules ExamRules::of(ExamClass examClass)
{
    switch (examClass) {
    case ExamClass::A:
        return ExamRules{40, 32, 8, 40, 30};
    case ExamClass::B:
        return ExamRules{60, 45, 15, 60, 45};
    case ExamClass::C:
        break;
    }
    return ExamRules{90, 70, 20, 90, 70};
}
