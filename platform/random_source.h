// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The program's one source of pseudo-random numbers, uniform on [0, 1). It is never
// seeded from outside, so every run draws the same sequence.
class IRandomSource
{
public:
    virtual ~IRandomSource() = default;
    [[nodiscard]] virtual double Rnd() = 0;
    // The number the next Rnd will give, without drawing it.
    [[nodiscard]] virtual double Peek() = 0;
};
