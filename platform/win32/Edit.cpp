// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Edit.h"

#include "platform/win32/Delivery.h"

#include <algorithm>

namespace platform {

namespace {

class EditWidget : public NativeWidget {
public:
    explicit EditWidget(TEdit* owner)
        : NativeWidget(owner)
    {
        CreateStandard(L"EDIT", ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE);
    }
};

}

TEdit::TEdit()
    : TControl(new EditWidget(this))
{
}

std::string TEdit::Text() const
{
    return Widget()->Text();
}

void TEdit::SetText(const std::string& text)
{
    Widget()->SetText(text);
}

void TEdit::SetMaxLength(std::size_t length)
{
    m_maxLength = length;
    // The edit control counts UTF-16 units, which are the characters themselves for every letter
    // of the alphabets a name is written in; 0 means no limit of the definition's own.
    const std::size_t units = length == 0 ? 32767 : std::min<std::size_t>(length, 32767);
    Widget()->Send(EM_SETLIMITTEXT, units, 0);
}

void TEdit::SelectAll()
{
    Widget()->Send(EM_SETSEL, 0, -1);
}

}
