// SPDX-License-Identifier: GPL-3.0-or-later
// A made-up source of the program that reaches Qt only through the platform: nothing to name.
void Clean(platform::TButton* button)
{
    button->OnClick = [] { Reconnect(); };
}
