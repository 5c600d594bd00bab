# SPDX-License-Identifier: GPL-3.0-or-later
# Helpers shared by the tests that take Pascal code out of the theory text, compile it with Free
# Pascal in its Turbo Pascal mode and run it. Sourced, not run; the caller sets "work" to a
# temporary folder of its own.

fail=0
check() { # check DESCRIPTION COMMAND...
  if "${@:2}"; then echo "ok: $1"; else echo "FAIL: $1"; fail=1; fi
}
die() { echo "FAIL: $*"; exit 1; }

require_fpc() {
  command -v fpc >/dev/null || die "fpc is not installed (tools/install-deps.sh installs fp-compiler)"
}

# cut_listing THEORY NAME OUT: writes to OUT the program NAME exactly as the text prints it, from
# its line "program NAME;" to the first line "end." after it, and prints that first line's number.
# A listing stands right after the sentence that announces it, which ends with a colon.
cut_listing() {
  local theory=$1 name=$2 out=$3 first
  first=$(grep -n "^ *program $name; *\$" "$theory" | head -n 1 | cut -d: -f1)
  [[ -n $first ]] || die "the text holds no program $name"
  ((first > 1)) && sed -n "$((first - 1))p" "$theory" | grep -q ':$' ||
    die "the program $name does not follow a sentence that announces it with a colon"
  awk -v from="$first" 'NR >= from { print } NR >= from && /^ *end\. *$/ { exit }' "$theory" >"$out"
  tail -n 1 "$out" | grep -q '^ *end\. *$' || die "the listing of $name does not end with \"end.\""
  echo "$first"
}

# check_listing_characters LISTING: the code is ASCII; the comments are Russian in characters of
# Windows-1251, which is what the listing is converted to before it is compiled: NAME.txt becomes
# NAME.pas beside it.
check_listing_characters() {
  check "the code outside comments is ASCII" \
    perl -0777 -ne 's/\{[^}]*\}//g; s/\(\*.*?\*\)//gs; exit(/[^\x00-\x7f]/ ? 1 : 0)' "$1"
  check "the comments hold Russian text" grep -q $'\xd0' "$1"
  check "every character converts to Windows-1251" sh -c "iconv -f UTF-8 -t CP1251 '$1' >'${1%.txt}.pas'"
}

# compile SOURCE.pas: compiles with fpc -Mtp into the folder of SOURCE; a warning is a failure
# when the second argument is "strict".
compile() {
  local source=$1 log=${1%.pas}.log
  if ! fpc -Mtp -vw -FE"$(dirname "$source")" "$source" >"$log" 2>&1; then
    cat "$log"
    die "$(basename "$source") does not compile with fpc -Mtp"
  fi
  if [[ ${2:-} == strict ]] && grep -qi 'warning' "$log"; then
    cat "$log"
    echo "FAIL: the compiler warns on $(basename "$source")"
    fail=1
  fi
}

# paragraph_after THEORY LINE: the paragraph that follows line LINE (after any empty lines), joined
# into one line with single blanks.
paragraph_after() {
  awk -v from="$2" 'NR > from { if (NF) { seen = 1; print } else if (seen) exit }' "$1" | tr '\n' ' ' | tr -s ' '
}

# comma NUMBER: the number as the text writes it, with a decimal comma.
comma() { printf '%s' "${1/./,}"; }

# check_other_modes SOURCE.pas: the program compiles without a warning in Free Pascal's other
# modes too (its own, Object Pascal, Delphi, Delphi with Unicode strings, Mac Pascal), each into a
# folder of its own beside SOURCE.
check_other_modes() {
  local source=$1 mode folder
  for mode in fpc objfpc delphi delphiunicode macpas; do
    folder=$(dirname "$source")/mode-$mode
    mkdir -p "$folder"
    check "$(basename "$source") compiles with fpc -M$mode without a warning" \
      sh -c 'fpc -M"$1" -vw -FE"$2" "$3" >"$2/log" 2>&1 && ! grep -qi warning "$2/log"' _ "$mode" "$folder" "$source"
  done
}
