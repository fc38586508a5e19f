// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>

// Shared pieces of the fuzzers: reading typed values from the fuzzer's bytes, and ending the
// run with a message when an invariant does not hold (libFuzzer then keeps the input).
namespace fuzz {

// A text with every code unit outside printable ASCII written as \uXXXX, so that the message
// shows blanks, zero bytes and lone surrogates as they are.
inline QByteArray Shown(const QString &text)
{
    QByteArray out = "\"";
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x20 && u < 0x7F && u != u'\\' && u != u'"')
            out += static_cast<char>(u);
        else
            out += QByteArray("\\u") + QByteArray::number(u, 16).rightJustified(4, '0');
    }
    return out + "\"";
}

[[noreturn]] inline void Fail(const char *what, const QByteArray &detail = {})
{
    std::fprintf(stderr, "\nINVARIANT BROKEN: %s\n", what);
    if (!detail.isEmpty())
        std::fprintf(stderr, "  %s\n", detail.constData());
    std::fflush(stderr);
    std::abort();
}

inline void Check(bool ok, const char *what)
{
    if (!ok)
        Fail(what);
}

// detail() is called only on failure and returns the text that explains it.
template <typename Detail> void Check(bool ok, const char *what, Detail &&detail)
{
    if (!ok)
        Fail(what, detail());
}

// Hands out the fuzzer's bytes as values, front to back; past the end every value is 0.
class Input
{
public:
    Input(const std::uint8_t *data, std::size_t size)
        : m_data(data)
        , m_size(size)
    {
    }

    [[nodiscard]] std::size_t left() const { return m_size - m_pos; }

    [[nodiscard]] std::uint8_t byte() { return m_pos < m_size ? m_data[m_pos++] : 0; }

    [[nodiscard]] bool flag() { return (byte() & 1U) != 0; }

    // An integer of any width from its bytes, least significant first.
    template <typename T> [[nodiscard]] T integer()
    {
        static_assert(std::is_integral_v<T>);
        std::make_unsigned_t<T> value = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i)
            value |= static_cast<std::make_unsigned_t<T>>(
                static_cast<std::make_unsigned_t<T>>(byte()) << (8 * i));
        return static_cast<T>(value);
    }

    // The bit pattern of a value of a floating type (NaNs, infinities and denormals included).
    template <typename T> [[nodiscard]] T bits()
    {
        static_assert(std::is_floating_point_v<T>);
        using Word = std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>;
        const Word word = integer<Word>();
        T value;
        std::memcpy(&value, &word, sizeof value);
        return value;
    }

    // A number on [0, 1) with 53 bits, the largest being 1 - 2^-53.
    [[nodiscard]] double unit()
    {
        return static_cast<double>(integer<std::uint64_t>() >> 11) / 9007199254740992.0;
    }

    // Up to maxUnits UTF-16 code units from pairs of bytes; lone surrogates stay.
    [[nodiscard]] QString utf16(std::size_t maxUnits = SIZE_MAX)
    {
        QString out;
        while (maxUnits-- > 0 && left() >= 2)
            out += QChar(integer<char16_t>());
        return out;
    }

    // The next n bytes (fewer at the end).
    [[nodiscard]] QByteArray bytes(std::size_t n = SIZE_MAX)
    {
        n = n < left() ? n : left();
        const QByteArray out(
            reinterpret_cast<const char *>(m_data + m_pos), static_cast<qsizetype>(n));
        m_pos += n;
        return out;
    }

private:
    const std::uint8_t *m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
};

} // namespace fuzz
