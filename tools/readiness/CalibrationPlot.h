#pragma once

#include "Calibration.h"

#include <QColor>
#include <QImage>

namespace ReadinessSim {

// Observed share passed against mean predicted chance for each decile that
// has mocks, with the diagonal, the ±10 point band and the count of each.
// Needs a QGuiApplication for its text.
QImage calibrationPlot(const QList<Decile>& deciles, const QString& title);

} // namespace ReadinessSim

namespace ReadinessSim {

// One series of a plot of several: its deciles, its name and its colour.
struct PlotSeries
{
    QList<Decile> deciles;
    QString name;
    QColor colour;
};

// Share passed against mean predicted chance for each decile of every
// series, with the diagonal, the ±`tolerance` band and each decile's count;
// a decile that is off drawn red-rimmed. Below, the counts of each decile
// side by side. Needs a QGuiApplication for its text.
QImage seriesPlot(const QList<PlotSeries>& series, const QString& title, double tolerance, const QString& note);

} // namespace ReadinessSim
