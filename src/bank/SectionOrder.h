#pragma once

// Section numbers in the order of their numbers ("2" before "10"), numbers
// before any other text, which sorts by itself. For QString and QByteArray.
template <typename Text>
bool sectionNumberBefore(const Text& a, const Text& b)
{
    bool aIsNumber = false;
    bool bIsNumber = false;
    const qlonglong aNumber = a.toLongLong(&aIsNumber);
    const qlonglong bNumber = b.toLongLong(&bIsNumber);
    if (aIsNumber && bIsNumber && aNumber != bNumber)
        return aNumber < bNumber;
    if (aIsNumber != bIsNumber)
        return aIsNumber;
    return a < b;
}
