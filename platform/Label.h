// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Control.h"

namespace platform {

// A text label. With AutoSize on (the default) it takes the size of its text; with AutoSize off
// it keeps its bounds, and WordWrap breaks its text into lines within them. The text is shown
// as plain text, from the top left.
class TLabel : public TControl {
public:
    TLabel();
    const char* ClassName() const override { return "TLabel"; }

    const std::string& Caption() const { return m_caption; }
    void SetCaption(std::string caption);
    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool autoSize);
    bool WordWrap() const;
    void SetWordWrap(bool wordWrap);

    // Whether the label shows its whole caption: laid out in its own font, within its own bounds
    // and wrapped as it wraps, every line of the caption stands inside the label.
    bool CaptionFits() const;
    // How many characters (Unicode code points) from the start of the caption the label shows
    // whole; a line cut off at the bottom does not count.
    std::size_t ShownCharacters() const;

    void SetProperty(const std::string& name, const DefinitionValue& value) override;
    void Loaded() override;

private:
    void AdjustSize();
    std::string m_caption;
    bool m_autoSize = true;
    // The name of the control this label names (its FocusControl), joined to it once the whole
    // form is built; empty for none.
    std::string m_focusControl;
};

}
