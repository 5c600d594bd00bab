// SPDX-License-Identifier: GPL-3.0-or-later
// A header of a made-up layer that includes the one above it, for the include-graph check.
#pragma once
#include "platform/Upper.h"
