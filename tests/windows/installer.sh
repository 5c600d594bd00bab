#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Windows installer around the given programs and tests it under Wine: silent
# installation into a folder of the test's choice and into the default one, every file in
# place and byte for byte what was packed, the Start-menu shortcuts of the program, of the check
# of its question file and of the class's results, each with the installation folder as its
# working folder, the entry in Add/Remove Programs, the installed programs started, and
# the silent uninstallation, which must remove all of it but keep a question file the teacher
# changed (and an installation over it must keep it too).
#
#   tests/windows/installer.sh [--stand-in] BUILD_DIR EXE CHECKER_EXE RESULTS_EXE
#
# The installer is written to BUILD_DIR/pascal-loops-setup.exe; Wine's prefix is
# BUILD_DIR/wine-prefix.  With --stand-in, EXE, CHECKER_EXE and RESULTS_EXE are the smoke program
# (tests/windows/smoke), and every installed copy must read the picture's size; without it,
# the installed checker must pass the installed sample question file, and the installed results
# tool must read the installation folder's «Результаты».
set -euo pipefail

stand_in=0
if [[ "${1:-}" == --stand-in ]]; then
  stand_in=1
  shift
fi
if (($# != 4)); then
  echo "usage: installer.sh [--stand-in] BUILD_DIR EXE CHECKER_EXE RESULTS_EXE" >&2
  exit 2
fi
mkdir -p "$1"
build=$(cd "$1" && pwd)
program=$(realpath "$2")
checker=$(realpath "$3")
results=$(realpath "$4")
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
# The prefix may be one of the caller's own (INSTALLER_WINE_PREFIX): the installed checker draws the
# course window, for which the prefix's Wine server needs a display.
wine_prefix=${INSTALLER_WINE_PREFIX:-$build/wine-prefix}
setup=$build/pascal-loops-setup.exe
readme=$repo/packaging/windows/ПРОЧТИ.txt
sample=$repo/sample/Zyx_vopr.txt
picture=$repo/resources/background.jpg

run() { "$repo/tools/windows/wine-run" --prefix "$wine_prefix" --timeout 120 "$@"; }
# C:\A\B in the prefix as a Linux path.
linux_path() {
  local p=${1#[Cc]:}
  printf '%s/drive_c%s' "$wine_prefix" "${p//\\//}"
}

uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\PascalLoops'
start_menu=$(linux_path 'C:\ProgramData\Microsoft\Windows\Start Menu\Programs')/Циклы\ Паскаля
shortcut="$start_menu/Циклы Паскаля — решение уравнений.lnk"
readme_shortcut="$start_menu/ПРОЧТИ.lnk"
check_shortcut="$start_menu/Проверить файл вопросов.lnk"
results_shortcut="$start_menu/Результаты класса.lnk"
chosen_dir='C:\Учебные программы\Pascal Loops'
default_dir='C:\Program Files\Pascal Loops'

failures=0
fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}
check() { # check DESCRIPTION COMMAND...
  local what=$1
  shift
  if "$@"; then
    echo "ok: $what"
  else
    fail "$what"
  fi
}

step_started=$SECONDS
step() {
  echo "== $* (after $((SECONDS - step_started)) s)"
}

# The registry key exported by Wine's reg.exe, as UTF-8 text with single backslashes.
registry_entry() {
  local file=$build/installer-registry.reg
  rm -f "$file"
  run reg export "$uninstall_key" "$(printf 'Z:%s' "${file//\//\\}")" /y >/dev/null 2>&1 || return 1
  iconv -f UTF-16 -t UTF-8 "$file" | tr -d '\r' | sed 's/\\\\/\\/g'
}

# Removes what an earlier run that was cut short may have left in the prefix.
clean_prefix() {
  rm -rf "$(linux_path "$chosen_dir")" "$(linux_path "$default_dir")" "$start_menu"
  run reg delete "$uninstall_key" /f >/dev/null 2>&1 || true
}

installed_files_match() { # DIR: every installed file is the one that was packed
  local dir=$1 ok=0
  cmp -s "$program" "$dir/pascal-loops.exe" || { echo "  pascal-loops.exe differs or is missing"; ok=1; }
  cmp -s "$checker" "$dir/pascal-loops-check.exe" || { echo "  pascal-loops-check.exe differs or is missing"; ok=1; }
  cmp -s "$results" "$dir/pascal-loops-results.exe" || { echo "  pascal-loops-results.exe differs or is missing"; ok=1; }
  cmp -s "$readme" "$dir/ПРОЧТИ.txt" || { echo "  ПРОЧТИ.txt differs or is missing"; ok=1; }
  [[ -f "$dir/uninstall.exe" ]] || { echo "  uninstall.exe is missing"; ok=1; }
  return $ok
}

shortcut_points_into() { # WINDOWS_DIR
  local fields
  fields=$("$repo/tests/windows/read-shortcut.py" "$shortcut") || return 1
  if ! grep -qxF "target: $1\\pascal-loops.exe" <<<"$fields" ||
    ! grep -qxF "working folder: $1" <<<"$fields"; then
    echo "$fields"
    return 1
  fi
}

readme_shortcut_points_into() { # WINDOWS_DIR
  local fields
  fields=$("$repo/tests/windows/read-shortcut.py" "$readme_shortcut") || return 1
  grep -qxF "target: $1\\ПРОЧТИ.txt" <<<"$fields" || { echo "$fields"; return 1; }
}

tool_shortcuts_point_into() { # WINDOWS_DIR: the checker on the installed question file, the results tool bare
  local fields
  fields=$("$repo/tests/windows/read-shortcut.py" "$check_shortcut") || return 1
  if ! grep -qxF "target: $1\pascal-loops-check.exe" <<<"$fields" ||
    ! grep -qxF "working folder: $1" <<<"$fields" ||
    ! grep -qxF "arguments: \"$1\Zyx_vopr.txt\"" <<<"$fields"; then
    echo "$fields"
    return 1
  fi
  fields=$("$repo/tests/windows/read-shortcut.py" "$results_shortcut") || return 1
  if ! grep -qxF "target: $1\pascal-loops-results.exe" <<<"$fields" ||
    ! grep -qxF "working folder: $1" <<<"$fields" || grep -q '^arguments: .' <<<"$fields"; then
    echo "$fields"
    return 1
  fi
}

registered_for() { # WINDOWS_DIR
  local entry
  entry=$(registry_entry) || { echo "  the key is missing"; return 1; }
  if ! grep -qxF "\"DisplayName\"=\"Циклы Паскаля — решение уравнений\"" <<<"$entry" ||
    ! grep -qxF "\"InstallLocation\"=\"$1\"" <<<"$entry" ||
    ! grep -qxF "\"UninstallString\"=\"\\\"$1\\uninstall.exe\\\"\"" <<<"$entry"; then
    echo "$entry"
    return 1
  fi
}

installed_programs_run() { # LINUX_DIR: started in the installation folder, as the shortcut does
  local dir=$1 expected out
  if ((stand_in)); then
    expected=$(identify -format '%w %h' "$picture")
    for exe in pascal-loops.exe pascal-loops-check.exe pascal-loops-results.exe; do
      out=$(cd "$dir" && run "./$exe" "$picture" | tr -d '\r') || return 1
      [[ "$out" == "$expected" ]] || { echo "  $exe printed '$out', not '$expected'"; return 1; }
    done
  else
    out=$(cd "$dir" && run ./pascal-loops-check.exe) || { echo "$out"; return 1; }
    # The results tool as its shortcut starts it, in the installation folder without arguments:
    # the program's «Результаты» there, empty as yet.
    mkdir -p "$dir/Результаты"
    out=$(cd "$dir" && run ./pascal-loops-results.exe </dev/null | tr -d '\r') || { echo "$out"; return 1; }
    rmdir "$dir/Результаты"
    grep -q "В папке нет ни одной записи" <<<"$out" || { echo "$out"; return 1; }
  fi
}

# The uninstaller copies itself to the temporary folder and ends at once; the copy does the
# work, so its result is waited for, bounded.
uninstall_from() { # WINDOWS_DIR
  local dir i
  dir=$(linux_path "$1")
  run "$dir/uninstall.exe" /S || return 1
  for ((i = 0; i < 300; i++)); do
    [[ -e "$dir/uninstall.exe" ]] || break
    sleep 0.1
  done
  # The copy ends after it deleted the uninstaller; a little more for the last removals.
  for ((i = 0; i < 100; i++)); do
    [[ ! -e "$dir" && ! -e "$start_menu" ]] && break
    [[ -e "$dir" && "$(ls -A "$dir")" == Zyx_vopr.txt && ! -e "$start_menu" ]] && break
    sleep 0.1
  done
  [[ ! -e "$dir/uninstall.exe" ]]
}

not_registered() { ! run reg query "$uninstall_key" >/dev/null 2>&1; }
absent() { [[ ! -e "$1" ]]; }

step "building the installer"
LC_ALL=C.UTF-8 makensis -V2 -INPUTCHARSET UTF8 -DPROGRAM_EXE="$program" -DCHECKER_EXE="$checker" \
  -DRESULTS_EXE="$results" \
  -DOUTFILE="$setup" "$repo/packaging/windows/pascal-loops.nsi"
ls -l "$setup"

"$repo/tools/windows/wine-run" --prefix "$wine_prefix" --start-session
trap '"$repo/tools/windows/wine-run" --prefix "$wine_prefix" --end-session' EXIT
clean_prefix

step "installing silently into a folder of the user's choice: $chosen_dir"
dir=$(linux_path "$chosen_dir")
# The installer reads /D= unquoted to the end of its command line; Wine quotes an argument with
# blanks, so the folder is given word by word and Wine joins the words with blanks.
read -r -a chosen_words <<<"/D=$chosen_dir"
check "the installer ends with exit code 0" run "$setup" /S "${chosen_words[@]}"
check "the program, the checker, the results tool, the read-me and the uninstaller are in place" installed_files_match "$dir"
check "the sample question file is in place" cmp -s "$sample" "$dir/Zyx_vopr.txt"
check "the Start-menu shortcut starts the program in the installation folder" shortcut_points_into "$chosen_dir"
check "the read-me has its Start-menu shortcut" readme_shortcut_points_into "$chosen_dir"
check "the check of the question file and the class's results have their Start-menu shortcuts" \
  tool_shortcuts_point_into "$chosen_dir"
check "Add/Remove Programs lists it with its uninstaller" registered_for "$chosen_dir"
check "the installed programs run in the installation folder" installed_programs_run "$dir"

step "uninstalling silently"
check "the uninstaller ran" uninstall_from "$chosen_dir"
check "the installation folder is gone" absent "$dir"
check "the Start-menu folder is gone" absent "$start_menu"
check "Add/Remove Programs no longer lists it" not_registered

step "installing into the default folder, $default_dir; the teacher changes the question file"
dir=$(linux_path "$default_dir")
check "the installer ends with exit code 0" run "$setup" /S
check "the files are in the default folder" installed_files_match "$dir"
check "Add/Remove Programs lists the default folder" registered_for "$default_dir"
teachers=$build/installer-teachers-questions.txt
{ cat "$sample"; printf 'Вопрос учителя\r\n'; } >"$teachers"
cp "$teachers" "$dir/Zyx_vopr.txt"
check "installing again ends with exit code 0" run "$setup" /S
check "installing again keeps the teacher's question file" cmp -s "$teachers" "$dir/Zyx_vopr.txt"

step "uninstalling keeps the teacher's question file and nothing else"
check "the uninstaller ran" uninstall_from "$default_dir"
check "the teacher's question file is kept" cmp -s "$teachers" "$dir/Zyx_vopr.txt"
check "everything else in the folder is gone" test "$(ls -A "$dir" 2>&1)" == Zyx_vopr.txt
check "the Start-menu folder is gone" absent "$start_menu"
check "Add/Remove Programs no longer lists it" not_registered
rm -rf "$dir"

step "done"
if ((failures > 0)); then
  echo "$failures installer checks failed" >&2
  exit 1
fi
echo "The installer works."
