#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs from Debian's packages whatever this machine lacks to build, run and test the program.
# It asks apt only when a package is missing, so a second run costs a dpkg query and nothing more.
set -euo pipefail

packages=(
  # Build tools and the test framework.
  g++ cmake ninja-build make pkg-config libgtest-dev libbenchmark-dev
  # Qt 6 Widgets and Test with the offscreen and X11 platform plugins, and libjpeg-turbo.
  qt6-base-dev qt6-qpa-plugins libjpeg62-turbo-dev qt6-translations-l10n
  # ICU, whose charset detector the checker's recognition of encodings is measured against.
  libicu-dev
  # Metric-compatible fonts for the fonts the windows name, and a fallback family.
  fonts-liberation2 fonts-dejavu-core
  # A virtual X server for the end-to-end test and the screenshots, and the X libraries its probe uses.
  xvfb xauth libx11-dev libxtst-dev x11-apps
  # The sanitizer build's runtime and clang with libFuzzer for the fuzz targets.
  clang-14 libclang-rt-14-dev
  # Validators for the desktop entry and the metainfo, and dpkg-shlibdeps for the Debian package;
  # lintian and man for the checks of the package before it is published.
  desktop-file-utils appstream dpkg-dev lintian man-db
  # Free Pascal, which compiles and runs the program printed in the theory text.
  fp-compiler
  # The spelling check of the course texts: hunspell with its Russian dictionary.
  hunspell hunspell-ru
  # The accessibility test: the AT-SPI bus, its Python bindings, and a session bus; Python also
  # runs the layering check of the platform's headers.
  python3 python3-pyatspi at-spi2-core dbus-daemon procps
  # The screen reader test: Orca, its speech server with the espeak-ng voice, the Russian locale's
  # sources, and key presses through the X server's test extension.
  orca python3-speechd speech-dispatcher speech-dispatcher-espeak-ng espeak-ng locales xdotool
  # The desktop tests: a window manager with the tools that read what it knows of the windows,
  # and a Wayland compositor with Qt's Wayland platform plugin.
  openbox xdotool x11-utils weston qt6-wayland
  # Names typed into the program in Cyrillic are pasted from the clipboard.
  xclip
  # The X and Wayland client libraries' headers and Qt's native interface to its window systems,
  # through which a window without a caption gets an empty title.
  libxcb1-dev libwayland-dev qt6-base-private-dev
  # The class journal's CSV, read back by the real spreadsheet, headless; its printable report
  # printed to PDF by a real browser, headless, and the PDF read back.
  libreoffice-calc-nogui chromium poppler-utils
  # The program's file opens watched while it runs without the journal, and a read-only mount
  # made in a namespace of its own for the journal's folder.
  strace util-linux mount
  # The class journal on a real SMB share: a Samba server on the loopback interface, the FUSE SMB
  # client that mounts it, and nss_wrapper, which gives the server its users without touching the
  # system's.
  samba smbnetfs libnss-wrapper
)

# A package counts as installed when it is, for this machine's own architecture or for all; a
# machine that also has another architecture's packages (i386, for Wine) lists a line for each.
native=$(dpkg --print-architecture)
installed() {
  dpkg-query -W -f='${db:Status-Abbrev}|${Architecture}\n' "$1" 2>/dev/null |
    awk -F'|' -v native="$native" '$1 ~ /^ii/ && ($2 == native || $2 == "all") { found = 1 } END { exit !found }'
}
missing=()
for p in "${packages[@]}"; do
  installed "$p" || missing+=("$p")
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

echo "Installing: ${missing[*]}" >&2
sudo_cmd=()
if [[ $(id -u) -ne 0 ]]; then
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=900 update -q
"${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=900 install -y -q --no-install-recommends "${missing[@]}"
