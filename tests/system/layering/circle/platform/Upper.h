// SPDX-License-Identifier: GPL-3.0-or-later
// A header of a made-up layer that stands on Lower.h, for the include-graph check.
#pragma once
#include "platform/Lower.h"
#include "src/Unit1.h"
