// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Control.h"

namespace platform {

// A group box: a frame with an optional caption that groups the controls inside it.
class TGroupBox : public TControl {
public:
    TGroupBox();
    const char* ClassName() const override { return "TGroupBox"; }

    std::string Caption() const;
    void SetCaption(const std::string& caption);

    void SetProperty(const std::string& name, const DefinitionValue& value) override;
};

}
