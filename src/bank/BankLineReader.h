#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QIODevice>
#include <QString>

#include <cstdint>
#include <memory>

// Reads a question bank file line by line, as a stream, holding no more than
// its buffer and the longest line that crossed a buffer boundary.
//
// A line ends at LF or CR LF. Every CR is dropped, so a CR that is not
// followed by LF does not end the line: the line goes on after it. A Ctrl-Z
// (0x1A) ends the line it stands in and the rest of that line, up to its LF,
// is skipped; a Ctrl-Z at the start of a line, or a second one within such a
// skipped rest, ends the file. A UTF-8 byte-order mark at the start of the
// file is no part of the first line.
class BankLineReader
{
public:
    static constexpr qsizetype BufferSize = 64 * 1024;
    // The buffer is scanned a block at a time; a block's LF, CR and Ctrl-Z
    // bytes are kept as bits, so that short lines cost a bit scan each.
    static constexpr qsizetype BlockSize = 64;
    static_assert(BufferSize % BlockSize == 0);

    // Opens the file; throws IoError when it cannot be opened.
    explicit BankLineReader(const QString& path);
    // Reads `device` (a QBuffer in tests) as the file `path`, which names it
    // in error messages. A closed device is opened here, as the file would
    // be, and closed again when the reader goes; an open one is read from
    // where it stands. A smaller buffer, a multiple of BlockSize, lets tests
    // put many buffer ends into a short input.
    BankLineReader(QIODevice& device, const QString& path, qsizetype bufferSize = BufferSize);
    ~BankLineReader();

    BankLineReader(const BankLineReader&) = delete;
    BankLineReader& operator=(const BankLineReader&) = delete;

    // The next line, untrimmed and without its line break; false at the end of
    // the file. The view stays valid until the next call. Throws IoError when
    // the file cannot be read.
    bool next(QByteArrayView& line);

    // The file began with a UTF-8 byte-order mark; known once a line was asked for.
    bool sawByteOrderMark() const { return m_byteOrderMark; }

private:
    bool nextInGeneral(QByteArrayView& line);
    bool refill();
    qint64 readFirstBytes();
    bool skipRestOfLine();
    const char* findLineByte();
    void consumeTo(const char* p);
    std::uint64_t lineBytesOfBlock(qsizetype blockAt) const;

    void open();

    QString m_path;
    std::unique_ptr<QFile> m_ownFile; // the file opened by its path
    QIODevice& m_file;
    bool m_closesFile = false;
    qsizetype m_bufferSize = BufferSize;
    std::unique_ptr<char[]> m_buffer;
    const char* m_pos = nullptr;
    const char* m_end = nullptr;
    qsizetype m_blockAt = 0;       // offset of the block that m_lineBytes describes
    std::uint64_t m_lineBytes = 0; // its line bytes at or after m_pos
    QByteArray m_longLine;
    bool m_skipRest = false;
    bool m_finished = false;
    bool m_atFileStart = true;
    bool m_byteOrderMark = false;
};

// Removes every byte of value 32 or less from both ends.
inline QByteArrayView trimmedLine(QByteArrayView line)
{
    const char* begin = line.data();
    const char* end = begin + line.size();
    while (begin < end && static_cast<unsigned char>(*begin) <= 32)
        ++begin;
    while (end > begin && static_cast<unsigned char>(end[-1]) <= 32)
        --end;
    return QByteArrayView(begin, end - begin);
}
