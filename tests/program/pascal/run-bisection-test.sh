#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The bisection program of the theory text, taken out of the text exactly as it is shipped,
# compiled with Free Pascal in its Turbo Pascal mode and run. Every step it prints must be the step
# of a bisection computed here independently, its count the one the text's formula
# n >= log2((b - a)/(2eps)) gives, and the text must say what the program prints.
#
# Usage: run-bisection-test.sh THEORY_TEXT
set -u
export LC_ALL=C
theory=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/common.sh"

require_fpc
[[ -f $theory ]] || die "no theory text at $theory"

first=$(cut_listing "$theory" Bisection "$work/bisection.txt") || { echo "$first"; exit 1; }
echo "the listing: $(wc -l <"$work/bisection.txt") lines from line $first"
check_listing_characters "$work/bisection.txt"
compile "$work/bisection.pas" strict
check_other_modes "$work/bisection.pas"

# Runs the program on the input lines a, b, eps; prints what it wrote and ends with its exit status.
run() {
  printf '%s\n%s\n%s\n' "$1" "$2" "$3" | timeout 10 "$work/bisection" >"$work/out" 2>&1
  local status=$?
  cat "$work/out"
  return $status
}
# The steps printed: number, a, b, b - a.
steps_of() { awk '/^ *[0-9]+ +[0-9]+\.[0-9]+ +[0-9]+\.[0-9]+ +[0-9.]+E[-+][0-9]+ *$/' <<<"$1"; }
# The same halving computed here, step by step in the program's format, then "root COUNT MIDPOINT"
# and "formula N" for the smallest natural n with n >= log2((b - a)/(2eps)).
independent() {
  awk -v a="$1" -v b="$2" -v eps="$3" 'function F(x) { return sin(2 * x) - log(x) }
    BEGIN {
      n = 0; need = log((b - a) / (2 * eps)) / log(2)
      while (b - a > 2 * eps) { c = (a + b) / 2; if (F(a) * F(c) > 0) a = c; else b = c; n++; printf "%d %.7f %.7f\n", n, a, b }
      digits = 6; place = 1e-6; while (place > eps * 1.000001) { place /= 10; digits++ }
      printf "root %d %." digits "f\n", n, (a + b) / 2
      formula = int(need); if (formula < need) formula++; if (formula < 0) formula = 0
      printf "formula %d %.10f\n", formula, need }'
}
# The root of sin 2x - ln x = 0 itself, to the last digit of a double.
true_root=$(awk 'function F(x) { return sin(2 * x) - log(x) }
  BEGIN { a = 1; b = 1.5; for (i = 0; i < 60; i++) { c = (a + b) / 2; if (F(a) * F(c) > 0) a = c; else b = c }; printf "%.17f", (a + b) / 2 }')

# compare_run A B EPS: the program's steps, count and root against the independent halving.
compare_run() {
  local output steps mine root_line
  output=$(run "$1" "$2" "$3") || die "the program fails on $1, $2, $3: $output"
  steps=$(steps_of "$output")
  mine=$(independent "$1" "$2" "$3")
  root_line=$(grep -E 'x = [0-9]+\.[0-9]+ +n = [0-9]+' <<<"$output")
  check "a = $1, b = $2, eps = $3: the program prints a root" test -n "$root_line"
  # The ends are compared to within a unit of the seventh decimal, for the rounding of a tie.
  check "a = $1, b = $2, eps = $3: each step printed is the step computed here" \
    awk 'NR == FNR { a[$1] = $2; b[$1] = $3; n = $1; next }
      { k++; if ($1 != k || !(k in a)) exit 1
        d = $2 - a[k]; e = $3 - b[k]; if (d > 1.01e-7 || d < -1.01e-7 || e > 1.01e-7 || e < -1.01e-7) exit 1 }
      END { exit !(k == n) }' <(grep -v '^root\|^formula' <<<"$mine") <(printf '%s\n' "$steps")
  check "a = $1, b = $2, eps = $3: each printed length is b - a of its step" \
    awk '{ d = $3 - $2 - $4; if (d > 2e-7 || d < -2e-7) exit 1 }' <<<"$steps"
  read -r _ count midpoint < <(grep '^root' <<<"$mine")
  read -r _ formula _ < <(grep '^formula' <<<"$mine")
  check "a = $1, b = $2, eps = $3: $count halvings, as the text's formula gives ($formula)" \
    sh -c "[ '$count' = '$formula' ] && printf '%s' \"\$1\" | grep -q 'n = $count\$'" _ "$root_line"
  check "a = $1, b = $2, eps = $3: the root printed is the midpoint of the last segment" \
    grep -q "x = $midpoint " <<<"$root_line"
  check "a = $1, b = $2, eps = $3: the root printed is within eps of the root" \
    awk -v x="$midpoint" -v r="$true_root" -v eps="$3" 'BEGIN { d = x - r; if (d < 0) d = -d; exit !(d <= eps) }'
  printf '%s\n' "$output" >"$work/last-run"
}

# The text's own example, then a second segment and accuracy.
compare_run 1 1.5 1e-6
example=$(cat "$work/last-run")
echo "$example"
compare_run 1.3 1.5 1e-4
# Finer accuracies: the root is printed with as many decimals as eps asks for, down to the finest
# accuracy accepted, 1e-15.
compare_run 1 1.5 1e-10
compare_run 1 1.5 1e-15
check "eps = 1e-15 prints the root with fifteen decimals" grep -qE '^x = 1\.[0-9]{15}   n = ' "$work/last-run"

# What the text says the program prints: the paragraph right after the listing.
prose=$(paragraph_after "$theory" $((first + $(wc -l <"$work/bisection.txt") - 1)))
echo "the text says: $prose"
steps=$(steps_of "$example")
count=$(grep -oE 'n = [0-9]+' <<<"$example" | cut -d' ' -f3)
root=$(grep -oE 'x = [0-9.]+' <<<"$example" | cut -d' ' -f3)
check "the text gives the input a = 1, b = 1,5 and eps = 10-6" grep -q 'a = 1, b = 1,5 и eps = 10-6' <<<"$prose"
check "the text gives the root the program prints" grep -q "корень x = $(comma "$root") " <<<"$prose"
check "the text gives the number of halvings the program prints" grep -q "n = $count делени" <<<"$prose"
# The segments the text lists: those before "..." are the first steps, the one after it the last.
listed=$(sed 's/ и корень.*//' <<<"$prose" | grep -oE '\[[0-9,]+; [0-9,]+\]|\.\.\.' | tr ',' '.')
before=$(sed '/^\.\.\.$/,$d' <<<"$listed")
after=$(sed -n '/^\.\.\.$/,$p' <<<"$listed" | sed 1d)
check "the text lists the first segments and the last one" \
  sh -c '[ -n "$1" ] && [ "$(printf "%s\n" "$2" | grep -c .)" = 1 ]' _ "$before" "$after"
k=0
while read -r segment; do
  [[ -z $segment ]] && continue
  k=$((k + 1))
  printed=$(awk -v k="$k" '$1 == k { print $2, $3 }' <<<"$steps")
  check "segment $k of the text, $segment, is the one printed ($printed)" \
    awk -v s="$segment" -v p="$printed" 'BEGIN { gsub(/[][;]/, "", s); split(s, t, " "); split(p, u, " ")
      exit !(t[1] + 0 == u[1] + 0 && t[2] + 0 == u[2] + 0) }'
