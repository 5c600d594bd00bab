// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Internal to the platform: its sources include this header, the program above it never does
// (a test checks that no header the program or the checker reaches names a Qt type).

class QLabel;
class QTabWidget;
class QWidget;

namespace platform {

// What the program tells a screen reader beyond what each Qt widget says of itself. Screen
// readers follow the keyboard focus: they speak the control that the focus comes to, with the
// groups around it that it has entered, and a window with its description when it becomes
// active. Neither Qt 6.4 nor the screen readers of its time have a way to ask for a text to be
// spoken, and a screen reader does not speak a changed name or description that Qt reports; what
// it does speak at once is a notification that is shown. So a text that appears while the
// student works elsewhere in the window (the next question, the score) is shown, for a moment,
// as a notification without any area on the screen.

// A window without a caption of its own is named for screen readers by the caption of the page
// in front in its page control, and kept so as the pages change; its title bar stays empty. The
// window's description is the text of the labels on its shown page, so that a screen reader
// speaks them with the window when it opens. A page brought to the front while the window is
// active has its labels spoken after its name.
void FollowShownPage(QTabWidget* pages);

// Called when a label's text has changed. A group box without a caption is named by its first
// label, which asks what its options answer; the window's description follows; and, while the
// window is active, the new text is spoken.
void LabelTextChanged(QLabel* label);

// The radio buttons inside container form one group: each is described by its position in it,
// such as «1 из 3».
void DescribeOptionPositions(QWidget* container);

}
