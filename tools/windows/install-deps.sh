#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs from Debian's packages whatever this machine lacks to cross-build the Windows program,
# its libraries and its installer, and to run and test them under Wine.  It changes the system
# only when something is missing: the i386 architecture (the 32-bit Wine needs it), a source line
# for Debian's main archive (the JPEG library is built from Debian's own source package), and the
# packages; a second run costs a few dpkg queries and nothing more.
set -euo pipefail

packages=(
  # The mingw-w64 compilers with the posix thread model (std::thread and std::mutex work), for
  # the 64-bit and the 32-bit program.
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix
  # CMake and Ninja build the cross-built libraries and programs.
  cmake ninja-build
  # The assembler for libjpeg-turbo's SIMD code.
  nasm
  # GoogleTest's sources, cross-built for the Windows tests.
  googletest
  # Wine for both word sizes: wine64 runs the 64-bit programs, wine32 the 32-bit ones and the
  # installer, which NSIS makes as a 32-bit program.
  wine wine64 wine32:i386
  # Wine's own fonts (Tahoma, MS Sans Serif and the Marlett symbols of the standard controls),
  # which Wine only recommends and so would not come with --no-install-recommends.
  fonts-wine
  # The faces that the tests' Wine prefix gives the windows for the fonts they name
  # (tools/windows/wine-fonts.reg).
  fonts-urw-base35 fonts-liberation
  # The installer's compiler.
  nsis
  # dpkg-source, which "apt-get source" unpacks the JPEG library's source package with.
  dpkg-dev
  # The end-to-end test: a virtual X server, key presses and pointer moves, screenshots and
  # their preparation for OCR, and OCR with the Russian data.
  xvfb xauth xdotool imagemagick tesseract-ocr tesseract-ocr-rus tesseract-ocr-eng openbox x11-utils python3
  # timeout and flock, which bound every wait and serialise the Wine prefix's creation.
  coreutils util-linux
)

sudo_cmd=()
if [[ $(id -u) -ne 0 ]]; then
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
apt_opts=(-o DPkg::Lock::Timeout=900)
need_update=0

# wine32 is an i386 package; apt offers it only once dpkg knows that architecture.
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  "${sudo_cmd[@]}" dpkg --add-architecture i386
  need_update=1
fi

# "apt-get source" needs a deb-src line for bookworm's main component.  A source line already
# present in any sources file is enough; otherwise one file of our own is added.
sources_file=/etc/apt/sources.list.d/pascal-loops-src.sources
have_src=0
if [[ -e "$sources_file" ]]; then
  have_src=1
elif grep -rqsE '^(deb-src[[:space:]].*[[:space:]]bookworm[[:space:]].*main|Types:.*deb-src)' \
  /etc/apt/sources.list /etc/apt/sources.list.d/ 2>/dev/null; then
  have_src=1
fi
if ((have_src == 0)); then
  "${sudo_cmd[@]}" tee "$sources_file" >/dev/null <<'SOURCES'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
  need_update=1
fi

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

if ((${#missing[@]} == 0 && need_update == 0)); then
  exit 0
fi

"${sudo_cmd[@]}" apt-get "${apt_opts[@]}" update -q
if ((${#missing[@]} > 0)); then
  echo "Installing: ${missing[*]}" >&2
  "${sudo_cmd[@]}" apt-get "${apt_opts[@]}" install -y -q --no-install-recommends "${missing[@]}"
fi
