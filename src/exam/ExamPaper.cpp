#include "exam/ExamPaper.h"

AnswerSet ExamQuestion::rightPositions() const
{
    AnswerSet positions;
    for (int position = 0; position < 4; ++position) {
        if (rightAnswers.contains(answerAt[static_cast<std::size_t>(position)]))
            positions = positions.with(position);
    }
    return positions;
}
