#!/usr/bin/env python3
"""The expected values of tests/tst_fsrs.cpp, computed from the FSRS-6 equations.

The tests do not run this script; it records where the numbers in their rows
come from. Each function below is one equation as the FSRS authors publish it
(the "The Algorithm" page of the fsrs4anki wiki, sections FSRS-6, FSRS-5 and
FSRS-4.5), written out on its own, with the standard library only:

    factor      = 0.9^(-1/w20) - 1
    R(t, S)     = (1 + factor * t / S)^(-w20)
    I(r, S)     = S / factor * (r^(-1/w20) - 1)
    S0(G)       = w[G-1]
    D0(G)       = w4 - e^(w5 * (G - 1)) + 1               (clamped to [1, 10] as a first difficulty)
    dD          = -w6 * (G - 3)
    D'          = D + dD * (10 - D) / 9                     (linear damping)
    D''         = w7 * D0(4) + (1 - w7) * D'                (mean reversion to the unclamped D0(4))
    S'r         = S * (e^w8 * (11 - D) * S^-w9 * (e^(w10 * (1 - R)) - 1) * [w15 if Hard] * [w16 if Easy] + 1)
    S'f         = min(w11 * D^-w12 * ((S + 1)^w13 - 1) * e^(w14 * (1 - R)), S / e^(w17 * w18))
    S'(S, G)    = S * e^(w17 * (G - 3 + w18)) * S^-w19     (same day; the factor at least 1 for Good and Easy)

Stability is kept in [0.001, 36500] days and difficulty in [1, 10]. D and S in
S'r and S'f are those before the review.

Run:  python3 tools/fsrs/fsrs_table.py
"""

import math

W = [0.212, 1.2931, 2.3065, 8.2956, 6.4133, 0.8334, 3.0194, 0.001, 1.8722, 0.1666, 0.796,
     1.4835, 0.0614, 0.2629, 1.6483, 0.6014, 1.8729, 0.5425, 0.0912, 0.0658, 0.1542]

AGAIN, HARD, GOOD, EASY = 1, 2, 3, 4
NAMES = {AGAIN: "Again", HARD: "Hard", GOOD: "Good", EASY: "Easy"}
S_MIN, S_MAX = 0.001, 36500.0


def clip(x, lo, hi):
    return lo if x < lo else hi if x > hi else x


def factor(w):
    return 0.9 ** (-1.0 / w[20]) - 1.0


def R(w, t, S):
    return (1.0 + factor(w) * t / S) ** (-w[20])


def I(w, r, S):
    return S / factor(w) * (r ** (-1.0 / w[20]) - 1.0)


def I_days(w, r, S):
    return int(clip(math.floor(I(w, r, S) + 0.5), 1, 36500))


def S0(w, G):
    return clip(w[G - 1], S_MIN, S_MAX)


def D0_raw(w, G):
    return w[4] - math.exp(w[5] * (G - 1)) + 1.0


def D0(w, G):
    return clip(D0_raw(w, G), 1.0, 10.0)


def D_next(w, D, G):
    dD = -w[6] * (G - 3)
    damped = D + dD * (10.0 - D) / 9.0
    return clip(w[7] * D0_raw(w, EASY) + (1.0 - w[7]) * damped, 1.0, 10.0)


def S_recall(w, D, S, Rv, G):
    hard = w[15] if G == HARD else 1.0
    easy = w[16] if G == EASY else 1.0
    return S * (math.exp(w[8]) * (11.0 - D) * S ** (-w[9]) * (math.exp(w[10] * (1.0 - Rv)) - 1.0) * hard * easy + 1.0)


def S_forget(w, D, S, Rv):
    formula = w[11] * D ** (-w[12]) * ((S + 1.0) ** w[13] - 1.0) * math.exp(w[14] * (1.0 - Rv))
    cap = S / math.exp(w[17] * w[18])
    return min(formula, cap), ("cap" if cap < formula else "formula")


def S_same_day(w, S, G):
    sinc = math.exp(w[17] * (G - 3 + w[18])) * S ** (-w[19])
    if G >= GOOD and sinc < 1.0:
        return S, "same day, factor %.4f raised to 1" % sinc
    return S * sinc, "same day, factor %.4f" % sinc


def review(w, S, D, t, G):
    """The state after a review t days after the last one; returns (S, D, which formula)."""
    if t < 1:
        S_new, how = S_same_day(w, S, G)
    elif G == AGAIN:
        S_new, how = S_forget(w, D, S, R(w, t, S))
        how = "lapse " + how
    else:
        S_new, how = S_recall(w, D, S, R(w, t, S), G), "recall"
    if S_new < S_MIN or S_new > S_MAX:
        how += ", S clamped"
    D_new = D_next(w, D, G)
    if D_new in (1.0, 10.0):
        how += ", D clamped"
    return clip(S_new, S_MIN, S_MAX), D_new, how


