# SPDX-License-Identifier: GPL-3.0-or-later
# The rest of the Windows build, after the program: the tests that run under Wine.
include(CTest)
