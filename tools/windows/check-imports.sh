#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Lists the DLLs a Windows program imports and fails when one of them is not part of Windows
# itself, so that the .exe runs on a bare Windows 7 SP1 or later without any DLL beside it.
#
#   check-imports.sh PROGRAM.exe...
#
# The allowed DLLs, and why each is there:
#   KERNEL32  processes, files, memory, threads: every program imports it
#   USER32    windows, controls, messages, the keyboard, message boxes
#   GDI32     fonts, bitmaps and drawing (the picture)
#   COMCTL32  the common controls (the tab control) and their initialisation
#   COMDLG32  the standard file dialogs
#   SHELL32   the command line split into arguments, known folders
#   ADVAPI32  the registry, the user's name
#   bcrypt    the system's cryptography (SHA-256 of the journal, random names), Windows Vista on
#   OLE32, OLEAUT32  COM, which accessibility and the shell's interfaces are reached through
#   UxTheme   the visual style of the controls
#   msvcrt    the C run-time library Debian's mingw-w64 builds against; it ships with Windows.
# The universal C run-time (api-ms-win-crt-*, ucrtbase) is not allowed: Windows 7 has it only
# with an update that an unattended school computer may lack, and Debian's tool chain does not
# use it, so its appearance means a wrong tool chain.  libgcc, libstdc++ and winpthread DLLs
# must not appear either: the tool-chain files link them statically.
set -uo pipefail

allowed=(kernel32 user32 gdi32 comctl32 comdlg32 shell32 advapi32 bcrypt ole32 oleaut32 uxtheme msvcrt)

if (($# == 0)); then
  echo "usage: check-imports.sh PROGRAM.exe..." >&2
  exit 2
fi
objdump=${OBJDUMP:-x86_64-w64-mingw32-objdump}
if ! command -v "$objdump" >/dev/null; then
  echo "check-imports.sh: $objdump is missing; run tools/windows/install-deps.sh" >&2
  exit 2
fi

status=0
for exe in "$@"; do
  if ! dump=$("$objdump" -p "$exe" 2>&1); then
    echo "$exe: cannot be read as a Windows program: $dump" >&2
    status=1
    continue
  fi
  if ! grep -q '^Magic' <<<"$dump"; then
    echo "$exe: not a PE program" >&2
    status=1
    continue
  fi
  mapfile -t dlls < <(sed -n 's/^[[:space:]]*DLL Name:[[:space:]]*//p' <<<"$dump" | tr -d '\r')
  echo "$exe imports: ${dlls[*]:-nothing}"
  for dll in "${dlls[@]}"; do
    name=$(tr '[:upper:]' '[:lower:]' <<<"${dll%.[dD][lL][lL]}")
    ok=0
    for a in "${allowed[@]}"; do
      [[ "$name" == "$a" ]] && ok=1 && break
    done
    if ((ok == 0)); then
      echo "$exe: imports $dll, which is not a Windows system DLL" >&2
      status=1
    fi
  done
done
exit "$status"
