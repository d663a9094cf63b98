/*
 * Computes a value and its gradient in one pass: each arithmetic operation applies the matching
 * rule of calculus to the derivatives beside the value. Inputs start as variable(), each with its
 * own index, and plain doubles convert to constants with zero derivatives, so a formula can mix
 * both. After the last operation, derivatives[i] of the result is its slope by variable i.
 */
#pragma once

#include <array>
#include <cmath>
#include <cstddef>

// A number that carries its derivatives by N variables along (forward-mode
// automatic differentiation): the memory model's formulas run on it to give
// the exact gradient of a loss by the model's weights.
template <std::size_t N>
struct DualNumber
{
    double value = 0;
    std::array<double, N> derivatives{};

    DualNumber() = default;
    // A constant.
    DualNumber(double constant)
        : value(constant)
    {
    }
    // The variable number `index`, at `at`.
    static DualNumber variable(double at, std::size_t index)
    {
        DualNumber x(at);
        // A variable changes one for one with itself and not with the others. The index must be
        // below N, as nothing checks it.
        x.derivatives[index] = 1;
        return x;
    }

    DualNumber& operator+=(const DualNumber& b)
    {
        value += b.value;
        for (std::size_t i = 0; i < N; ++i)
            derivatives[i] += b.derivatives[i];
        return *this;
    }
    DualNumber& operator-=(const DualNumber& b)
    {
        value -= b.value;
        for (std::size_t i = 0; i < N; ++i)
            derivatives[i] -= b.derivatives[i];
        return *this;
    }
    DualNumber& operator*=(const DualNumber& b)
    {
        // The product rule needs the old value, so the derivatives come before the value is
        // multiplied.
        for (std::size_t i = 0; i < N; ++i)
            derivatives[i] = derivatives[i] * b.value + value * b.derivatives[i];
        value *= b.value;
        return *this;
    }
    DualNumber& operator/=(const DualNumber& b)
    {
        const double inverse = 1 / b.value;
        value *= inverse;
        // Here value is already the quotient q, which makes this (a' - q b') / b. For a constant 6
        // divided by a variable at 3, q is 2 and the derivative (0 - 2) / 3 = -2/3, the same as -6
        // / 9.
        for (std::size_t i = 0; i < N; ++i)
            derivatives[i] = (derivatives[i] - value * b.derivatives[i]) * inverse;
        return *this;
    }

    // A friend rather than a member, so that a plain double can also stand on the left. The copy
    // in `a` takes the result.
    friend DualNumber operator+(DualNumber a, const DualNumber& b) { return a += b; }
    friend DualNumber operator-(DualNumber a, const DualNumber& b) { return a -= b; }
    friend DualNumber operator*(DualNumber a, const DualNumber& b) { return a *= b; }
    friend DualNumber operator/(DualNumber a, const DualNumber& b) { return a /= b; }
    friend DualNumber operator-(DualNumber a)
    {
        a.value = -a.value;
        for (double& d : a.derivatives)
            d = -d;
        return a;
    }

    // Comparisons look at the value alone, so a branch or a minimum picks one operand and carries
    // on with that operand's derivatives.
    friend bool operator<(const DualNumber& a, const DualNumber& b) { return a.value < b.value; }
    friend bool operator>(const DualNumber& a, const DualNumber& b) { return a.value > b.value; }
    friend bool operator<=(const DualNumber& a, const DualNumber& b) { return a.value <= b.value; }
    friend bool operator>=(const DualNumber& a, const DualNumber& b) { return a.value >= b.value; }

    // f(a) whose derivative is `slope` at a.
    static DualNumber chain(const DualNumber& a, double f, double slope)
    {
        // The chain rule: the caller supplies f and its slope, both already evaluated at a.value.
        DualNumber r(f);
        for (std::size_t i = 0; i < N; ++i)
            r.derivatives[i] = slope * a.derivatives[i];
        return r;
    }

    friend DualNumber exp(const DualNumber& a)
    {
        const double e = std::exp(a.value);
        return chain(a, e, e);
    }
    friend DualNumber log(const DualNumber& a) { return chain(a, std::log(a.value), 1 / a.value); }
    friend DualNumber pow(const DualNumber& a, const DualNumber& b)
    {
        // a^b = exp(b log a), for a > 0.
        const double p = std::pow(a.value, b.value);
        DualNumber r(p);
        // The slopes by base and by exponent: at a = 2 and b = 3 they are 3 * 4 = 12 and 8 * log
        // 2, about 5.55.
        const double byA = b.value * std::pow(a.value, b.value - 1);
        const double byB = p * std::log(a.value);
        for (std::size_t i = 0; i < N; ++i)
            r.derivatives[i] = byA * a.derivatives[i] + byB * b.derivatives[i];
        return r;
    }
};
