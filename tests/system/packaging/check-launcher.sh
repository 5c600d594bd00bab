#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks the installed launcher with a stand-in for the program beside it, which notes the
# folder it was started in and its arguments: the launcher makes the user's folder, copies the
# sample question file there only while there is none, starts the program there with the
# arguments it was given, and still starts it when the folder cannot be made.
source "$(dirname -- "$0")/common.sh"

root="$scratch/root"
install_build "$root"
bin="$root/usr/$BINDIR"
sample="$root/usr/$DATADIR/pascal-loops/Zyx_vopr.txt"
launcher="$bin/pascal-loops-launcher"
[[ -x "$launcher" ]] || die "the launcher $launcher was not installed"

notes="$scratch/notes"
cat >"$bin/pascal-loops" <<'STAND_IN'
#!/bin/sh
# The stand-in for the program: it notes its folder and its arguments, one a line.
{ pwd; for argument in "$@"; do printf '%s\n' "$argument"; done; } >"$PASCAL_LOOPS_TEST_NOTES"
STAND_IN
chmod +x "$bin/pascal-loops"

# run HOME ARGUMENTS...: runs the launcher from the scratch folder, with only HOME (empty for
# none) and the notes file in its environment beside PATH, keeping its error output.
run() {
    local home=$1
    shift
    rm -f -- "$notes"
    (cd -- "$scratch" &&
        env -i PATH="$PATH" PASCAL_LOOPS_TEST_NOTES="$notes" ${home:+HOME="$home"} \
            "${extra_environment[@]}" "$launcher" "$@") 2>"$scratch/errors"
}
extra_environment=()

# The first start: the folder is made, the sample is copied, the program starts there.
home="$scratch/home"
mkdir -p -- "$home"
run "$home" "first argument" "-second" "" && status=0 || status=$?
check "the launcher succeeds on the first start" equals 0 "$status"
check "the launcher makes ~/Pascal-loops" test -d "$home/Pascal-loops"
check "the launcher copies the sample question file byte for byte" \
    cmp -s "$sample" "$home/Pascal-loops/Zyx_vopr.txt"
check "the copy belongs to the user and can be changed" test -w "$home/Pascal-loops/Zyx_vopr.txt"
check "the program starts in ~/Pascal-loops" equals "$home/Pascal-loops" "$(head -n 1 "$notes" 2>/dev/null)"
printf '%s\n' "$home/Pascal-loops" "first argument" "-second" "" >"$scratch/expected-notes"
check "the program gets the launcher's arguments unchanged, the empty one too" \
    cmp -s "$scratch/expected-notes" "$notes"
check "the first start says nothing" equals "" "$(cat "$scratch/errors")"

# A question file of the teacher's own stays as it is.
printf '?Teacher question\r\n+yes\r\n-no\r\n-maybe\r\n' >"$home/Pascal-loops/Zyx_vopr.txt"
cp -- "$home/Pascal-loops/Zyx_vopr.txt" "$scratch/teacher.txt"
run "$home" && status=0 || status=$?
check "the launcher succeeds on a later start" equals 0 "$status"
check "the launcher leaves the teacher's question file alone" \
    cmp -s "$scratch/teacher.txt" "$home/Pascal-loops/Zyx_vopr.txt"

# A dangling symbolic link in the file's place is not written through.
rm -- "$home/Pascal-loops/Zyx_vopr.txt"
ln -s -- "$scratch/elsewhere.txt" "$home/Pascal-loops/Zyx_vopr.txt"
run "$home" && status=0 || status=$?
check "the launcher starts the program beside a dangling link" equals 0 "$status"
check "the launcher does not write through a dangling link" test ! -e "$scratch/elsewhere.txt"
rm -- "$home/Pascal-loops/Zyx_vopr.txt"

# PASCAL_LOOPS_DIR names another folder, which may have any characters in its name.
odd="$scratch/Мой класс/-7 \$HOME 'quoted' \"double\""
extra_environment=(PASCAL_LOOPS_DIR="$odd")
run "$home" && status=0 || status=$?
extra_environment=()
check "the launcher succeeds with PASCAL_LOOPS_DIR" equals 0 "$status"
check "the launcher makes the folder that PASCAL_LOOPS_DIR names" test -d "$odd"
check "the sample goes into the folder that PASCAL_LOOPS_DIR names" cmp -s "$sample" "$odd/Zyx_vopr.txt"
check "the program starts in the folder that PASCAL_LOOPS_DIR names" equals "$odd" "$(head -n 1 "$notes" 2>/dev/null)"
check "PASCAL_LOOPS_DIR leaves ~/Pascal-loops alone" test ! -e "$home/Pascal-loops/Zyx_vopr.txt"

# A folder that cannot be made: the program still starts, in the folder it was started from.
printf 'a file, not a folder\n' >"$scratch/not-a-folder"
extra_environment=(PASCAL_LOOPS_DIR="$scratch/not-a-folder/questions")
run "$home" && status=0 || status=$?
extra_environment=()
check "the launcher still starts the program when the folder cannot be made" equals 0 "$status"
check "the program then starts in the folder it was started from" equals "$scratch" "$(head -n 1 "$notes" 2>/dev/null)"
check "the launcher says why" grep -q "cannot use the folder" "$scratch/errors"

# Without HOME there is no folder to choose: the launcher says so and starts nothing.
run "" && status=0 || status=$?
check "the launcher fails without HOME" test "$status" -ne 0
check "the launcher starts nothing without HOME" test ! -e "$notes"
check "the launcher says that HOME is not set" grep -q "HOME is not set" "$scratch/errors"

# Without the sample file the program still starts, and no empty question file is made.
mv -- "$sample" "$scratch/sample.txt"
home2="$scratch/home2"
mkdir -p -- "$home2"
run "$home2" && status=0 || status=$?
mv -- "$scratch/sample.txt" "$sample"
check "the launcher starts the program without the sample file" equals 0 "$status"
check "the launcher makes no question file without the sample" test ! -e "$home2/Pascal-loops/Zyx_vopr.txt"

# Started through a symbolic link elsewhere, the launcher still finds the program and the sample.
mkdir -p -- "$scratch/links"
ln -s -- "$launcher" "$scratch/links/pascal-loops-launcher"
home3="$scratch/home 3"
mkdir -p -- "$home3"
rm -f -- "$notes"
(cd -- "$scratch" && env -i PATH="$PATH" HOME="$home3" PASCAL_LOOPS_TEST_NOTES="$notes" \
    "$scratch/links/pascal-loops-launcher") 2>"$scratch/errors" && status=0 || status=$?
check "the launcher works through a symbolic link" equals 0 "$status"
check "through a link the sample is copied" cmp -s "$sample" "$home3/Pascal-loops/Zyx_vopr.txt"
check "through a link the program starts in the folder" equals "$home3/Pascal-loops" "$(head -n 1 "$notes" 2>/dev/null)"

finish
