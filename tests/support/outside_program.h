// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The tests run outside programs (xwininfo, pactl, playerctl, sox ...) and helper scripts of
// their own. A missing one must fail the test with its name and its Debian package, never
// pass for a missing window or a silent sink.
//
// The helper scripts keep to one convention: when a module or a library they need is
// missing, they print "NAME not found (package PACKAGE)" on stderr and exit with 127, the
// shell's code for a command that is not there.
namespace testsupport {

// The exit code of a helper script that lacks a module or a library.
inline constexpr int kMissingExitCode = 127;

// The Debian package that holds a program the tests run, or empty when it is not known.
[[nodiscard]] QString PackageOf(const QString &program);

// The path a program is started from: the program itself when it is an executable path,
// else its place on PATH. When it is not there, records a failure of the running test
// ("xwininfo not found (package x11-utils)"), once per test and program, and returns empty.
[[nodiscard]] QString OutsideProgram(const QString &program);

// Records a failure of the running test, once per test and text.
void ReportOnce(const QString &text);

} // namespace testsupport
