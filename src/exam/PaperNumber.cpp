/*
 * Packs a class and a draw seed into one number and takes it apart again by dividing by
 * SeedsPerClass.
 */
#include "exam/PaperNumber.h"

namespace PaperNumber {

quint32 next(ExamClass examClass, std::mt19937_64& random)
{
    const quint32 seed = quint32(random() % SeedsPerClass);
    // Class B with seed 1234 gives 2 * 100'000'000 + 1234 = 200'001'234.
    return (quint32(examClass) + 1) * SeedsPerClass + seed;
}

std::optional<quint32> parse(const QString& typed)
{
    quint32 number = 0;
    int digits = 0;
    for (const QChar c : typed) {
        if (c.isSpace() || c == u'-')
            continue;
        // Stopping at a tenth digit keeps the value within quint32.
        if (c < u'0' || c > u'9' || ++digits > 9)
            return std::nullopt;
        number = number * 10 + quint32(c.unicode() - u'0');
    }
    const quint32 classDigit = number / SeedsPerClass;
    if (digits != 9 || classDigit < 1 || classDigit > ExamClasses.size())
        return std::nullopt;
    return number;
}

ExamClass classOf(quint32 number)
{
    // Needs a number from next() or parse(): a class digit of 0 would wrap around.
    return ExamClasses[std::size_t(number / SeedsPerClass - 1)].examClass;
}

std::mt19937_64 randomOf(quint32 number)
{
    return std::mt19937_64(std::uint64_t(number));
}

} // namespace PaperNumber
