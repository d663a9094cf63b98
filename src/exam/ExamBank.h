#pragma once

#include "bank/BankQuestions.h"
#include "exam/ExamPaper.h"
#include "exam/ExamPlan.h"

#include <QString>

#include <array>

#include <random>
#include <vector>

// What one pass over "data.txt" gives the exam: how many questions of each
// kind a paper can hold (each code once, only questions with a "[D]" line),
// and a random sample of each kind, as large as the largest paper. Papers of
// every class are planned from it, and one paper is drawn from it, without
// reading the file again.
//
// The samples serve one paper: the next paper reads the bank again, so that
// the two are drawn independently.
class ExamBank
{
public:
    // No bank: a bank that cannot give a paper.
    ExamBank() = default;
    // Reads "data.txt" of `dataFolder` when it exists as a file, sampling with
    // `random`; throws IoError.
    static ExamBank read(const QString& dataFolder, std::mt19937_64& random);

    bool hasBank() const { return m_hasBank; }
    qsizetype singleCount() const { return m_single.offered; }
    qsizetype multipleCount() const { return m_multiple.offered; }
    qsizetype withoutAnswerD() const { return m_withoutAnswerD; }
    qsizetype droppedDuplicates() const { return m_droppedDuplicates; }
    TextEncoding encoding() const { return m_encoding; }

    ExamPlan plan(ExamClass examClass) const;

    // Draws a paper of `plan` (made by plan() of this bank): questions at
    // random without repeats, single-answer ones first, each with its answers
    // in a random arrangement. An empty paper when the plan cannot start.
    ExamPaper draw(const ExamPlan& plan, std::mt19937_64& random) const;

private:
    // A uniform random sample of the questions offered to it, in one pass:
    // the algorithm std::sample uses for a stream, kept by hand because one
    // pass feeds two samples.
    struct Sample
    {
        // A question's values packed in one array, reused when another
        // question takes its place: most questions offered are kept for a
        // while, and one allocation a value would cost more than reading them.
        struct Kept
        {
            QByteArray bytes;
            std::array<qsizetype, 9> ends{}; // where each value ends in `bytes`
            AnswerSet rightAnswers;

            void keep(const BankQuestionView& question);
            BankQuestion unpacked() const;
        };

        std::vector<Kept> kept;
        qsizetype offered = 0;

        void offer(const BankQuestionView& question, std::mt19937_64& random);
    };

    bool m_hasBank = false;
    Sample m_single;
    Sample m_multiple;
    qsizetype m_withoutAnswerD = 0;
    qsizetype m_droppedDuplicates = 0;
    TextEncoding m_encoding = TextEncoding::Utf8;
};
