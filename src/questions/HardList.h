#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

// The questions the user answered wrongly: an ordered list of entries, kept
// byte for byte as they came. Looking an entry up ignores letter case; the
// first equal entry wins.
class HardList
{
public:
    HardList() = default;
    explicit HardList(QList<QByteArray> entries);

    const QList<QByteArray>& entries() const { return m_entries; }
    qsizetype size() const { return m_entries.size(); }
    bool isEmpty() const { return m_entries.isEmpty(); }
    const QByteArray& at(qsizetype i) const { return m_entries.at(i); }

    // Position of the first entry equal to `entry` ignoring letter case, or -1.
    qsizetype indexOf(QByteArrayView entry) const;
    bool contains(QByteArrayView entry) const { return indexOf(entry) >= 0; }

    void append(const QByteArray& entry);
    void removeAt(qsizetype i);
    void clear();

private:
    QList<QByteArray> m_entries;
    // Case-insensitive keys of the first m_keys.size() entries, made as lookups need them.
    mutable QList<QString> m_keys;
};
