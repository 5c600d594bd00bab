// SPDX-License-Identifier: GPL-3.0-or-later
// A made-up source of the program that calls the Windows API itself.
#include "platform/Form.h"

#include <string>
#include <windows.h>
