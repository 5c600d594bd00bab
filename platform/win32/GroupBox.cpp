// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/GroupBox.h"

#include "platform/win32/Delivery.h"

namespace platform {

namespace {

// A group box that holds its controls as child windows: the Tab key goes into it, and the
// notifications of its controls come back to them through it.
class GroupBoxWidget : public NativeWidget {
public:
    explicit GroupBoxWidget(TGroupBox* owner)
        : NativeWidget(owner)
    {
        CreateStandard(L"BUTTON", BS_GROUPBOX | WS_CLIPCHILDREN, WS_EX_CONTROLPARENT);
    }

protected:
    bool Receive(UINT message, WPARAM, LPARAM, LRESULT& result) override
    {
        // The group box is a container here, not a window that lets the clicks through to the
        // windows under it: its own controls are its children.
        if (message == WM_NCHITTEST) {
            result = HTCLIENT;
            return true;
        }
        return false;
    }
};

}

TGroupBox::TGroupBox()
    : TControl(new GroupBoxWidget(this))
{
}

std::string TGroupBox::Caption() const
{
    return Widget()->Text();
}

void TGroupBox::SetCaption(const std::string& caption)
{
    Widget()->SetText(caption);
}

}
