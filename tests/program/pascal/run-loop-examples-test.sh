#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The loop examples of the section on Pascal's loop statements: each example that states what it
# prints or how many times its body runs is cut out of the text, put into a program of its own,
# compiled with Free Pascal in its Turbo Pascal mode and run, and what it prints must be what the
# text says, so that no example states a count that Pascal would not give.
#
# Usage: run-loop-examples-test.sh THEORY_TEXT
set -u
export LC_ALL=C
theory=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/common.sh"

require_fpc
[[ -f $theory ]] || die "no theory text at $theory"
section=$(grep -n '^Циклические операторы языка Паскаль$' "$theory" | cut -d: -f1)
[[ -n $section ]] || die "the text has no section on the loop statements"

# The examples, one a row: the first line of the example as the text shows it; a change made to it
# for a variant that the text states in words (a sed expression, or empty); what the program prints
# after the example (Pascal statements, or empty); and what the text must say after the example,
# where {out} stands for what the program printed (blanks trimmed, a decimal comma), {items} for the
# number of things printed on its one line, {lines} for the number of lines printed, and "hangs"
# means that the program must not end.
rows=(
  "for i := 10 downto 3 do write(i, ' ');|||выводит {out}: его тело выполняется 10 - 3 + 1 = {items} раз"
  "for i := 5 to 1 do write(i, ' ');|||не выводит ничего: здесь 5 > 1, и тело не выполняется ни разу"
  "n := 3;|||выводят {out}: тело выполняется {items} раза, хотя n в нём растёт"
  "n := 3;||writeln; write(n)|выводят 4 5 {out}: тело"
  "for i := 1 to 10 do|||в режиме Turbo Pascal выводят {out}: тело выполняется {items} раз, а не 10"
  "d := 1;||write(n)|После цикла n = {out}:"
  "d := 1;|s/d := 1;/d := 0.005;/|write(n)|Если бы с самого начала d было меньше 0,01, тело не выполнилось бы ни разу и n осталось бы равным {out}."
  "k := 0;|||выводят {out}: тело выполняется {items} раз"
  "k := 0;||writeln; write(k * k)|цикл заканчивается, когда k * k = {out} впервые оказывается больше 20"
  "k := 0;|s/k := 0;/k := 10;/||Если же начать с k := 10, тело выполнится один раз и выведет {out},"
  "for i := 0 to 10 do|||выводят {lines} строк — значения F(x) = sin 2x - ln x при x = 1; 1,05; ...; 1,5."
  "for i := 0 to 10 do|s/for i := 0 to 10 do/for i := 1 to 10 do/||будет содержать {lines} строк вместо 11"
  "n := 0; // while n < 5 do;|||hangs"
  "for i := 1 to 3 do;|||выводят одну звёздочку, а не три"
)

# The example that starts at the first line, in or after the section, that reads FIRST (or, for
# "FIRST // SECOND", at the first such line followed by one that reads SECOND): that line and the
# displayed lines after it, as deeply indented as it is or more. Its first line's number follows.
cut_example() {
  awk -v from="$section" -v key="$1" 'function trim(s) { sub(/^ +/, "", s); sub(/ +$/, "", s); return s }
    function indent(s) { match(s, /^ */); return RLENGTH }
    { line[NR] = $0 }
    END {
      split(key, part, " // ")
      for (i = from + 1; i <= NR && !start; i++)
        if (trim(line[i]) == part[1] && (!(2 in part) || trim(line[i + 1]) == part[2]))
          start = i
      if (!start) exit
      for (i = start; i <= NR && (i == start || (indent(line[i]) >= indent(line[start]) && trim(line[i]) != "")); i++)
        print line[i]
      print "#line " start
    }' "$theory"
}

# The section in one line with single blanks, where the text says what each example prints.
section_text=$(tail -n +"$section" "$theory" | tr '\n' ' ' | tr -s ' ')

