// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <random>

// The program's one source of pseudo-random numbers, uniform on [0, 1). It is never
// seeded from outside, so every run draws the same sequence.
class IRandomSource
{
public:
    virtual ~IRandomSource() = default;
    [[nodiscard]] virtual double Rnd() = 0;
};

class FixedSeedRandom final : public IRandomSource
{
public:
    double Rnd() override
    {
        // 53 random bits from two draws; mt19937's output is fixed by the C++ standard,
        // unlike the standard distributions, so the sequence is the same everywhere.
        const std::uint64_t high = m_engine() >> 5;
        const std::uint64_t low = m_engine() >> 6;
        return static_cast<double>(high * 67108864ULL + low) / 9007199254740992.0;
    }

private:
    std::mt19937 m_engine { 5489U };
};
