/*
 * Translates a key from bank answers to shown positions: with answerAt {2, 0, 3, 1} and bank
 * answer 0 right, position 1 is right.
 */
#include "exam/ExamPaper.h"

AnswerSet PaperQuestion::rightPositions() const
{
    AnswerSet positions;
    for (int position = 0; position < 4; ++position) {
        if (question.rightAnswers.contains(answerAt[static_cast<std::size_t>(position)]))
            positions = positions.with(position);
    }
    return positions;
}
