#pragma once

class QLabel;
class QTabWidget;
class QWidget;

namespace platform {

// What the program tells a screen reader beyond what each Qt widget says of itself. Screen
// readers follow the object with the keyboard focus: they speak it when the focus comes to it,
// and they speak a change of its name or description while it keeps the focus, and a change of
// the active window's name. Qt 6.4 has no event that asks for a text to be spoken, so a text that
// appears elsewhere while the student works (the next question, the score) is spoken by giving
// it, for the moment, as the description of the control that has the focus.

// A window without a caption of its own is named for screen readers by the caption of the page
// in front in its page control, and kept so as the pages change; its title bar stays empty. The
// window's description is the text of the labels on its shown page, so that a screen reader
// speaks them with the window when it opens. A page brought to the front while the window is
// active has its labels spoken.
void FollowShownPage(QTabWidget* pages);

// Called when a label's text has changed. A group box without a caption is named by its first
// label, which asks what its options answer; the window's description follows; and, while the
// window is active, the new text is spoken.
void LabelTextChanged(QLabel* label);

// The radio buttons inside container form one group: each is described by its position in it,
// such as «1 из 3».
void DescribeOptionPositions(QWidget* container);

}
