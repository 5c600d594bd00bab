#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real pascal-loops-results.exe under Wine on a class journal written by both systems:
#
#   results.sh RUNNER... -- RESULTS.exe RECORD_WRITER.exe SOURCE_DIR WORK_DIR LINUX_BUILD_DIR
#
# RUNNER is the build's Wine runner (tools/windows/wine-run with its prefix). A class folder, named
# in Cyrillic, gets the sample question file and a «Результаты» folder, into which the journal's
# writer puts records under Wine (record_writer.exe) and on Linux (journal_writer_helper of the
# Linux build in LINUX_BUILD_DIR, beside the Linux pascal-loops-results). Both results tools then
# read the same folder: the tables of students and of tests, the CSV and the exit codes must be
# the same, byte for byte; and run with no arguments in the class folder, as a double-click in
# Explorer starts it, the Windows tool reads the «Результаты» there.
set -u

runner=()
while (($# > 0)) && [[ "$1" != -- ]]; do
  runner+=("$1")
  shift
done
shift
tool=$1
writer=$2
source_dir=$3
work=$4
linux_build=$5
linux_tool=$linux_build/pascal-loops-results
linux_writer=$linux_build/tests/journal/journal_writer_helper

failures=0
fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}
same() { # what, first file, second file
  if cmp -s "$2" "$3"; then
    echo "ok: $1"
  else
    fail "$1:"
    diff "$2" "$3" | head -30 >&2
  fi
}

for linux in "$linux_tool" "$linux_writer"; do
  if [[ ! -x "$linux" ]]; then
    echo "results.sh: $linux is missing: build the Linux tools first (make test-windows does)" >&2
    exit 1
  fi
done

rm -rf "$work"
class="$work/Класс 9А"
mkdir -p "$class/Результаты"
cp "$source_dir/sample/Zyx_vopr.txt" "$class/Zyx_vopr.txt"

if ! "${runner[@]}" --timeout 120 "$writer" "$class/Результаты" "$class/Zyx_vopr.txt" 12 >"$work/written" 2>&1; then
  cat "$work/written" >&2
  fail "the Windows writer wrote its records"
fi
for ((i = 0; i < 3; i++)); do
  "$linux_writer" "$class/Результаты" >>"$work/written" 2>&1 || fail "the Linux writer wrote a record"
done
written=$(grep -c '^recorded ' "$work/written")
[[ "$written" == 15 ]] && echo "ok: 15 records written" || fail "$written records written, not 15"

# Runs both tools with the same arguments in the class folder; their outputs, carriage returns
# taken out of the Windows one, and exit codes must be the same.
both() { # what, arguments...
  local what=$1
  shift
  (cd "$class" && "$linux_tool" "$@" >"$work/linux.out" 2>&1; echo $? >"$work/linux.status")
  (cd "$class" && "${runner[@]}" --timeout 120 "$tool" "$@" >"$work/windows.raw" 2>&1 </dev/null; echo $? >"$work/windows.status")
  tr -d '\r' <"$work/windows.raw" >"$work/windows.out"
  same "$what: the same text" "$work/linux.out" "$work/windows.out"
  same "$what: the same exit code ($(cat "$work/linux.status"))" "$work/linux.status" "$work/windows.status"
}

both "the students' table" --questions Zyx_vopr.txt Результаты
both "every test" --all --questions "$class/Zyx_vopr.txt" "$class/Результаты"
grep -q "Ёлкина Анна" "$work/windows.out" && echo "ok: the Windows records are in the table" ||
  fail "the Windows records are not in the table"
grep -q "Петров Пётр" "$work/windows.out" && echo "ok: the Linux records are in the table" ||
  fail "the Linux records are not in the table"

(cd "$class" && "$linux_tool" --csv "$work/linux.csv" >/dev/null 2>&1)
(cd "$class" && "${runner[@]}" --timeout 120 "$tool" --csv "$work/Таблица.csv" >/dev/null 2>&1 </dev/null)
same "the CSV, written to a Cyrillic name" "$work/linux.csv" "$work/Таблица.csv"

both "with no arguments in the class folder, as a double-click starts it"
grep -q "Эйлер Леонард" "$work/windows.out" && echo "ok: it read the class folder's «Результаты»" ||
  fail "with no arguments, it did not read the class folder's «Результаты»"

both "a folder that is missing" --questions Zyx_vopr.txt "Нет такой"
grep -q "Нет такой: папка не прочитана: нет такой папки или файла" "$work/windows.out" &&
  echo "ok: the reason is said in Russian" || fail "the reason of a missing folder"

if ((failures > 0)); then
  echo "$failures checks of the results tool failed" >&2
  exit 1
fi
echo "all checks of the results tool passed"
