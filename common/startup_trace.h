// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The start-up trace: with ZELO_TRACE_STARTUP set (to anything but "" or "0"), each step
// of the start-up prints one line "zelo: startup <ms> ms <step>" on stderr, the
// milliseconds counted from the exec of the program. Without it nothing is printed and
// nothing is started: no thread, no timer, one test of a flag per call.
//
// The time before main is not seen from inside the process; it is taken as the CPU time
// the process had used by the time its own initialisation ran (exec, the dynamic loader
// and the libraries' initialisers, which wait on nothing once the files are cached).
namespace zelo::trace {

// True when the trace is on.
[[nodiscard]] bool Enabled();

// Prints the step with the time since exec, at most once per step name (the first call
// counts). Safe from any thread. step must be a literal or otherwise outlive the program.
void Mark(const char *step);

} // namespace zelo::trace
