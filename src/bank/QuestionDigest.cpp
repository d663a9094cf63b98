#include "bank/QuestionDigest.h"

#include <QCryptographicHash>
#include <QStringList>

quint64 questionDigest(const Question& question)
{
    // The answers in an order of their own, each marked right or not: the
    // same answers in another order, with the key following them, make the
    // same question.
    QStringList answers;
    for (int i = 0; i < 4; ++i) {
        const bool right = question.rightAnswers.contains(i);
        answers.append(QLatin1Char(right ? '+' : '-') + question.textOf(question.answers[std::size_t(i)]));
    }
    answers.sort();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // The parts apart, each as UTF-8 after a unit separator.
    for (const QString& part : QStringList{question.textOf(question.text)} + answers) {
        hash.addData(QByteArrayView("\x1f", 1));
        hash.addData(part.toUtf8());
    }
    const QByteArray sum = hash.result();
    quint64 digest = 0;
    for (int i = 0; i < 8; ++i)
        digest = (digest << 8) | quint8(sum.at(i));
    return digest != 0 ? digest : 1;
}
