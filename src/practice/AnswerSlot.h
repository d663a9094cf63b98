#pragma once

#include <QString>

#include <array>

enum class SlotColour { WindowText, Green, Red };

// One of the four answer slots, 1 to 4 (0 to 3 here).
struct AnswerSlot
{
    QString text;
    // The answer it holds: 0 for "[A]" to 3 for "[D]"; -1 for a sample answer.
    int answer = -1;
    bool selected = false;
    bool holdsRightAnswer = false;
    SlotColour colour = SlotColour::WindowText;

    friend bool operator==(const AnswerSlot&, const AnswerSlot&) = default;
};

using AnswerSlots = std::array<AnswerSlot, 4>;
