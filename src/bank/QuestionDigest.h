#pragma once

#include "bank/Question.h"

#include <QtGlobal>

// What makes a question the same question: its text, its four answers and
// which of them are right, as decoded, so that a bank saved again in another
// encoding, or with the answers in another order and the key following them,
// holds the same questions. Never 0, which stands for none; the
// same on every platform and in every version, since the learning record
// keeps it.
quint64 questionDigest(const Question& question);
