#pragma once

#include "exam/ExamPaper.h"

#include <QByteArray>
#include <QFont>
#include <QString>

// A drawn paper as a PDF to print (A4): its head with the paper's number,
// a box for the candidate's answers, the questions with their answer letters
// and figures, and on a last page of its own the key with each question's
// code, to be torn off.
QByteArray paperPdf(const ExamPaper& paper, const QString& figuresFolder, const QFont& font);

// "模拟试卷-A类-123456789.pdf"
QString paperFileName(const ExamPaper& paper);