done <<<"$before"
last_printed=$(tail -n 1 <<<"$steps" | awk '{ print $2, $3 }')
check "the last segment of the text, $after, is the last one printed ($last_printed)" \
  awk -v s="$after" -v p="$last_printed" 'BEGIN { gsub(/[][;]/, "", s); split(s, t, " "); split(p, u, " ")
    exit !(t[1] + 0 == u[1] + 0 && t[2] + 0 == u[2] + 0) }'
shown_bound=$(grep -oE 'log2\(0,5/\(2·10-6\)\) = [0-9]+,[0-9]+' <<<"$prose" | sed 's/.*= //; s/,/./')
check "the text gives log2(0,5/(2·10-6)) as $shown_bound, whose rounding up is the count" \
  awk -v s="$shown_bound" -v n="$count" 'BEGIN { v = log(0.5 / 2e-6) / log(2)
    exit !(s != "" && int(v * 100) / 100 == s + 0 && int(v) + 1 == n) }'
check "the text states the formula for the number of halvings" grep -qF 'n >= log2((b - a)/(2eps))' "$theory"

# A segment already shorter than 2eps is not halved at all: the loop runs zero times.
said=$(run 1 1.5 0.3)
check "a segment shorter than 2eps gives its midpoint after no halving" grep -q 'x = 1.250000 *n = 0$' <<<"$said"
check "a segment shorter than 2eps prints no step" test -z "$(steps_of "$said")"

