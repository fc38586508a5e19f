# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# Run-time options of the sanitized build; sourced by scripts/test --sanitize.

# Exports the options for every sanitized process started from here on: leak detection on,
# the first error ends the process, reports go to files under the folder $1 (named after
# the program and its process id), leaks that only third-party code makes are suppressed.
zelo_sanitizer_options() {
    local reports=$1/report here
    here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
    export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:abort_on_error=0:check_initialization_order=1:strict_init_order=1:fast_unwind_on_malloc=0:log_path=$reports:log_exe_name=1"
    export LSAN_OPTIONS="suppressions=$here/lsan.supp:print_suppressions=1"
    export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:log_path=$reports:log_exe_name=1"
    # GLib's slice allocator hides use after free from AddressSanitizer.
    export G_SLICE=always-malloc
}
