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
