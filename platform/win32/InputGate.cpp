// SPDX-License-Identifier: GPL-3.0-or-later
// The Win32 back end's gate of input, which the system keeps itself.
#include "platform/WindowList.h"

namespace platform {

void TWindowList::InstallInputGate()
{
    // Windows keeps input away from a disabled window itself: a form disabled behind a modal
    // window is a disabled window of the system (TForm::SetEnabled).
}

}
