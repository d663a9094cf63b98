#pragma once

#include <QList>

// The chance of a right answer on exam day and what follows from it for a
// paper: the exact distribution of the score when each question is answered
// right on its own with its own chance (a Poisson-binomial distribution).
namespace ScoreChance {

// The chance of guessing right: one of four answers, or one of the eleven
// sets of two to four of four answers.
inline constexpr double GuessSingle = 1.0 / 4.0;
inline constexpr double GuessMultiple = 1.0 / 11.0;

// A question seen before: recalled with the chance `recall`, else guessed.
double seen(double recall, bool multiple);

// A question never seen: the candidate's own accuracy at first sight, which
// holds the guessing already; 0.5 until `firstAnswers` reaches 20.
double unseen(int firstAnswers, int firstRight);

// P(score = k) for k = 0 … chances.size(), by dynamic programming.
QList<double> distribution(const QList<double>& chances);

// P(score = k) for k = 0 … drawn, when `drawn` of the questions with these
// chances are drawn at random without repeats, each set alike likely, as a
// paper draws them: the mean of distribution() over every such set, exactly.
QList<double> drawnPaper(const QList<double>& chances, int drawn);
// drawnPaper() for every number of questions from 0 to `mostDrawn` (or to
// all of them, when fewer), at the cost of the largest.
QList<QList<double>> drawnPapers(const QList<double>& chances, int mostDrawn);

// The distribution of the sum of two independent scores.
QList<double> convolve(const QList<double>& a, const QList<double>& b);

// P(score ≥ passMark) of a distribution.
double atLeast(const QList<double>& distribution, int passMark);

// The mean of a distribution, and its variance.
double mean(const QList<double>& distribution);
double variance(const QList<double>& distribution);

// The smallest score whose cumulative chance reaches `quantile` (0 to 1).
int quantile(const QList<double>& distribution, double quantile);

// The scores low … high, both included, grown from the middle of a
// distribution towards the likelier side, whose chance together comes
// nearest `share` (the larger of two as near).
struct Interval
{
    int low = 0;
    int high = 0;
    double chance = 0;
};
Interval interval(const QList<double>& distribution, double share);

} // namespace ScoreChance
