// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/PageControl.h"
#include "platform/PropertyTable.h"
#include "platform/QtAccess.h"

#include "platform/Accessibility.h"
#include "platform/Definition.h"
#include "platform/Delivery.h"

#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>

namespace platform {

namespace {

// A tab bar that measures its tabs once its form is first shown. Qt lays the tabs out again at
// every tab added, measuring each caption in the bar's font, which loads that font: at start-up,
// for a window that is not shown yet, and in a font the bar does not keep (the form's own font is
// applied after the pages). Until the first showing every tab measures nothing; the showing
// marks the layout out of date, and the bar lays it out with the captions and the font it has.
class PageTabBar : public Delivered<QTabBar> {
public:
    QSize tabSizeHint(int index) const override { return m_measuring ? QTabBar::tabSizeHint(index) : QSize(); }

    void StartMeasuring()
    {
        if (m_measuring)
            return;
        m_measuring = true;
        // Setting the icon size the bar already has is Qt's public way to mark its layout out
        // of date; the showing then lays the tabs out.
        setIconSize(iconSize());
    }

private:
    bool m_measuring = false;
};

class PageControlWidget : public Delivered<QTabWidget> {
public:
    PageControlWidget() { setTabBar(m_tabs = new PageTabBar); }
    PageTabBar* Tabs() const { return m_tabs; }

private:
    PageTabBar* m_tabs;
};

}

TTabSheet::TTabSheet()
    : TControl(new Delivered<QWidget>)
{
}

TPageControl* TTabSheet::PageControl() const
{
    return dynamic_cast<TPageControl*>(Parent());
}

int TTabSheet::PageIndex() const
{
    TPageControl* pages = PageControl();
    return pages ? static_cast<QTabWidget*>(QtWidget(pages))->indexOf(Widget()) : -1;
}

void TTabSheet::SetCaption(const std::string& caption)
{
    m_caption = caption;
    if (TPageControl* pages = PageControl())
        static_cast<QTabWidget*>(QtWidget(pages))->setTabText(PageIndex(), QString::fromStdString(caption));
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
    : TControl(new PageControlWidget)
{
    auto* pages = static_cast<QTabWidget*>(Widget());
    Connect(pages, &QTabWidget::currentChanged, pages, [this](int) {
        if (OnChange)
            OnChange();
    });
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
    static_cast<QTabWidget*>(Widget())->addTab(QtWidget(page), QString::fromStdString(page->Caption()));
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

void TPageControl::FirstShown()
{
    static_cast<PageControlWidget*>(Widget())->Tabs()->StartMeasuring();
}

void TPageControl::Loaded()
{
    TControl::Loaded();
    // A screen reader names each page's controls that have no text of their own, the text
    // controls, by the page's heading; a text control is known by its editor widget.
    for (TControl* page : Controls()) {
        for (TControl* control : page->Controls()) {
            if (QtWidget(control)->accessibleName().isEmpty() && qobject_cast<QPlainTextEdit*>(QtWidget(control)))
                QtWidget(control)->setAccessibleName(QString::fromStdString(static_cast<TTabSheet*>(page)->Caption()));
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
