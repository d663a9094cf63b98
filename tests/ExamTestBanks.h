#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// One question of a bank in the 2025 layout, for the exam tests.
struct LayoutQuestion
{
    QString code;
    QString key; // no "[T]" line when null
    QString section = QStringLiteral("1.1.1");
    bool withAnswerD = true;
    QString figure; // no "[F]" line when empty
};

// A bank in the 2025 layout ([J], [P], [I], [Q], [T], [A]..[D], [F]), UTF-8
// with LF and a blank line between records. Question "c" asks "问c" and its
// answers are "甲c", "乙c", "丙c", "丁c".
QByteArray layoutBank(const QList<LayoutQuestion>& questions);

// A 2025 bank of `single` questions keyed "A" (codes S1...) and `multiple`
// keyed "AC" (codes M1...), then `withoutAnswerD` questions with no "[D]"
// line (codes X1...).
QByteArray layoutBank(int single, int multiple, int withoutAnswerD = 0);

// The answer text of question `code` at bank position `answer` (0 for "[A]").
QString layoutAnswer(const QString& code, int answer);
