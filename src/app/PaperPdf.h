#pragma once

#include "exam/ExamPaper.h"

#include <QByteArray>
#include <QFont>
#include <QString>

#include <functional>
#include <optional>

// How far the PDF has come, in steps of `total`; false to stop it.
using PdfProgress = std::function<bool(qint64 done, qint64 total)>;

// A drawn paper as a PDF to print (A4): its head with the paper's number,
// a box for the candidate's answers, the questions with their answer letters
// and figures, and on a last page of its own the key with each question's
// code, to be torn off. None when `progress` stopped it.
std::optional<QByteArray> paperPdf(const ExamPaper& paper, const QString& figuresFolder, const QFont& font,
                                   const PdfProgress& progress = {});

// "模拟试卷-A类-123456789.pdf"
QString paperFileName(const ExamPaper& paper);