# refused STATUS OUTPUT: the run ended normally with an error message and no root, never with a
# run-time error.
refused() {
  [[ $1 -eq 0 ]] && ! grep -q 'Runtime error' <<<"$2" && grep -q Error <<<"$2" && ! grep -q 'x = ' <<<"$2"
}
# Bad input is refused with a message and without a run-time error: ends outside the segment of
# example 1 (a = 0.001, b = 1e30 among them, where sin of a huge number would fool the sign test),
# numbers too big to compute with, NaN and infinities, an accuracy finer than reals reach or not
# smaller than the segment, and what is not a number.
for input in "0 1.5 1e-6" "-1 1.5 1e-6" "1.5 1 1e-6" "1 1 1e-6" "1 1.3 1e-6" "1.45 1.5 1e-6" "1 1.5 0" \
  "1 1.5 -1e-6" "abc 1.5 1e-6" "1 1.5 small" "1,0 1.5 1e-6" "1 1,5 1e-6" "1 1e308 1e-6" "1 1e400 1e-6" \
  "1 NaN 1e-6" "NaN 1.5 1e-6" "1 1.5 nan" "1 1.5 1e308" "1 1.5 1e400" "1 inf 1e-6" "-inf 1.5 1e-6" \
  "0.001 1e30 1e-6" "0.5 2 1e-6" "1 1.5 1e-16" "1 1.5 0.5" "1 1.5 10-6" "1 1.5 1e-20"; do
  read -r a b e <<<"$input"
  said=$(run "$a" "$b" "$e")
  check "a = $a, b = $b, eps = $e is refused with a message" refused $? "$said"
done
said=$(printf '' | timeout 10 "$work/bisection" 2>&1)
check "no input is refused with a message" refused $? "$said"
said=$(run 0.001 1e30 1e-6)
check "a = 0.001, b = 1e30 is refused for its ends, not for the signs of F" \
  bash -c 'grep -q "1 <= a < b <= 1.5" <<<"$1" && ! grep -q "different signs" <<<"$1"' _ "$said"
check "a number typed with a decimal comma is answered with the hint to type a point" \
  grep -q 'decimal point' <<<"$(run 1 1,5 1e-6)"
said=$(run 1 1.5 10-6)
check "eps = 10-6 is answered with the hint to type 1e-6 or 0.000001, not with the one on a comma" \
  bash -c 'grep -q "1e-6 or 0.000001" <<<"$1" && ! grep -q "decimal point" <<<"$1"' _ "$said"
for input in " 1 | 1.5 |1e-6" "1|1.5|0.000001" "1.0|15e-1|1E-06"; do
  IFS='|' read -r a b e <<<"$input"
  check "a = \"$a\", b = \"$b\", eps = \"$e\" are read as 1, 1.5 and 1e-6" \
    grep -q 'x = 1.399428   n = 18$' <<<"$(run "$a" "$b" "$e")"
done

exit $fail
