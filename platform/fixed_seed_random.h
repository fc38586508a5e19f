// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/random_source.h"

#include <cstdint>
#include <random>

// The random source of the program: a Mersenne twister with its standard seed, so every
// run draws the same sequence.
class FixedSeedRandom final : public IRandomSource
{
public:
    double Rnd() override { return Draw(m_engine); }
    double Peek() override
    {
        std::mt19937 copy = m_engine;
        return Draw(copy);
    }

private:
    static double Draw(std::mt19937 &engine)
    {
        // 53 random bits from two draws; mt19937's output is fixed by the C++ standard,
        // unlike the standard distributions, so the sequence is the same everywhere.
        const std::uint64_t high = engine() >> 5;
        const std::uint64_t low = engine() >> 6;
        return static_cast<double>(high * 67108864ULL + low) / 9007199254740992.0;
    }

    std::mt19937 m_engine { 5489U };
};
