// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Control.h"

namespace platform {

// A radio button. The radio buttons of one parent exclude each other: checking one unchecks the
// rest. As on the classic desktop, the checked button of a group is its tab stop.
class TRadioButton : public TControl {
public:
    TRadioButton();
    const char* ClassName() const override { return "TRadioButton"; }

    const std::string& Caption() const { return m_caption; }
    void SetCaption(std::string caption);
    bool Checked() const;
    // Checking a button unchecks the others of its parent; unchecking the checked one leaves
    // none of them checked.
    void SetChecked(bool checked);

    // Whether the button shows its whole caption on its one line beside the indicator, in its
    // own font and within its own width.
    bool CaptionFits() const;
    // How many characters (Unicode code points) from the start of the caption the button shows;
    // what runs past its right edge is cut off.
    std::size_t ShownCharacters() const;

    void SetProperty(const std::string& name, const DefinitionValue& value) override;

private:
    std::string m_caption;
};

}