def num(x):
    return repr(float(f"{x:.12g}"))


def row(name, *values):
    print(f'QTest::newRow("{name}") << ' + " << ".join(values) + ";")


def main():
    w = W

    print("// retrievability: t, S, R")
    for t, S in [(0, 2.3065), (0, 0.212), (2.3065, 2.3065), (0.212, 0.212), (365, 365), (1, 1.2931),
                 (1, 2.3065), (3, 2.3065), (10, 3.5), (30, 10), (100, 20), (1000, 5), (3650, 50)]:
        row(f"t {t}, S {S}", num(t), num(S), num(R(w, t, S)))

    print("\n// initial: rating, S, D")
    for G in (AGAIN, HARD, GOOD, EASY):
        row(f"{NAMES[G]}, D0 {D0_raw(w, G):.4f}", f"Rating::{NAMES[G]}", num(S0(w, G)), num(D0(w, G)))

    print("\n// next: S, D, elapsed days, rating, S', D'")
    cases = [
        (S0(w, GOOD), D0(w, GOOD), 1, GOOD),
        (S0(w, GOOD), D0(w, GOOD), 2, GOOD),
        (S0(w, GOOD), D0(w, GOOD), 10, GOOD),
        (S0(w, AGAIN), D0(w, AGAIN), 1, GOOD),
        (10, 5, 10, GOOD),
        (10, 5, 30, GOOD),
        (100, 8, 50, GOOD),
        (100, 8, 200, GOOD),
        (10, 5, 10, HARD),
        (10, 5, 10, EASY),
        (S0(w, GOOD), D0(w, GOOD), 3, AGAIN),
        (10, 5, 10, AGAIN),
        (10, 5, 30, AGAIN),
        (100, 8, 200, AGAIN),
        (1000, 3, 400, AGAIN),
        (0.005, 1, 100, AGAIN),
        (0.001, 5, 1, AGAIN),
        (20, 1, 20, GOOD),
        (20, 10, 20, AGAIN),
        (30000, 1, 30000, GOOD),
        (S0(w, GOOD), D0(w, GOOD), 0, GOOD),
        (S0(w, GOOD), D0(w, GOOD), 0, AGAIN),
        (S0(w, AGAIN), D0(w, AGAIN), 0, GOOD),
        (1, 5, 0, GOOD),
        (10, 5, 0, GOOD),
        (10, 5, 0, AGAIN),
        (10, 5, 0, HARD),
        (10, 5, 0, EASY),
        (100, 8, 0.5, GOOD),
        (0.001, 5, 0, AGAIN),
        (30000, 5, 0, EASY),
    ]
    for S, D, t, G in cases:
        S2, D2, how = review(w, S, D, t, G)
        row(f"S {S:.5g}, D {D:.5g}, {t} d, {NAMES[G]}: {how}", num(S), num(D), num(t), f"Rating::{NAMES[G]}",
            num(S2), num(D2))

    print("\n// intervalDays: S, retention, unrounded, rounded")
    for S in (0.212, 2.3065, 8.2956, 10, 100, 1000, 30000):
        for r in (0.80, 0.90, 0.97):
            row(f"S {S}, r {r}", num(S), num(r), num(I(w, r, S)), str(I_days(w, r, S)))

    print("\n// replay: the history, the number of its reviews replayed, then S, D, last day, lapses after them")
    histories = ([(100, GOOD), (103, GOOD), (113, AGAIN), (113, GOOD), (115, GOOD)],
                 [(10, AGAIN), (11, AGAIN), (20, GOOD), (18, GOOD)],
                 [(1, HARD), (3, EASY), (12, HARD), (12, AGAIN), (40, EASY)])
    for h, history in enumerate(histories):
        print("// " + ", ".join(f"{NAMES[G]} on day {day}" for day, G in history))
        S = D = None
        last = None
        lapses = 0
        for n, (day, G) in enumerate(history, start=1):
            if n == 1:
                S, D = S0(w, G), D0(w, G)
                last = day
            else:
                # A day before the last review's counts as the same day.
                S, D, _ = review(w, S, D, max(day - last, 0), G)
                if G == AGAIN:
                    lapses += 1
                last = max(last, day)
            row(f"history {h}, {n} of {len(history)}", str(h), str(n), num(S), num(D), str(last), str(lapses))

if __name__ == "__main__":
    main()
