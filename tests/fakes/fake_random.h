// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/random_source.h"

#include <vector>

// Hands out the given numbers in turn, starting over at the end.
class FakeRandom final : public IRandomSource
{
public:
    explicit FakeRandom(std::vector<double> values = { 0.5 })
        : m_values(std::move(values))
    {
    }
    double Rnd() override
    {
        const double value = m_values[m_next % m_values.size()];
        ++m_next;
        ++draws;
        return value;
    }
    double Peek() override { return m_values[m_next % m_values.size()]; }
    int draws = 0;

private:
    std::vector<double> m_values;
    std::size_t m_next = 0;
};
