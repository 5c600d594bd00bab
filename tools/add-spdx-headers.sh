#!/usr/bin/env bash
# Gives every source file of the repository a line that names its licence,
# "SPDX-License-Identifier: GPL-3.0-or-later", in the file's own comment syntax: C++ sources and
# headers, shell and Python scripts, CMake files, the Makefile, manual pages and the templates
# (*.in) whose kind is known. The line goes first, or after a shebang line (and a Python coding
# line), or after an XML declaration. A file that already names its licence in its first lines
# is left as it is, so the script can be run again at any time and changes nothing the second
# time.
#
# Usage: tools/add-spdx-headers.sh [--check] [FOLDER]
#   FOLDER   the repository (default: the one this script lies in); its files are those that git
#            tracks, or every file outside build folders where it is not a git checkout
#   --check  change nothing; list the files that lack the line and fail if there are any
set -euo pipefail

identifier="SPDX-License-Identifier: GPL-3.0-or-later"
check_only=false
if [[ "${1:-}" == "--check" ]]; then
    check_only=true
    shift
fi
folder=${1:-"$(dirname -- "$0")/.."}
cd -- "$folder"

# The comment line for a file, by its name; nothing for a file that takes none.
comment_for() {
    local name=${1##*/}
    case $name in
        *.cpp | *.h) echo "// $identifier" ;;
        *.sh | *.py | *.cmake | CMakeLists.txt | Makefile) echo "# $identifier" ;;
        *.[1-9]) echo ".\\\" $identifier" ;;
        *.xml.in | *.html.in | *.svg.in) echo "<!-- $identifier -->" ;;
        *.desktop.in | *.txt.in | *.cmake.in) echo "# $identifier" ;;
        *.in)
            # A template of a script is a script.
            if head -n 1 -- "$1" | grep -q '^#!'; then
                echo "# $identifier"
            fi
            ;;
    esac
}

# The number of leading lines that must stay in front: a shebang, a Python coding line after it,
# an XML declaration.
lines_to_keep() {
    local file=$1 first second
    first=$(head -n 1 -- "$file")
    second=$(sed -n 2p -- "$file")
    if [[ "$first" == '#!'* ]]; then
        if [[ "$file" == *.py && "$second" =~ ^[[:space:]]*#.*coding[:=] ]]; then
            echo 2
        else
            echo 1
        fi
    elif [[ "$first" == '<?xml'* ]]; then
        echo 1
    else
        echo 0
    fi
}

has_identifier() {
    head -n 5 -- "$1" | grep -q "SPDX-License-Identifier:"
}

files() {
    if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        git ls-files -z
    else
        find . -type d \( -name .git -o -name 'build' -o -name 'build-*' \) -prune -o -type f -printf '%P\0'
    fi
}

lacking=0
changed=0
while IFS= read -r -d '' file; do
    [[ -f "$file" && ! -L "$file" ]] || continue
    comment=$(comment_for "$file")
    [[ -n "$comment" ]] || continue
    has_identifier "$file" && continue
    if $check_only; then
        echo "$file"
        lacking=$((lacking + 1))
        continue
    fi
    keep=$(lines_to_keep "$file")
    # The new text is written beside the file and moved over it, keeping the file's mode.
    temporary=$(mktemp -- "$file.spdx.XXXXXX")
    {
        head -n "$keep" -- "$file"
        printf '%s\n' "$comment"
        tail -n +"$((keep + 1))" -- "$file"
    } >"$temporary"
    chmod --reference="$file" -- "$temporary"
    mv -- "$temporary" "$file"
    echo "added the licence line to $file"
    changed=$((changed + 1))
done < <(files)

if $check_only; then
    if ((lacking > 0)); then
        echo "$lacking source files lack the line '$identifier'; tools/add-spdx-headers.sh adds it" >&2
        exit 1
    fi
    exit 0
fi
echo "$changed files changed"
