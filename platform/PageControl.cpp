// SPDX-License-Identifier: GPL-3.0-or-later
// The part of a page control and its pages that needs no window toolkit; the back ends define the rest.
#include "platform/PageControl.h"

#include "platform/Definition.h"
#include "platform/Dispatch.h"
#include "platform/PropertyTable.h"

namespace platform {

TPageControl* TTabSheet::PageControl() const
{
    return dynamic_cast<TPageControl*>(Parent());
}

void TTabSheet::SetProperty(const std::string& name, const DefinitionValue& value)
{
    static const PropertySetter<TTabSheet> properties[] = {
        { "Caption", [](TTabSheet& c, const DefinitionValue& v) { c.SetCaption(v.AsString()); } },
    };
    if (!ApplyProperty(properties, *this, name, value))
        TControl::SetProperty(name, value);
}

TTabSheet* TPageControl::Pages(int index) const
{
    for (TControl* child : Controls()) {
        auto* page = static_cast<TTabSheet*>(child);
        if (page->PageIndex() == index)
            return page;
    }
    return nullptr;
}

TTabSheet* TPageControl::ActivePage() const
{
    return Pages(PageIndex());
}

void TPageControl::SetProperty(const std::string& name, const DefinitionValue& value)
{
    static const PropertySetter<TPageControl> properties[] = {
        { "ActivePage", [](TPageControl& c, const DefinitionValue& v) { c.m_activePageName = v.AsIdentifier(); } },
    };
    if (!ApplyProperty(properties, *this, name, value))
        TControl::SetProperty(name, value);
}

void TPageControl::SetEvent(const std::string& name, std::function<void()> handler)
{
    if (name == "OnChange")
        OnChange = std::move(handler);
    else
        TControl::SetEvent(name, std::move(handler));
}

void TPageControl::Changed()
{
    if (OnChange)
        Dispatch(OnChange);
}

void TPageControl::SelectActivePage()
{
    if (m_activePageName.empty())
        return;
    for (TControl* child : Controls()) {
        if (child->Name() == m_activePageName) {
            SetPageIndex(static_cast<TTabSheet*>(child)->PageIndex());
            return;
        }
    }
    throw Exception("The page control " + Name() + " has no page " + m_activePageName);
}

}
