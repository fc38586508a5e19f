# SPDX-License-Identifier: GPL-3.0-or-later
# Debian packages needed to build, run and test the player; sourced by the scripts.
ZELO_BUILD_PACKAGES="cmake ninja-build g++ pkg-config qt6-base-dev
libgtest-dev libgmock-dev libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev
gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-ugly
gstreamer1.0-libav gstreamer1.0-pulseaudio libpulse-dev libxcb1-dev fonts-dejavu-core
fonts-dejavu-extra"
# A desktop brings its own sound server (PulseAudio or PipeWire); nothing more to run.
ZELO_RUN_PACKAGES=""
ZELO_TEST_PACKAGES="pulseaudio pulseaudio-utils dbus xvfb xauth at-spi2-core python3-gi
gir1.2-glib-2.0 playerctl sox libsox-fmt-mp3 lame id3v2 imagemagick clang-format locales ffmpeg
python3-pyatspi gir1.2-atspi-2.0 xdotool x11-utils"

# bench/compare's yardsticks: the bare engine (gst-launch-1.0) and the mpg123 player.
ZELO_BENCH_PACKAGES="gstreamer1.0-tools mpg123"

ZELO_FUZZ_PACKAGES="clang libclang-rt-14-dev"

# Installs the packages that are missing (apt-get, through sudo when not root).
zelo_install() {
    local missing=() pkg
    for pkg in "$@"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" \
            || missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    echo "Installing: ${missing[*]}"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# Configures and builds into $1 (warnings as errors when $2 is ON, tests when $3 is ON).
zelo_build() {
    local build_dir=$1 werror=${2:-OFF} tests=${3:-ON}
    cmake -S "$ZELO_ROOT" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DZELO_WERROR="$werror" -DZELO_BUILD_TESTS="$tests" >/dev/null
    cmake --build "$build_dir"
}
