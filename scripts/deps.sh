# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash disable=SC2034 # the lists are read by the scripts that source this
# Debian packages needed to build, run and test the player; sourced by the scripts.
# Every program a script or a test starts is listed here, with the package that holds it:
# a fresh Debian 12 has none of them (.ci/run proves it on a minimal root).

# The compiler, the libraries and the GStreamer plugins the player plays with (MP3 through
# plugins-good and libav, the ASF demuxer for WMA files in plugins-ugly), and the fonts.
ZELO_BUILD_PACKAGES="cmake ninja-build g++ pkg-config qt6-base-dev
libgtest-dev libgmock-dev libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev
gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-ugly
gstreamer1.0-libav gstreamer1.0-pulseaudio libpulse-dev libxcb1-dev fonts-dejavu-core
fonts-dejavu-extra"

# A desktop brings its own sound server (PulseAudio or PipeWire). playerctl is the remote
# control of the README's example.
ZELO_RUN_PACKAGES="playerctl"

# scripts/make-demo-track: sox with its MP3 format, lame, id3v2.
ZELO_DEMO_PACKAGES="sox libsox-fmt-mp3 lame id3v2"

# scripts/test and the tests:
#   dbus (dbus-run-session, dbus-send), pulseaudio, pulseaudio-utils (pactl, parecord),
#   xvfb (Xvfb), openbox (the window manager of the framed display), xauth, x11-utils
#   (xwininfo, xprop), xdotool, libx11-6 and libxtst6 (tests/desktop/x_click.py), at-spi2-core, python3-pyatspi and gir1.2-atspi-2.0 (the
#   accessibility bus and its client), python3 with python3-gi and gir1.2-glib-2.0 (the
#   tray stand-ins), playerctl, imagemagick (import, convert: screenshots), ffmpeg (WMA test
#   files), locales (a comma-decimal locale), clang-format (format_check), clang-tidy (the
#   lint script), git (the format check lists the files through it), fuse3 and
#   python3-fusepy (tests/support/stuck_fs.py: a settings folder that never answers;
#   tests/openfile/dead_mount.py: a volume whose root never answers;
#   tests/support/stuck_fuse_mount.py: files whose opening never ends),
#   util-linux (unshare, mount: a full file system in a mount namespace of the test's own).
ZELO_TEST_PACKAGES="dbus pulseaudio pulseaudio-utils xvfb openbox xauth x11-utils xdotool libx11-6
libxtst6 at-spi2-core python3 python3-gi gir1.2-glib-2.0 python3-pyatspi gir1.2-atspi-2.0
playerctl $ZELO_DEMO_PACKAGES imagemagick ffmpeg locales clang-format clang-tidy git fuse3
python3-fusepy util-linux"

# scripts/test --sanitize: GCC's AddressSanitizer and UndefinedBehaviorSanitizer runtimes.
ZELO_SANITIZE_PACKAGES="libasan8 libubsan1"

# bench/compare's yardsticks: the bare engine (gst-launch-1.0) and the mpg123 player, which
# is bench/track_gap's yardstick too (that bench also needs the demo and test packages).
ZELO_BENCH_PACKAGES="gstreamer1.0-tools mpg123"

# scripts/fuzz: clang with its libFuzzer and sanitizer runtimes.
ZELO_FUZZ_PACKAGES="clang libclang-rt-14-dev"

# .ci/run on the host: the fresh Debian root, its namespaces and its network.
ZELO_CI_PACKAGES="debootstrap slirp4netns util-linux"

# scripts/package: Debian's package tools and the build dependencies in debian/control.
ZELO_PACKAGE_PACKAGES="build-essential debhelper dpkg-dev cmake ninja-build pkg-config
qt6-base-dev libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev libpulse-dev libxcb1-dev"

# .ci/run's checks of the package: lintian, and the validators of the desktop entry and
# the AppStream metadata.
ZELO_PACKAGE_CHECK_PACKAGES="lintian desktop-file-utils appstream"

# Installs the packages that are missing (apt-get, through sudo when not root). When it
# cannot become root (no sudo, or sudo refuses), says what to run as root and exits 1.
zelo_install() {
    local missing=() pkg
    for pkg in "$@"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" \
            || missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo="" why=""
    if [ "$(id -u)" -ne 0 ]; then
        sudo="sudo"
        if ! command -v sudo >/dev/null 2>&1; then
            why="sudo is not installed"
        elif ! sudo -v; then
            why="sudo refused"
        fi
    fi
    if [ -n "$why" ]; then
        printf '%s: packages are missing and installing them needs root (%s). As root, run:\n  %s\n' \
            "$(basename "$0")" "$why" "apt-get install --no-install-recommends ${missing[*]}" >&2
        exit 1
    fi
    echo "Installing: ${missing[*]}"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# Configures and builds into $1 (warnings as errors when $2 is ON, tests when $3 is ON,
# sanitizers when $4 is ON).
zelo_build() {
    local build_dir=$1 werror=${2:-OFF} tests=${3:-ON} sanitize=${4:-OFF}
    cmake -S "$ZELO_ROOT" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DZELO_WERROR="$werror" -DZELO_BUILD_TESTS="$tests" -DZELO_SANITIZE="$sanitize" >/dev/null
    cmake --build "$build_dir"
}
