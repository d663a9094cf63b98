/*
 * Converts settings between typed values and the text they are kept as, the key's type choosing
 * the overload. Numbers are clamped both on reading and on writing; Changes gathers the resulting
 * texts by name for one write.
 */
#include "practice/Settings.h"

#include <algorithm>
#include <cmath>

namespace Settings {

namespace {

QString nameOf(const char* name)
{
    return QString::fromLatin1(name);
}

} // namespace

// A missing name yields an empty string, which fails to parse and so gives the default: for
// TextSize "250" reads as 200, "abc" as 100.
qint64 read(const Stored& stored, const Number& key)
{
    bool ok = false;
    const qint64 value = stored.value(nameOf(key.name)).toLongLong(&ok);
    return ok ? std::clamp(value, key.least, key.most) : key.byDefault;
}

double read(const Stored& stored, const Fraction& key)
{
    bool ok = false;
    const double value = stored.value(nameOf(key.name)).toDouble(&ok);
    return ok && std::isfinite(value) ? std::clamp(value, key.least, key.most) : key.byDefault;
}

bool read(const Stored& stored, const Flag& key)
{
    const QString value = stored.value(nameOf(key.name));
    if (value == u"1")
        return true;
    if (value == u"0")
        return false;
    return key.byDefault;
}

QString read(const Stored& stored, const Text& key)
{
    // Only a missing name gives the default; a kept empty text is returned empty.
    const auto found = stored.constFind(nameOf(key.name));
    return found == stored.cend() ? QString::fromLatin1(key.byDefault) : found.value();
}

QString text(const Number& key, qint64 value)
{
    return QString::number(std::clamp(value, key.least, key.most));
}

QString text(const Fraction& key, double value)
{
    // Keeps six significant digits: 0.8765432 becomes "0.876543".
    return QString::number(std::isfinite(value) ? std::clamp(value, key.least, key.most) : key.byDefault);
}

QString text(const Flag&, bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

Changes& Changes::set(const Number& key, qint64 value)
{
    // Setting a key again replaces its earlier value.
    m_values.insert(nameOf(key.name), text(key, value));
    return *this;
}

Changes& Changes::set(const Fraction& key, double value)
{
    m_values.insert(nameOf(key.name), text(key, value));
    return *this;
}

Changes& Changes::set(const Flag& key, bool value)
{
    m_values.insert(nameOf(key.name), text(key, value));
    return *this;
}

Changes& Changes::set(const Text& key, const QString& value)
{
    // Kept unchecked, unlike numbers.
    m_values.insert(nameOf(key.name), value);
    return *this;
}

} // namespace Settings
