// SPDX-License-Identifier: GPL-3.0-or-later
// The title cleaner on any UTF-16 text, lone surrogates included.
#include "common/title_from_name.h"
#include "fuzz/fuzz_input.h"

namespace {

// Code points as the cleaner counts them: a lone surrogate counts as one.
qsizetype codePoints(const QString &text)
{
    qsizetype n = 0;
    for (qsizetype i = 0; i < text.size(); ++i, ++n) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
    }
    return n;
}

// True when title stands somewhere in text, each of its characters being the text's own or a
// blank in place of "_" or ".".
bool isPieceOf(const QString &title, const QString &text)
{
    for (qsizetype at = 0; at + title.size() <= text.size(); ++at) {
        qsizetype k = 0;
        for (; k < title.size(); ++k) {
            const QChar t = title[k];
            const QChar c = text[at + k];
            if (t != c && !(t == u' ' && (c == u'_' || c == u'.')))
                break;
        }
        if (k == title.size())
            return true;
    }
    return false;
}

void checkTitle(const QString &text)
{
    const QString title = modCommon::TitleFromName(text);
    const auto detail = [&] { return fuzz::Shown(text) + " -> " + fuzz::Shown(title); };
    fuzz::Check(
        !title.startsWith(u' ') && !title.endsWith(u' '), "blank at an end of the title", detail);
    fuzz::Check(codePoints(title) <= codePoints(text), "title longer than its text", detail);
    fuzz::Check(!title.contains(u'_') && !title.contains(u'\\'),
        "underscore or backslash left in the title", detail);
    fuzz::Check(isPieceOf(title, text), "title is not a piece of its text", detail);

    // Cleaning again may cut a dot or a leading number that the first pass left; a title
    // with neither is already clean.
    const QString again = modCommon::TitleFromName(title);
    fuzz::Check(again.size() <= title.size(), "cleaning a title lengthened it", detail);
    if (!title.contains(u'.') && !title.contains(u'-'))
        fuzz::Check(again == title, "a title without dot or hyphen changed when cleaned again",
            [&] { return detail() + " -> " + fuzz::Shown(again); });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::Input in(data, size);
    // The first byte picks the reading: one character per byte (dense in dots, digits and
    // underscores) or UTF-16 from byte pairs (every code unit, lone surrogates too).
    const bool latin1 = in.flag();
    const QString text = latin1 ? QString::fromLatin1(in.bytes()) : in.utf16();
    checkTitle(text);
    return 0;
}
