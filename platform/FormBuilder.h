// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Control.h"

#include <memory>
#include <string>

namespace platform {

// The builder of forms from their definitions lives in FormBuilder.cpp, the one source of the
// platform that knows every control class: it defines TForm::ApplyDefinition and
// TForm::LoadDefinition, so that the form itself needs none of the control classes.

// A new control of the class that a definition names, or none for a class that no definition
// may name.
std::unique_ptr<TControl> CreateControl(const std::string& className);

}
