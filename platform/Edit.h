// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Control.h"

#include <cstddef>
#include <string>

namespace platform {

// A one-line text field. Its text is UTF-8; MaxLength, when not 0, is the most characters it
// takes from the keyboard or a paste, counted as UTF-16 units (which are the characters of every
// alphabet a name is written in). Enter is left to the form, which presses its default button.
// A screen reader names the field by the label whose FocusControl it is.
class TEdit : public TControl {
public:
    TEdit();
    const char* ClassName() const override { return "TEdit"; }

    std::string Text() const;
    void SetText(const std::string& text);
    std::size_t MaxLength() const { return m_maxLength; }
    void SetMaxLength(std::size_t length);
    // Selects the whole text, as a field does when the focus comes to it from the keyboard.
    void SelectAll();

    void SetProperty(const std::string& name, const DefinitionValue& value) override;

private:
    std::size_t m_maxLength = 0;
};

}
