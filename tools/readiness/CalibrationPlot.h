#pragma once

#include "Calibration.h"

#include <QImage>

namespace ReadinessSim {

// Observed share passed against mean predicted chance for each decile that
// has mocks, with the diagonal, the ±10 point band and the count of each.
// Needs a QGuiApplication for its text.
QImage calibrationPlot(const QList<Decile>& deciles, const QString& title);

} // namespace ReadinessSim
