// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Button.h"

#include "platform/Form.h"
#include "platform/win32/Delivery.h"

namespace platform {

namespace {

class ButtonWidget : public NativeWidget {
public:
    explicit ButtonWidget(TButton* owner)
        : NativeWidget(owner)
        , m_button(owner)
    {
        CreateStandard(L"BUTTON", BS_PUSHBUTTON | WS_TABSTOP);
    }

protected:
    void Command(WORD code) override
    {
        // A window disabled behind a modal one takes no clicks, also not the "Press" action of
        // an assistive technology, which reaches the button without the input of a user.
        if (code != BN_CLICKED)
            return;
        TForm* form = m_button->Form();
        if (form && !form->Enabled())
            return;
        m_button->Clicked();
    }

private:
    TButton* m_button;
};

}

TButton::TButton()
    : TControl(new ButtonWidget(this))
{
}

std::string TButton::Caption() const
{
    return Widget()->Text();
}

void TButton::SetCaption(const std::string& caption)
{
    Widget()->SetText(caption);
}

void TButton::SetDefault(bool isDefault)
{
    m_default = isDefault;
    // The default button is drawn with its heavier frame; Enter is handled by the form.
    Widget()->Send(BM_SETSTYLE, isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
}

void TButton::Click()
{
    if (Enabled())
        SendMessageW(Handle(this), BM_CLICK, 0, 0);
}

}
