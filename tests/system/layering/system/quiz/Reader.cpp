// SPDX-License-Identifier: GPL-3.0-or-later
// A made-up source of the test's library that reads a file with POSIX calls and reaches into a back end.
#include "../platform/qt/QtAccess.h"
#include "platform/posix/Descriptor.h"

#include <unistd.h>
