#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# tools/add-spdx-headers.sh on a scratch repository of small files of every kind: it puts the
# licence line in each file's comment syntax, after a shebang, a Python coding line or an XML
# declaration, leaves alone the files that have it, that are not sources or that git does not
# track, keeps the files' modes and contents, and changes nothing when it is run again.
source "$(dirname -- "$0")/common.sh"
need git git

script="$SOURCE_DIR/tools/add-spdx-headers.sh"
repo="$scratch/repo"
mkdir -p -- "$repo/src" "$repo/data/man"
cd -- "$repo"
printf 'int main()\n{\n}\n' >src/main.cpp
printf '#pragma once\n' >src/Unit.h
printf '#!/usr/bin/env bash\necho hello\n' >run.sh
chmod 755 run.sh
printf '#!/usr/bin/python3\n# -*- coding: utf-8 -*-\nprint("привет")\n' >tool.py
printf 'print(1)\n' >plain.py
printf 'project(x)\n' >CMakeLists.txt
printf 'set(A 1)\n' >rules.cmake
printf '<?xml version="1.0" encoding="UTF-8"?>\n<component/>\n' >data/app.xml.in
printf '#!/bin/sh\nexec true\n' >data/launcher.in
printf 'plain @VALUE@\n' >data/unknown.in
printf '.TH X 1\n.SH ИМЯ\nx \\- y\n' >data/man/x.1
printf 'all:\n\ttrue\n' >Makefile
printf '# SPDX-License-Identifier: MIT\necho kept\n' >kept.sh
printf '# Title\n' >README.md
git init -q .
git add -A
git -c user.name=test -c user.email=test@localhost commit -qm files
printf 'int untracked;\n' >src/untracked.cpp

check "--check fails before the script has run" bash -c '! bash "$1" --check . >/dev/null 2>&1' _ "$script"
check "the script runs" bash -c 'bash "$1" . >/dev/null' _ "$script"

id="SPDX-License-Identifier: GPL-3.0-or-later"
line() {
    sed -n "${2}p" -- "$1"
}
check "C++ source: first line" equals "// $id" "$(line src/main.cpp 1)"
check "C++ source: its text follows" equals "int main()" "$(line src/main.cpp 2)"
check "header: before #pragma once" equals "// $id|#pragma once" "$(line src/Unit.h 1)|$(line src/Unit.h 2)"
check "shell script: after its shebang" equals "#!/usr/bin/env bash|# $id" "$(line run.sh 1)|$(line run.sh 2)"
check "shell script: still executable" test -x run.sh
check "shell script: still parses" bash -n run.sh
check "Python script: after its shebang and coding line" equals "# $id" "$(line tool.py 3)"
check "Python script: its coding line stays second" equals "# -*- coding: utf-8 -*-" "$(line tool.py 2)"
check "Python script without a shebang: first line" equals "# $id" "$(line plain.py 1)"
check "Python scripts still compile" python3 -c 'import sys; [compile(open(f, encoding="utf-8").read(), f, "exec") for f in sys.argv[1:]]' tool.py plain.py
check "CMakeLists.txt: first line" equals "# $id" "$(line CMakeLists.txt 1)"
check "CMake module: first line" equals "# $id" "$(line rules.cmake 1)"
check "XML template: after the XML declaration" equals "<!-- $id -->" "$(line data/app.xml.in 2)"
check "XML template: still well-formed" python3 -c 'import sys, xml.dom.minidom; xml.dom.minidom.parse(sys.argv[1])' data/app.xml.in
check "script template: after its shebang" equals "# $id" "$(line data/launcher.in 2)"
check "template of an unknown kind: left alone" equals "plain @VALUE@" "$(cat data/unknown.in)"
check "manual page: a roff comment" equals ".\\\" $id" "$(line data/man/x.1 1)"
check "Makefile: first line" equals "# $id" "$(line Makefile 1)"
check "a file that names its licence already: left alone" equals "# SPDX-License-Identifier: MIT" "$(line kept.sh 1)"
check "a file that is no source: left alone" equals "# Title" "$(cat README.md)"
check "an untracked file: left alone" equals "int untracked;" "$(cat src/untracked.cpp)"
check "every changed file gained exactly one line" \
    equals "11" "$(git diff --numstat | awk '$1 == 1 && $2 == 0' | wc -l)"
check "nothing was left beside the files" equals "?? src/untracked.cpp" "$(git status --porcelain --untracked-files=all | grep '^??')"

git add -u
check "a second run changes nothing" bash -c 'bash "$1" . >/dev/null && git diff --quiet' _ "$script"
check "--check passes after the script has run" bash -c 'bash "$1" --check . >/dev/null' _ "$script"

finish
