// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FormBuilder.h"
#include "platform/Backend.h"

#include "platform/Button.h"
#include "platform/ComboBox.h"
#include "platform/Definition.h"
#include "platform/Edit.h"
#include "platform/Form.h"
#include "platform/GroupBox.h"
#include "platform/Image.h"
#include "platform/Label.h"
#include "platform/Memo.h"
#include "platform/PageControl.h"
#include "platform/RadioButton.h"


#include <algorithm>
#include <string_view>

namespace platform {

// Builds one form from its definition: the form's own properties, then every child object as a
// control of its class, in the order of the definition, with event properties bound through the
// form's table of handlers.
class FormBuilder {
public:
    FormBuilder(TForm& form, const TForm::Handlers& handlers)
        : m_form(form)
        , m_handlers(handlers)
    {
    }
    void Build(const std::string& text, const std::string& file);

private:
    void BuildChildren(TControl* parent, const DefinitionObject& object);
    void ApplyProperties(TControl* control, const DefinitionObject& object);

    TForm& m_form;
    const TForm::Handlers& m_handlers;
};

namespace {

template<class T>
std::unique_ptr<TControl> NewControl()
{
    return std::make_unique<T>();
}

// The classes that a definition can name for a control, one row each.
const struct {
    std::string_view className;
    std::unique_ptr<TControl> (*create)();
} controlClasses[] = {
    { "TButton", &NewControl<TButton> },
    { "TRadioButton", &NewControl<TRadioButton> },
    { "TLabel", &NewControl<TLabel> },
    { "TGroupBox", &NewControl<TGroupBox> },
    { "TPageControl", &NewControl<TPageControl> },
    { "TTabSheet", &NewControl<TTabSheet> },
    { "TMemo", &NewControl<TMemo> },
    { "TImage", &NewControl<TImage> },
    { "TEdit", &NewControl<TEdit> },
    { "TComboBox", &NewControl<TComboBox> },
};

}

std::unique_ptr<TControl> CreateControl(const std::string& className)
{
    for (const auto& entry : controlClasses) {
        if (entry.className == className)
            return entry.create();
    }
    return nullptr;
}

void FormBuilder::ApplyProperties(TControl* control, const DefinitionObject& object)
{
    for (const DefinitionProperty& property : object.properties) {
        try {
            if (property.name.starts_with("On")) {
                const std::string& handlerName = property.value.AsIdentifier();
                auto found = std::find_if(m_handlers.begin(), m_handlers.end(),
                    [&](const auto& entry) { return entry.first == handlerName; });
                if (found == m_handlers.end())
                    property.value.Fail(m_form.m_className + " has no handler " + handlerName);
                control->SetEvent(property.name, found->second);
            } else {
                control->SetProperty(property.name, property.value);
            }
        } catch (const EDefinitionError&) {
            throw;
        } catch (const Exception& error) {
            throw EDefinitionError(property.value.file, property.value.line, error.Message());
        }
    }
}

namespace {

// A control that is not yet placed in its parent. Until then no widget tree owns its widget, so
// if the build fails first, the widget goes with the control.
class UnplacedControl {
public:
    explicit UnplacedControl(std::unique_ptr<TControl> control)
        : m_control(std::move(control))
    {
    }
    ~UnplacedControl()
    {
        if (m_control)
            DeleteWidget(m_control.get());
    }
    UnplacedControl(const UnplacedControl&) = delete;
    UnplacedControl& operator=(const UnplacedControl&) = delete;

    TControl* Get() const { return m_control.get(); }
    // The control is placed: its widget belongs to the parent's widget from now on.
    std::unique_ptr<TControl> Placed() { return std::move(m_control); }

private:
    std::unique_ptr<TControl> m_control;
};

}

void FormBuilder::BuildChildren(TControl* parent, const DefinitionObject& object)
{
    for (const DefinitionObject& childObject : object.children) {
        std::unique_ptr<TControl> created = CreateControl(childObject.className);
        if (!created)
            throw EDefinitionError(childObject.file, childObject.line, "unknown class " + childObject.className);
        UnplacedControl child(std::move(created));
        if (m_form.FindComponent(childObject.name) || childObject.name == m_form.Name())
            throw EDefinitionError(childObject.file, childObject.line, "the name " + childObject.name + " is used twice");
        child.Get()->SetName(childObject.name);
        TControl* control = child.Get();
        // Room for the record first, so that nothing can fail once the control is placed.
        m_form.m_components.reserve(m_form.m_components.size() + 1);
        try {
            parent->InsertControl(control);
        } catch (const Exception& error) {
            throw EDefinitionError(childObject.file, childObject.line, error.Message());
        }
        m_form.m_components.push_back(child.Placed());
        ApplyProperties(control, childObject);
        BuildChildren(control, childObject);
    }
}

void FormBuilder::Build(const std::string& text, const std::string& file)
{
    DefinitionObject top = ParseDefinition(text, file);
    if (top.className != m_form.m_className)
        throw EDefinitionError(file, top.line, "the definition is of " + top.className + ", not of " + m_form.m_className);
    m_form.m_definitionFile = file;
    m_form.SetName(top.name);
    ApplyProperties(&m_form, top);
    m_form.ApplyWindowFlags();
    BuildChildren(&m_form, top);
    m_form.ApplyFont();
    try {
        m_form.Loaded();
    } catch (const EDefinitionError&) {
        throw;
    } catch (const Exception& error) {
        throw EDefinitionError(file, top.line, error.Message());
    }
}

void TForm::ApplyDefinition(const std::string& text, const std::string& file, const Handlers& handlers)
{
    FormBuilder(*this, handlers).Build(text, file);
}

void TForm::LoadDefinition(const std::string& resource, const Handlers& handlers)
{
    std::string file = resource.substr(resource.find_last_of("/:") + 1);
    ApplyDefinition(ReadResource(resource, file, 0), file, handlers);
}


}
