// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's keys: z previous, x play, c pause, v stop, b next, Left and Right seek
// five seconds, t the next time mode. They work wherever the focus is in the window.
#include "player/form1.h"

#include "common/numbers.h"
#include "player/command_code.h"

#include <QShortcut>

namespace {

constexpr int kSeekSeconds = 5;

} // namespace

void Form1::connectKeys()
{
    const auto key = [this](Qt::Key which, bool repeats, auto handler) {
        auto *shortcut = new QShortcut(QKeySequence(which), this);
        shortcut->setContext(Qt::WindowShortcut);
        // Holding a command key runs it once; holding an arrow keeps seeking.
        shortcut->setAutoRepeat(repeats);
        connect(shortcut, &QShortcut::activated, this, handler);
    };
    key(Qt::Key_Z, false, [this] { doit(CodeNumber(CommandCode::Previous)); });
    key(Qt::Key_X, false, [this] { doit(CodeNumber(CommandCode::Play)); });
    key(Qt::Key_C, false, [this] { doit(CodeNumber(CommandCode::Pause)); });
    key(Qt::Key_V, false, [this] { doit(CodeNumber(CommandCode::Stop)); });
    key(Qt::Key_B, false, [this] { doit(CodeNumber(CommandCode::Next)); });
    key(Qt::Key_Left, true, [this] { seekBy(-kSeekSeconds); });
    key(Qt::Key_Right, true, [this] { seekBy(kSeekSeconds); });
    key(Qt::Key_T, false, [this] { Label3Click(); });
}

void Form1::seekBy(int seconds)
{
    if (!state.MediaPosition)
        return;
    // From the whole second the clock shows; PlayFrom keeps the target within the track.
    const double from = modCommon::IntegerPart(state.MediaPosition->CurrentPosition());
    PlayFrom(modCommon::ToInt32(from + seconds));
}
