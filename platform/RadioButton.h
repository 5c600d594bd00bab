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
    void SetChecked(bool checked);

    void SetProperty(const std::string& name, const DefinitionValue& value) override;

private:
    std::string m_caption;
};

}
