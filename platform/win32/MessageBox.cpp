// SPDX-License-Identifier: GPL-3.0-or-later
// The Win32 back end's message box: the system's own.
#include "platform/Backend.h"
#include "platform/Form.h"
#include "platform/win32/Delivery.h"

namespace platform {

void RunMessageBox(MessageKind kind, const std::string& title, const std::string& text, TForm* owner)
{
    const UINT icon = kind == MessageKind::Error ? MB_ICONSTOP : MB_ICONWARNING;
    MessageBoxW(owner ? Handle(owner) : nullptr, Wide(text).c_str(), Wide(title).c_str(),
        MB_OK | icon | (owner ? 0 : MB_TASKMODAL));
}

}
