// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A made-up contract of two jobs, which the made-up Win32 back end breaks three ways.
//
// job Widget.cpp: TWidget::TWidget TWidget::Paint
// job EventLoop.cpp: RunEventLoop

void RunEventLoop();
void Forgotten();
