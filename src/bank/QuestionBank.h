#pragma once

#include "bank/BankLineReader.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include "bank/TextDecoding.h"

#include <functional>

class QIODevice;

// The question bank "data.txt": a text file of tagged lines. Every read opens
// the file, reads it from its first line and closes it again; nothing of the
// file is kept between calls.
class QuestionBank
{
public:
    // Called for each line of a question's block: its tag (the first three
    // bytes of the trimmed line, or fewer) and its value (the rest).
    using LineHandler = std::function<void(QByteArrayView tag, QByteArrayView value)>;

    explicit QuestionBank(QString path);
    // The bank that `device` holds (a QBuffer in tests), named `path` in
    // error messages. The device is left closed: every read opens it, reads
    // it from its start and closes it again. It must outlive the bank. A
    // smaller reader buffer (see BankLineReader) puts many buffer ends into
    // a short bank.
    QuestionBank(QString path, QIODevice& device, qsizetype bufferSize = BankLineReader::BufferSize);

    const QString& path() const { return m_path; }
    // The file exists; a bank held by a device always does.
    bool exists() const;
    // The file starts with a UTF-16 byte-order mark (FF FE or FE FF), which
    // none of its lines can be read through. Throws IoError.
    bool startsWithUtf16ByteOrderMark() const;

    // Appends the entry of every code line ("[I]" and the code, trimmed), in
    // file order, duplicates included, and returns the encoding of the whole
    // file, decided from all of its lines. Throws IoError; what was appended
    // before an error stays.
    TextEncoding ReadAllList(QList<QByteArray>& allList) const;

    // Hands the lines of the block of `entry` to `handler`: from the first
    // trimmed line equal to the entry up to, not including, the next "[P]"
    // line. Lines of one byte or none are passed over. Returns the value of
    // that "[P]" line, which in older banks names the question's figure;
    // empty when the file ended first. Throws IoError.
    QByteArray ReadQuestionBlock(QByteArrayView entry, const LineHandler& handler) const;

private:
    QString m_path;
    QIODevice* m_device = nullptr;
    qsizetype m_bufferSize = BankLineReader::BufferSize;
};
