// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/PageControl.h"
#include "platform/PropertyTable.h"

#include "platform/Accessibility.h"
#include "platform/Definition.h"
#include "platform/Memo.h"

#include <QTabWidget>

namespace platform {

TTabSheet::TTabSheet()
    : TControl(new QWidget)
{
}

TPageControl* TTabSheet::PageControl() const
{
    return dynamic_cast<TPageControl*>(Parent());
}

int TTabSheet::PageIndex() const
{
    TPageControl* pages = PageControl();
    return pages ? static_cast<QTabWidget*>(pages->Widget())->indexOf(Widget()) : -1;
}

void TTabSheet::SetCaption(const std::string& caption)
{
    m_caption = caption;
    if (TPageControl* pages = PageControl())
        static_cast<QTabWidget*>(pages->Widget())->setTabText(PageIndex(), QString::fromStdString(caption));
}

void TTabSheet::SetProperty(const std::string& name, const DefinitionValue& value)
{
    static const PropertySetter<TTabSheet> properties[] = {
        { "Caption", [](TTabSheet& c, const DefinitionValue& v) { c.SetCaption(v.AsString()); } },
    };
    if (!ApplyProperty(properties, *this, name, value))
        TControl::SetProperty(name, value);
}

TPageControl::TPageControl()
    : TControl(new QTabWidget)
{
}

int TPageControl::PageCount() const
{
    return static_cast<QTabWidget*>(Widget())->count();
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

int TPageControl::PageIndex() const
{
    return static_cast<QTabWidget*>(Widget())->currentIndex();
}

void TPageControl::SetPageIndex(int index)
{
    if (index < 0 || index >= PageCount())
        throw Exception("Page index " + std::to_string(index) + " is out of range");
    static_cast<QTabWidget*>(Widget())->setCurrentIndex(index);
}

TTabSheet* TPageControl::ActivePage() const
{
    return Pages(PageIndex());
}

void TPageControl::PlaceChild(TControl* child)
{
    auto* page = dynamic_cast<TTabSheet*>(child);
    if (!page)
        throw Exception(std::string("A page control holds only pages, not ") + child->ClassName());
    static_cast<QTabWidget*>(Widget())->addTab(page->Widget(), QString::fromStdString(page->Caption()));
}

void TPageControl::SetProperty(const std::string& name, const DefinitionValue& value)
{
    static const PropertySetter<TPageControl> properties[] = {
        { "ActivePage", [](TPageControl& c, const DefinitionValue& v) { c.m_activePageName = v.AsIdentifier(); } },
    };
    if (!ApplyProperty(properties, *this, name, value))
        TControl::SetProperty(name, value);
}

void TPageControl::Loaded()
{
    TControl::Loaded();
    // A screen reader names each page's controls that have no text of their own, such as the
    // text controls, by the page's heading.
    for (TControl* page : Controls()) {
        for (TControl* control : page->Controls()) {
            if (control->Widget()->accessibleName().isEmpty() && dynamic_cast<TMemo*>(control))
                control->Widget()->setAccessibleName(QString::fromStdString(static_cast<TTabSheet*>(page)->Caption()));
        }
    }
    FollowShownPage(static_cast<QTabWidget*>(Widget()));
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
