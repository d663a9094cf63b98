/*
 * Builds question banks in memory for tests. The overload that takes counts makes a list of
 * numbered questions and passes it to the overload that takes a list, which writes the records.
 * Answer texts are derived from the code and the position, so a test can work out the expected
 * text with layoutAnswer() without parsing the bank.
 */
#include "ExamTestBanks.h"

namespace {

const QString AnswerWords[4] = {QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙"), QStringLiteral("丁")};

} // namespace

QString layoutAnswer(const QString& code, int answer)
{
    // The position indexes the array directly, so it must be from 0 to 3.
    return AnswerWords[answer] + code;
}

QByteArray layoutBank(const QList<LayoutQuestion>& questions)
{
    QString bank;
    for (const LayoutQuestion& question : questions) {
        bank += QStringLiteral("[J]LK0000\n[P]%1\n[I]%2\n[Q]问%2\n").arg(question.section, question.code);
        // Tests for null, not for empty: an empty key that is not null still writes a "[T]" line
        // with nothing after it.
        if (!question.key.isNull())
            bank += QStringLiteral("[T]%1\n").arg(question.key);
        // The position gives the letter, 0 for "[A]" up to 3 for "[D]"; without answer D the loop
        // stops after "[C]".
        for (int answer = 0; answer < (question.withAnswerD ? 4 : 3); ++answer)
            bank += QStringLiteral("[%1]%2\n").arg(QChar(u'A' + answer), layoutAnswer(question.code, answer));
        if (!question.figure.isEmpty())
            bank += QStringLiteral("[F]%1\n").arg(question.figure);
        bank += u'\n';
    }
    return bank.toUtf8();
}

QByteArray layoutBank(int single, int multiple, int withoutAnswerD)
{
    QList<LayoutQuestion> questions;
    for (int i = 1; i <= single; ++i)
        questions.append({QStringLiteral("S%1").arg(i), QStringLiteral("A"), QStringLiteral("1.1.1"), true, QString()});
    for (int i = 1; i <= multiple; ++i)
        questions.append(
            {QStringLiteral("M%1").arg(i), QStringLiteral("AC"), QStringLiteral("1.1.1"), true, QString()});
    for (int i = 1; i <= withoutAnswerD; ++i)
        questions.append(
            {QStringLiteral("X%1").arg(i), QStringLiteral("A"), QStringLiteral("1.1.1"), false, QString()});
    return layoutBank(questions);
}
