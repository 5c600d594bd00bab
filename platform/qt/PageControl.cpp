// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/PageControl.h"
#include "platform/PropertyTable.h"
#include "platform/qt/QtAccess.h"

#include "platform/qt/Accessibility.h"
#include "platform/Definition.h"
#include "platform/qt/Delivery.h"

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

int TTabSheet::PageIndex() const
{
    TPageControl* pages = PageControl();
    return pages ? static_cast<QTabWidget*>(QtWidget(pages))->indexOf(QtWidget(this)) : -1;
}

void TTabSheet::SetCaption(const std::string& caption)
{
    m_caption = caption;
    if (TPageControl* pages = PageControl())
        static_cast<QTabWidget*>(QtWidget(pages))->setTabText(PageIndex(), QString::fromStdString(caption));
}

TPageControl::TPageControl()
    : TControl(new PageControlWidget)
{
    auto* pages = static_cast<QTabWidget*>(QtWidget(this));
    Connect(pages, &QTabWidget::currentChanged, pages, [this](int) { Changed(); });
}

int TPageControl::PageCount() const
{
    return static_cast<QTabWidget*>(QtWidget(this))->count();
}

int TPageControl::PageIndex() const
{
    return static_cast<QTabWidget*>(QtWidget(this))->currentIndex();
}

void TPageControl::SetPageIndex(int index)
{
    if (index < 0 || index >= PageCount())
        throw Exception("Page index " + std::to_string(index) + " is out of range");
    static_cast<QTabWidget*>(QtWidget(this))->setCurrentIndex(index);
}

void TPageControl::PlaceChild(TControl* child)
{
    auto* page = dynamic_cast<TTabSheet*>(child);
    if (!page)
        throw Exception(std::string("A page control holds only pages, not ") + child->ClassName());
    static_cast<QTabWidget*>(QtWidget(this))->addTab(QtWidget(page), QString::fromStdString(page->Caption()));
}

void TPageControl::FirstShown()
{
    static_cast<PageControlWidget*>(QtWidget(this))->Tabs()->StartMeasuring();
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
    FollowShownPage(static_cast<QTabWidget*>(QtWidget(this)));
    SelectActivePage();
}

}
