#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Russian words of the course texts and of the sample question file, checked with hunspell's
# Russian dictionary. Latin words (formulas, the Pascal listing) are not Russian and are skipped.
# The few words the dictionary does not know are listed below with the reason they stay.
#
# Usage: check-spelling.sh SOURCE_DIR
set -u
export LC_ALL=C
source_dir=$1
dictionary=/usr/share/hunspell/ru_RU
command -v hunspell >/dev/null || { echo "FAIL: hunspell is not installed (tools/install-deps.sh installs it)"; exit 1; }
[[ -f $dictionary.dic ]] || { echo "FAIL: no Russian dictionary at $dictionary (package hunspell-ru)"; exit 1; }

# Abbreviations "т. е." and "и т. д.", the item letter "б)", the heading "Метод простой итерции" as
# the window shows it, and a surname. The list of literature adds the authors' surnames, their
# initials and "М." for Moscow, the city of both publishers.
known=(т е д б итерции Рыбакова Демидович Марон Йенсен Вирт Б П Н М)

texts() {
  cat "$source_dir/resources/theory.txt" "$source_dir/resources/practice.txt"
  iconv -f CP1251 -t UTF-8 "$source_dir/sample/Zyx_vopr.txt"
}
unknown=$(texts | hunspell -d "$dictionary" -i UTF-8 -l | grep $'[\xd0\xd1]' | sort -u)
fail=0
while read -r word; do
  [[ -z $word ]] && continue
  for allowed in "${known[@]}"; do [[ $word == "$allowed" ]] && continue 2; done
  echo "FAIL: unknown word: $word"
  fail=1
done <<<"$unknown"
((fail)) || echo "ok: every Russian word is in the dictionary or in the list of known words"
exit $fail
