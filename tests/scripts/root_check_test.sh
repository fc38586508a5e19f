#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# scripts/deps.sh's zelo_install as a user who is not root and cannot become root: without
# sudo on PATH, and with a sudo that refuses. It must name the exact command to run as root
# (only the missing packages) and exit 1; with nothing missing it must not ask for root.
# Runs as the unprivileged user "nobody" when started as root (setpriv), else as the user
# who starts it. Exit 77: skipped.
# Usage: root_check_test.sh DEPS_SH
set -uo pipefail
deps=$1
missing_a=zelo-test-missing-a
missing_b=zelo-test-missing-b

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
cp "$deps" "$work/deps.sh"
chmod 644 "$work/deps.sh"

runner=()
user=$(id -un)
if [ "$(id -u)" -eq 0 ]; then
    user=nobody
    command -v setpriv >/dev/null || { echo "skipped: setpriv (util-linux) is missing"; exit 77; }
    runner=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
fi

# A PATH with what deps.sh needs and no sudo, and one that adds a sudo that refuses as
# sudo does for a user outside the sudoers file (and notes that it was asked).
mkdir -p "$work/bin" "$work/bin-sudo"
for tool in bash dpkg-query grep id basename cat; do
    ln -s "$(command -v "$tool")" "$work/bin/$tool"
done
cat >"$work/bin-sudo/sudo" <<'SUDO'
#!/bin/bash
echo asked >>"${0%/*}/../sudo-asked"
echo "Sorry, user $(id -un) may not run sudo on this host." >&2
exit 1
SUDO
chmod 755 "$work/bin-sudo/sudo"
touch "$work/sudo-asked"
chmod 666 "$work/sudo-asked"

failures=0
# check NAME PATH EXPECTED_STATUS EXPECTED_STDERR_LINES SUDO_ASKED PACKAGES...
check() {
    local name=$1 path=$2 want_status=$3 want_err=$4 want_asked=$5 status=0 err asked
    shift 5
    : >"$work/sudo-asked"
    # shellcheck disable=SC2016 # the inner shell expands them
    err=$(cd "$work" && "${runner[@]}" env -i PATH="$path" HOME=/nonexistent \
        "$work/bin/bash" -c '. "$1"; shift; zelo_install "$@"' run "$work/deps.sh" "$@" \
        2>&1 >"$work/out") || status=$?
    asked=$(grep -c asked "$work/sudo-asked")
    if [ "$status" -ne "$want_status" ] || [ "$err" != "$want_err" ] \
        || [ "$asked" -ne "$want_asked" ] || [ -s "$work/out" ]; then
        echo "FAILED $name: exit $status (want $want_status), sudo asked $asked (want $want_asked)"
        echo "  stderr:   $(printf '%q' "$err")"
        echo "  expected: $(printf '%q' "$want_err")"
        echo "  stdout:   $(cat "$work/out")"
        failures=$((failures + 1))
    else
        echo "ok $name"
    fi
}

command_line="  apt-get install --no-install-recommends $missing_a $missing_b"
check NoSudo "$work/bin" 1 \
    "run: packages are missing and installing them needs root (sudo is not installed). As root, run:
$command_line" 0 dpkg "$missing_a" "$missing_b"
check SudoRefuses "$work/bin-sudo:$work/bin" 1 \
    "Sorry, user $user may not run sudo on this host.
run: packages are missing and installing them needs root (sudo refused). As root, run:
$command_line" 1 "$missing_a" dpkg "$missing_b"
check NothingMissing "$work/bin-sudo:$work/bin" 0 "" 0 dpkg

[ "$failures" -eq 0 ] || exit 1
