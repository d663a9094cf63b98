#pragma once

#include <QByteArray>

#include <array>

enum class SlotColour { WindowText, Green, Red };

// One of the four answer radio buttons, slot 1 to 4.
struct AnswerSlot
{
    QByteArray text;
    bool selected = false;
    bool holdsRightAnswer = false;
    SlotColour colour = SlotColour::WindowText;

    friend bool operator==(const AnswerSlot&, const AnswerSlot&) = default;
};

using AnswerSlots = std::array<AnswerSlot, 4>;
