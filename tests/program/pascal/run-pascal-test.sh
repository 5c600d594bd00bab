#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The iteration program of the theory text, taken out of the text exactly as it is shipped,
# compiled with Free Pascal in its Turbo Pascal mode and run. Its output must agree with a root and
# a step count computed here independently, and with what the text says the program prints.
#
# Usage: run-pascal-test.sh THEORY_TEXT
set -u
export LC_ALL=C
theory=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/common.sh"

require_fpc
[[ -f $theory ]] || die "no theory text at $theory"

# The listing starts on the line right after the sentence that announces it and ends with "end.".
first=$(cut_listing "$theory" Iteration "$work/iteration.txt") || { echo "$first"; exit 1; }
echo "the listing: $(wc -l <"$work/iteration.txt") lines from line $first"

check_listing_characters "$work/iteration.txt"
compile "$work/iteration.pas" strict
check_other_modes "$work/iteration.pas"

# Runs the program on two input lines; prints what it wrote and ends with its exit status.
run() {
  printf '%s\n%s\n' "$1" "$2" | timeout 10 "$work/iteration" >"$work/out" 2>&1
  local status=$?
  cat "$work/out"
  return $status
}

# The worked case of the text: x0 = 1.4, eps = 1e-6.
output=$(run 1.4 1e-6) || die "the program fails on 1.4 and 1e-6: $output"
echo "$output"

# Each approximation is printed as: its number, xn, |xn - xn-1|; the last line gives the root and n.
steps=$(awk '/^ *[0-9]+ +[0-9]+\.[0-9]+ +[0-9.]+E[-+][0-9]+ *$/' <<<"$output")
root_line=$(grep -E 'x = [0-9]+\.[0-9]+ +n = [0-9]+' <<<"$output")
[[ -n $root_line ]] || die "the program prints no root"
root=$(sed -E 's/.*x = ([0-9.]+).*/\1/' <<<"$root_line")
count=$(sed -E 's/.*n = ([0-9]+).*/\1/' <<<"$root_line")

# The same rule computed here: x := x + 0.37(sin 2x - ln x) from 1.4 until |xn - xn-1| <= eps(1 - q)/q
# with q = 0.1, and the root itself by bisection of sin 2x - ln x on [1.3; 1.5].
read -r expected_count bisected < <(awk 'BEGIN {
    x = 1.4; n = 0
    do { previous = x; x = x + 0.37 * (sin(2 * x) - log(x)); n++; d = x - previous; if (d < 0) d = -d }
    while (d > 1e-6 * 0.9 / 0.1 && n < 100)
    a = 1.3; b = 1.5
    for (i = 0; i < 60; i++) { c = (a + b) / 2; if ((sin(2 * a) - log(a)) * (sin(2 * c) - log(c)) <= 0) b = c; else a = c }
    printf "%d %.17f\n", n, (a + b) / 2 }')
echo "computed here: root $bisected after $expected_count steps"

check "the root printed is the bisected root to six decimals" \
  test "$root" = "$(awk -v r="$bisected" 'BEGIN { printf "%.6f", r }')"
check "the root printed is within eps of the bisected root" \
  awk -v a="$root" -v b="$bisected" 'BEGIN { d = a - b; exit !(d <= 1e-6 && d >= -1e-6) }'
check "the program stops after the computed number of steps" test "$count" = "$expected_count"
check "one line per approximation" test "$(grep -c . <<<"$steps")" = "$count"
check "the approximations are numbered 1, 2, ... and each difference is that of the numbers shown" \
  awk 'BEGIN { previous = 1.4 }
    { n++; if ($1 != n) exit 1; d = $2 - previous; if (d < 0) d = -d
      if (d - $3 > 2e-7 || $3 - d > 2e-7) exit 1; previous = $2 }
    END { exit n == 0 }' <<<"$steps"

# What the text says the program prints: the paragraph right after the listing.
prose=$(paragraph_after "$theory" $((first + $(wc -l <"$work/iteration.txt") - 1)))
echo "the text says: $prose"
# The count in words, in the genitive that "после ... итераций" asks for.
genitive=(ноль одной двух трёх четырёх пяти шести семи восьми девяти десяти)
check "the text gives the input x0 = 1,4 and eps = 10-6" grep -q 'x0 = 1,4 и eps = 10-6' <<<"$prose"
check "the text gives the step count the program prints" grep -q "итерац[а-я]* (n = $count)" <<<"$prose"
check "the text gives the step count in words" grep -q "после ${genitive[$count]:-?} итерац" <<<"$prose"
check "the text gives the root the program prints" grep -q "корень x = $(comma "$root")\." <<<"$prose"
check "the text says that the differences are rounded" grep -q 'округлённо' <<<"$prose"
k=0
while read -r number x d; do
  k=$((k + 1))
  shown_d=$(awk -v d="$d" 'BEGIN { s = sprintf("%.1e", d); split(s, p, "e"); sub(/\./, ",", p[1]); printf "%s·10%d", p[1], p[2] }')
  check "the text gives x$k = $(comma "$x")" grep -q "x$k = $(comma "$x")" <<<"$prose"
  check "the text gives the difference $shown_d" grep -q "$shown_d" <<<"$prose"
