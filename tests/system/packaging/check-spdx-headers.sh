#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every source file of the repository names its licence in an SPDX-License-Identifier line, as
# tools/add-spdx-headers.sh writes it; the files that lack it are listed.
source "$(dirname -- "$0")/common.sh"

missing=$(bash "$SOURCE_DIR/tools/add-spdx-headers.sh" --check "$SOURCE_DIR" 2>/dev/null) && status=0 || status=$?
check "every source file names its licence (run tools/add-spdx-headers.sh)" equals "" "$missing"
check "the check itself succeeds" equals 0 "$status"

finish
