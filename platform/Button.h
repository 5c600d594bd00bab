// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Control.h"

namespace platform {

// A push button. The default button of a window is pressed by Enter wherever the focus is,
// unless the focus is on another button or a control that takes Enter itself.
class TButton : public TControl {
public:
    TButton();
    const char* ClassName() const override { return "TButton"; }

    std::string Caption() const;
    void SetCaption(const std::string& caption);
    bool Default() const { return m_default; }
    void SetDefault(bool isDefault);
    // The cancel button of a window is pressed by Escape wherever the focus is.
    bool Cancel() const { return m_cancel; }
    void SetCancel(bool isCancel) { m_cancel = isCancel; }

    std::function<void()> OnClick;
    // Presses the button as a click does: the click handler runs if the button is enabled.
    void Click();
    // Raises OnClick inside the dispatch, so that whatever it throws reaches the error box. The
    // back ends call it, and only it, when their button has been pressed and its window takes input.
    void Clicked();

    void SetProperty(const std::string& name, const DefinitionValue& value) override;
    void SetEvent(const std::string& name, std::function<void()> handler) override;

private:
    bool m_default = false;
    bool m_cancel = false;
};

}
