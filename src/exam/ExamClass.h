#pragma once

// The three classes of the amateur radio operator exam, each with a paper of
// its own size, time and pass mark.
enum class ExamClass { A, B, C };

// The paper of a class as the real exam sets it.
struct ExamRules
{
    int questions = 0;
    int single = 0;   // questions with one right answer
    int multiple = 0; // questions with several right answers
    int minutes = 0;
    int passMark = 0; // right answers needed to pass

    static ExamRules of(ExamClass examClass);
};
