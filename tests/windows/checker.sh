#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real pascal-loops-check.exe under Wine, run as a teacher runs it from a console:
#
#   checker.sh RUNNER... -- CHECKER.exe SOURCE_DIR WORK_DIR RESULTS.exe CONSOLE_READER.exe
#
# RUNNER is the build's Wine runner (tools/windows/wine-run with its prefix). The checks: the
# help in Russian; the GIFT export of the sample written to a file with a Cyrillic name in a
# Cyrillic folder, the folder and the names given on the command line; where no window can be made
# (no display), exit 2 and the reason in Russian words, valid UTF-8; the sample file checked
# (exit 0 and the Russian report); a file with a Cyrillic name in a Cyrillic folder checked, named
# relatively and, as Explorer hands over a file dropped on the checker's icon, by its whole Windows
# path from another folder. Started as Explorer starts them, in a console window of their own, the
# checker and the results tool (double-clicked in a class folder: its «Результаты») leave what they
# wrote on the screen under «Нажмите любую клавишу…» and end when a key is pressed, with their
# exit code; started from a console, they end at once.
# The checks of a question file build the course window off the screen, which needs a display:
# an Xvfb of the test's own, ended by its process id.
set -u

runner=()
while (($# > 0)) && [[ "$1" != -- ]]; do
  runner+=("$1")
  shift
done
shift
checker=$1
source_dir=$2
work=$3
results=$4
reader=$5

failures=0
expect_contains() { # what, output, wanted
  if [[ "$2" == *"$3"* ]]; then
    echo "ok: $1"
  else
    echo "FAILED: $1: wanted «$3» in:" >&2
    printf '%s\n' "$2" | head -20 >&2
    failures=$((failures + 1))
  fi
}
# Runs a command with its output, carriage returns taken out, in $output and its exit code in $status.
run() {
  "$@" >"$work/output" 2>&1
  status=$?
  output=$(tr -d '\r' <"$work/output")
}
expect_status() { # what, status, wanted
  if [[ "$2" == "$3" ]]; then
    echo "ok: $1"
  else
    echo "FAILED: $1: exit code $2, wanted $3" >&2
    failures=$((failures + 1))
  fi
}

rm -rf "$work"
folder="$work/Папка учителя"
mkdir -p "$folder"
cp "$source_dir/sample/Zyx_vopr.txt" "$folder/Вопросы теста.txt"

run "${runner[@]}" --timeout 120 "$checker" --help
expect_status "--help ends well" "$status" 0
expect_contains "--help is in Russian" "$output" "Использование: pascal-loops-check"
if [[ "$output" != *"Нажмите любую клавишу"* ]]; then
  echo "ok: started from a console, it ends without waiting for a key"
else
  echo "FAILED: started from a console, it waits for a key" >&2
  failures=$((failures + 1))
fi

run "${runner[@]}" --timeout 120 "$checker" --export gift "$folder/Вопросы.gift" "$folder/Вопросы теста.txt"
expect_status "the export of a Cyrillic-named file ends well" "$status" 0
expect_contains "the export says what it wrote" "$output" "Записан файл $folder/Вопросы.gift: 15 вопросов в формате GIFT"
expect_contains "the GIFT file is where it was named" "$(head -1 "$folder/Вопросы.gift" 2>&1)" "[plain]"

# A Wine prefix of these checks' own: Wine draws windows on the display its server began with,
# and the session the other tests share began without one. Its first server runs without a
# display, where the course window cannot be made: the checker must say so in words.
shown=("${runner[0]}" --prefix "$work/wine-prefix")
(cd "$source_dir/sample" && env -u DISPLAY "${shown[@]}" --timeout 300 "$checker" Zyx_vopr.txt >"$work/output" 2>&1
  echo $? >"$work/status")
status=$(cat "$work/status")
output=$(tr -d '\r' <"$work/output")
expect_status "without a display the check cannot be made" "$status" 2
expect_contains "and says why in words" "$output" \
  "pascal-loops-check: Zyx_vopr.txt: внутренняя ошибка: не удалось создать окно «PascalLoops.Form»"
if iconv -f UTF-8 -t UTF-8 "$work/output" >/dev/null 2>&1; then
  echo "ok: the reason is valid UTF-8"
else
  echo "FAILED: the reason is not valid UTF-8:" >&2
  od -c "$work/output" | head >&2
  failures=$((failures + 1))
fi

# The display for the window the checks build.
exec {display_fd}> >(cat >"$work/display")
Xvfb -displayfd "$display_fd" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
exec {display_fd}>&-
for ((i = 0; i < 100; i++)); do
  [[ -s "$work/display" ]] && break
  sleep 0.1
done
export DISPLAY=:$(tr -d '\n' <"$work/display")

(cd "$source_dir/sample" && run "${shown[@]}" --timeout 120 "$checker" Zyx_vopr.txt; echo "$status" >"$work/status")
status=$(cat "$work/status")
output=$(tr -d '\r' <"$work/output")
expect_status "the sample checks without errors" "$status" 0
expect_contains "the report of the sample" "$output" "Файл Zyx_vopr.txt готов к тесту: ошибок и предупреждений нет."

(cd "$work" && run "${shown[@]}" --timeout 120 "$checker" "Папка учителя/Вопросы теста.txt"; echo "$status" >"$work/status")
status=$(cat "$work/status")
output=$(tr -d '\r' <"$work/output")
expect_status "a Cyrillic-named file in a Cyrillic folder is checked" "$status" 0
expect_contains "and named in the report" "$output" "Файл Папка учителя/Вопросы теста.txt готов к тесту"

# Dropped on the checker's icon, the file comes as its whole Windows path; the checker starts in
# a folder of its own.
dropped="Z:${folder//\//\\}\\Вопросы теста.txt"
(cd "$source_dir" && run "${shown[@]}" --timeout 120 "$checker" "$dropped"; echo "$status" >"$work/status")
status=$(cat "$work/status")
output=$(tr -d '\r' <"$work/output")
expect_status "a file dropped on the checker is checked" "$status" 0
expect_contains "and named in the report by its path" "$output" "Файл $dropped готов к тесту"

# The class list beside the question file, in the Cyrillic folder: checked alone by its name, and
# with the question file it lies beside, each fault at its line.
printf '9А; Иванов Иван\r\n9а; иванов  иван\r\n' >"$folder/Ученики.txt"
(cd "$work" && run "${shown[@]}" --timeout 120 "$checker" "Папка учителя/Ученики.txt"; echo "$status" >"$work/status")
status=$(cat "$work/status")
output=$(tr -d '\r' <"$work/output")
expect_status "a class list with a student twice has an error" "$status" 1
expect_contains "the student named twice at the line" "$output" \
  "Папка учителя/Ученики.txt:2: ошибка: ученик «иванов  иван» класса 9а уже есть в строке 1"
expect_contains "and the list counted" "$output" "Список Папка учителя/Ученики.txt: 1 класс, 1 ученик; 1 ошибка."
(cd "$work" && run "${shown[@]}" --timeout 120 "$checker" "Папка учителя/Вопросы теста.txt"; echo "$status" >"$work/status")
status=$(cat "$work/status")
output=$(tr -d '\r' <"$work/output")
expect_status "the question file with a faulty list beside it" "$status" 1
expect_contains "the list beside it is checked too" "$output" "Папка учителя/Ученики.txt:2: ошибка: ученик"
rm -f "$folder/Ученики.txt"

# Started as Explorer starts a program: a console window of its own, which the reader reads and
# in which it presses a key.
explorer() { # what, expected words, expected status, folder, program, arguments...
  local what=$1 words=$2 wanted=$3 where=$4
  shift 4
  (cd "$where" && "${shown[@]}" --timeout 120 start /wait /unix "$@" >"$work/started" 2>&1
    echo $? >"$work/started.status") &
  local starter=$!
  local screen
  screen=$("${shown[@]}" --timeout 120 "$reader" "$(basename "$1")" 2>&1 | tr -d '\r')
  wait "$starter"
  expect_contains "$what: its window keeps the report" "$screen" "$words"
  expect_contains "$what: and asks for a key" "$screen" "Нажмите любую клавишу…"
  expect_status "$what: the key ends it with its exit code" "$(cat "$work/started.status")" "$wanted"
}
explorer "the checker with a file dropped on it" "Файл $dropped готов к тесту" 0 "$work" "$checker" "$dropped"
# Explorer starts a program in its own folder: the results tool double-clicked in a class folder,
# where a copy of it lies beside the question file and «Результаты».
mkdir -p "$work/Класс 9А/Результаты"
cp "$source_dir/sample/Zyx_vopr.txt" "$results" "$work/Класс 9А/"
explorer "the results tool double-clicked in a class folder" "В папке нет ни одной записи" 0 \
  "$source_dir" "$work/Класс 9А/$(basename "$results")"

"${shown[@]}" --end-session >/dev/null 2>&1
kill "$xvfb" 2>/dev/null
wait "$xvfb" 2>/dev/null

if ((failures > 0)); then
  echo "$failures checks of the checker failed" >&2
  exit 1
fi
echo "all checks of the checker passed"