n=0
for row in "${rows[@]}"; do
  IFS='|' read -r first change after said <<<"$row"
  n=$((n + 1))
  code=$(cut_example "$first")
  [[ -n $code ]] || { check "example $n: the text shows \"$first\"" false; continue; }
  code=$(grep -v '^#line ' <<<"$code")
  [[ -n $change ]] && code=$(sed "$change" <<<"$code")
  {
    echo "program Example;"
    echo "var i, k, n: integer; d, x: real;"
    echo "begin"
    echo "$code"
    echo "$after"
    echo "end."
  } >"$work/example$n.pas"
  compile "$work/example$n.pas" strict
  timeout 2 "$work/example$n" >"$work/out$n" 2>&1
  status=$?
  label="example $n (\"$first\"${change:+, $change})"
  if [[ $said == hangs ]]; then
    check "$label does not end" test "$status" = 124
    continue
  fi
  check "$label runs to its end" test "$status" = 0
  out=$(tr -s ' ' <"$work/out$n" | sed 's/^ //; s/ $//' | tail -n 1)
  items=$(wc -w <<<"$out")
  lines=$(grep -c . "$work/out$n")
  expected=${said//\{out\}/$(comma "$out")}
  expected=${expected//\{items\}/$items}
  expected=${expected//\{lines\}/$lines}
  check "$label: the text says \"$expected\"" grep -qF -- "$expected" <<<"$section_text"
  [[ $said == *"ничего"* ]] && check "$label prints nothing" test ! -s "$work/out$n"
  [[ $said == *"одну звёздочку"* ]] && check "$label prints one star" test "$(cat "$work/out$n")" = "*"
done

# Every example the section displays is in the table above, so that none goes untested: each run
# of displayed lines (indented by twenty blanks or more) up to the bisection program, except the
# general forms of the statements ("... do S", "... until B") and the formula for the number of
# halvings.
displayed=$(awk -v from="$section" 'function indent(s) { match(s, /^ */); return RLENGTH }
    NR > from && /^ *program Bisection;/ { exit }
    NR > from { deep = indent($0) >= 20 && $0 ~ /[^ ]/; if (deep && !before) { sub(/^ +/, ""); sub(/ +$/, ""); print }; before = deep }' "$theory")
check "the section displays examples" test -n "$displayed"
while read -r shown; do
  [[ $shown =~ (\ do\ S|\ until\ B)$ || $shown == "n >= log2("* ]] && continue
  listed=0
  for row in "${rows[@]}"; do
    key=${row%%|*}
    [[ ${key%% // *} == "$shown" ]] && listed=1
  done
  check "the example that starts with \"$shown\" is run by this test" test "$listed" = 1
done <<<"$displayed"

# The table of values: the sign of F changes between the two points the text names, with the
# values it gives for them.
table=$(cut_example "for i := 0 to 10 do" | grep -v '^#line ')
{
  echo "program Table;"
  echo "var i: integer; x: real;"
  echo "begin"
  echo "$table"
  echo "end."
} >"$work/table.pas"
compile "$work/table.pas" strict
"$work/table" >"$work/table.out"
for point in 1.35 1.40; do
  value=$(awk -v x="$point" '$1 == x { print $2 }' "$work/table.out")
  shown=$(comma "${point%0}")
  check "the text gives F($shown) = $(comma "$value") as the table prints it" \
    grep -qF "F($shown) = $(comma "$value")" <<<"$(tr '\n' ' ' <"$theory")"
done
check "the table changes sign between x = 1,35 and x = 1,4 and nowhere else" \
  test "$(awk 'NR > 1 && (previous > 0) != ($2 > 0) { print x } { previous = $2; x = $1 }' "$work/table.out")" = 1.35

# What the section says the compiler answers: each wrong line, put into a program, is refused with
# the message the text quotes, or (the assignment to the control variable) refused by Free Pascal's
# own mode and accepted in its Turbo Pascal mode; the right form of a compound condition compiles.
# A row: the mode, the text's words that name the line, the program's statements, and the message
# ("" when the program must compile).
claims=(
  "tp|for x := 1 to 2 do|for x := 1 to 2 do writeln(x)|Ordinal expression expected"
  "fpc|Illegal assignment to for-loop variable|for i := 1 to 10 do i := i + 1|Illegal assignment to for-loop variable"
  "tp|в режиме Turbo Pascal принимает молча|for i := 1 to 10 do i := i + 1|"
  "tp|while b - a > 2 * eps and n < 100 do не компилируется|while b - a > 2 * eps and n < 100 do n := n + 1|Error"
  "tp|правильно писать while (b - a > 2 * eps) and (n < 100) do|while (b - a > 2 * eps) and (n < 100) do n := n + 1|"
)
k=0
for row in "${claims[@]}"; do
  IFS='|' read -r mode words code message <<<"$row"
  k=$((k + 1))
  check "the section says \"$words\"" grep -qF -- "$words" <<<"$section_text"
  printf 'program Claim;\nvar i, n: integer; x, a, b, eps: real;\nbegin\n  a := 1; b := 2; eps := 0.1; n := 0;\n  %s\nend.\n' \
    "$code" >"$work/claim$k.pas"
  fpc -M"$mode" -FE"$work" "$work/claim$k.pas" >"$work/claim$k.log" 2>&1
  status=$?
  if [[ -z $message ]]; then
    check "\"$code\" compiles with fpc -M$mode" test "$status" = 0
  else
    check "\"$code\" is refused by fpc -M$mode with \"$message\"" \
      sh -c '[ "$1" != 0 ] && grep -qF -- "$2" "$3"' _ "$status" "$message" "$work/claim$k.log"
  fi
done

# Adding 0,05 to 1 ten times gives a little more than 1,5: a loop "while x <= 1.5 do" that adds the
# step loses the last point of the table, and "x = 1.5" is false, as the section says.
{
  echo "program Sum;"
  echo "var k: integer; x: real;"
  echo "begin"
  echo "  x := 1; k := 0;"
  echo "  while x <= 1.5 do begin k := k + 1; x := x + 0.05 end;"
  echo "  writeln(k);"
  echo "  x := 1; for k := 1 to 10 do x := x + 0.05;"
  echo "  writeln(x > 1.5, ' ', x = 1.5)"
  echo "end."
} >"$work/sum.pas"
compile "$work/sum.pas" strict
check "the loop that adds the step gives 10 points, not 11, and x ends a little above 1,5" \
  test "$("$work/sum" | tr '\n' ' ')" = "10 TRUE FALSE "
check "the section says so" grep -qF 'значение x чуть больше 1,5, и цикл while x <= 1.5 do теряет последнюю точку' <<<"$section_text"

exit $fail