done <<<"$steps"
check "the text names every approximation and no more" \
  test "$(grep -o 'x[0-9] = 1,[0-9]*' <<<"$prose" | grep -vc '^x0')" = "$count"

# ends_with_message STATUS OUTPUT: the run ended normally and said something, never a run-time error.
ends_with_message() {
  [[ $1 -eq 0 ]] && ! grep -q 'Runtime error' <<<"$2" && grep -qE 'Error|x = ' <<<"$2"
}
# refused STATUS OUTPUT: the run ended normally with an error message and no root.
refused() {
  ends_with_message "$1" "$2" && grep -q Error <<<"$2" && ! grep -q 'x = ' <<<"$2"
}

# Bad input is refused with a message, without a run-time error: numbers outside the segment or
# too big to compute with, a NaN or an infinity, an accuracy finer than reals can reach or not
# finer than the segment, and what is not a number at all. The ends of the segment are accepted.
for input in "1.6 1e-6" "1.29 1e-6" "1.4 0" "1.4 -1e-6" "abc 1e-6" "1.4 small" "1,4 1e-6" "1.4 1,0e-6" \
  "1.4 1e308" "1.4 1e400" "1.4 -1e400" "1.4 1e99999" "1.4 NaN" "1.4 nan" "1.4 inf" "NaN 1e-6" "1e308 1e-6" \
  "1e400 1e-6" "-1e400 1e-6" "1.4 1e-16" "1.4 1e-400" "1.4 0.2" "1.4 1" "1.4 10-6" "1.4 1e" "- 1e-6" \
  "1.4 00000000000000000000000000000001"; do
  read -r a b <<<"$input"
  said=$(run "$a" "$b")
  status=$?
  check "x0 = $a, eps = $b is refused with a message" refused "$status" "$said"
done
# No input at all, or empty lines, is refused the same way.
said=$(printf '' | timeout 10 "$work/iteration" 2>&1)
check "no input is refused with a message" refused $? "$said"
said=$(run "" "")
check "two empty lines are refused with a message" refused $? "$said"
# A number typed with a decimal comma is told to be typed with a point; a power of ten typed as the
# text writes it, 10-6, is told how to type it instead; the two hints are not confused.
for input in "1,4 1e-6" "1.4 0,000001"; do
  read -r a b <<<"$input"
  said=$(run "$a" "$b")
  check "x0 = $a, eps = $b is answered with the hint to type a decimal point" \
    bash -c 'grep -q "decimal point" <<<"$1" && ! grep -q "1e-6 or 0.000001" <<<"$1"' _ "$said"
done
said=$(run 1.4 10-6)
check "eps = 10-6 is answered with the hint to type 1e-6 or 0.000001, not with the one on a comma" \
  bash -c 'grep -q "1e-6 or 0.000001" <<<"$1" && ! grep -q "decimal point" <<<"$1"' _ "$said"
for a in 1.3 1.5; do
  said=$(run "$a" 1e-6)
  check "x0 = $a is accepted and gives the root" grep -q "x = $root " <<<"$said"
done
# Blanks around a number do not matter, and 1e-6 may also be typed 0.000001 or 1E-06.
for input in " 1.4 |1e-6 " "1.4|0.000001" "1.4|1E-06" "+1.4|1e-6" "14e-1|1e-6"; do
  IFS='|' read -r a b <<<"$input"
  check "x0 = \"$a\", eps = \"$b\" is read as 1.4 and 1e-6" grep -q "x = $root   n = $count" <<<"$(run "$a" "$b")"
done

# The root is printed with as many decimals as eps asks for, six at least, and is within eps of the
# root; the finest accuracy accepted is 1e-15.
for eps in 1e-4 1e-9 1e-12 1e-15; do
  said=$(run 1.4 "$eps")
  status=$?
  check "eps = $eps ends with a root" ends_with_message "$status" "$said"
  printed=$(grep -oE 'x = [0-9.]+' <<<"$said" | cut -d' ' -f3)
  decimals=$(awk -v e="$eps" 'BEGIN { d = 6; p = 1e-6; while (p > e * 1.000001) { p /= 10; d++ }; print d }')
  check "eps = $eps: the root $printed has $decimals decimals" test "${#printed}" = $((decimals + 2))
  check "eps = $eps: the root $printed is within eps of the bisected root" \
    awk -v a="$printed" -v b="$bisected" -v e="$eps" 'BEGIN { d = a - b; if (d < 0) d = -d; exit !(a != "" && d <= e) }'
done
# The text says how many decimals the root gets for eps = 1e-12.
check "the text says that eps = 1e-12 gives twelve decimals" grep -q 'при eps = 1e-12 их двенадцать' <<<"$prose"

exit $fail
