// SPDX-License-Identifier: GPL-3.0-or-later
// A made-up neutral source of the platform that includes a toolkit's and a system's headers.
#include <QWidget>
#include <jpeglib.h>
#include <sys/stat.h>
