// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/PageControl.h"

#include "platform/win32/Accessibility.h"
#include "platform/win32/Delivery.h"

#include <commctrl.h>

namespace platform {

namespace {

// A page: a window of the button face that holds the page's controls; the Tab key goes into it.
class PageWidget : public NativeWidget {
public:
    explicit PageWidget(TTabSheet* owner)
        : NativeWidget(owner)
    {
        CreateOwn(kPanelClass, WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, WS_EX_CONTROLPARENT, nullptr);
    }
};

// The system's tab control, whose pages are its child windows: the page in front is shown over
// the tab control's display area, the others are hidden.
class PageControlWidget : public NativeWidget {
public:
    explicit PageControlWidget(TPageControl* owner)
        : NativeWidget(owner)
        , m_pages(owner)
    {
        CreateStandard(WC_TABCONTROLW, WS_TABSTOP | WS_CLIPCHILDREN, WS_EX_CONTROLPARENT);
    }

    // The page in front and the number of tabs; a window not made yet keeps them, as the tab
    // control would: its first tab comes to the front as it is inserted.
    int Current() const
    {
        return Made() ? static_cast<int>(SendMessageW(Handle(), TCM_GETCURSEL, 0, 0)) : m_keptCurrent;
    }
    int Count() const
    {
        return Made() ? static_cast<int>(SendMessageW(Handle(), TCM_GETITEMCOUNT, 0, 0)) : m_keptCount;
    }
    void KeepInsertedPage()
    {
        if (m_keptCount++ == 0)
            m_keptCurrent = 0;
    }
    void KeepCurrent(int index) { m_keptCurrent = index; }

    // Shows the page in front and hides the others, each over the display area. The pages of a
    // window not made yet are laid out as it is made.
    void ShowCurrentPage()
    {
        if (!Made())
            return;
        const RECT area = DisplayArea();
        const int current = Current();
        int index = 0;
        for (TControl* page : m_pages->Controls())
            ShowPage(page, area, index++ == current);
    }

    // Lays out a page that has just been inserted as the tab at index, before the control counts
    // it among its pages: the pages placed before it keep their places.
    void ShowInsertedPage(TControl* page, int index) { ShowPage(page, DisplayArea(), index == Current()); }

    void PageChanged()
    {
        ShowCurrentPage();
        m_pages->Changed();
    }

    bool SwitchPage(bool backwards) override
    {
        const int count = m_pages->PageCount();
        if (count == 0)
            return false;
        m_pages->SetPageIndex((Current() + (backwards ? count - 1 : 1)) % count);
        SetFocus(Handle());
        return true;
    }

protected:
    void WindowMade() override
    {
        // The tabs kept until now, each page's caption, and the page in front; the pages are made
        // after this window, over its display area.
        int index = 0;
        for (TControl* page : m_pages->Controls()) {
            std::wstring text = Wide(static_cast<TTabSheet*>(page)->Caption());
            TCITEMW item {};
            item.mask = TCIF_TEXT;
            item.pszText = text.data();
            SendMessageW(Handle(), TCM_INSERTITEMW, static_cast<WPARAM>(index++), reinterpret_cast<LPARAM>(&item));
        }
        if (m_keptCurrent >= 0 && m_keptCurrent != Current())
            SendMessageW(Handle(), TCM_SETCURSEL, static_cast<WPARAM>(m_keptCurrent), 0);
        if (index > 0)
            ShowCurrentPage();
    }

    bool Notify(const NMHDR& header, LRESULT& result) override
    {
        if (header.code != TCN_SELCHANGE)
            return false;
        PageChanged();
        result = 0;
        return true;
    }

    bool Receive(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override
    {
        if (message == WM_SIZE) {
            result = Default(message, wParam, lParam);
            ShowCurrentPage();
            return true;
        }
        return false;
    }

private:
    // The tab control's display area, where the page in front stands.
    RECT DisplayArea()
    {
        SettleBounds();
        RECT area {};
        GetClientRect(Handle(), &area);
        SendMessageW(Handle(), TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
        return area;
    }

    // Puts one page over the display area, shown if it is in front and hidden if not.
    static void ShowPage(TControl* page, const RECT& area, bool front)
    {
        NativeWidget* widget = NativeAccess::Widget(page);
        if (!widget->Made()) {
            // A page not made yet is made in its place, shown or hidden.
            widget->SetPendingBounds(area);
            const LONG_PTR style = widget->Style();
            widget->SetStyle(front ? (style | WS_VISIBLE) : (style & ~static_cast<LONG_PTR>(WS_VISIBLE)));
            return;
        }
        HWND window = widget->Handle();
        SetWindowPos(window, HWND_TOP, area.left, area.top, area.right - area.left, area.bottom - area.top,
            SWP_NOACTIVATE);
        ShowWindow(window, front ? SW_SHOWNA : SW_HIDE);
        if (front)
            AnnounceShownTexts(window);
    }

    TPageControl* m_pages;
    int m_keptCurrent = -1;
    int m_keptCount = 0;
};

}

TTabSheet::TTabSheet()
    : TControl(new PageWidget(this))
{
}

int TTabSheet::PageIndex() const
{
    // The pages are tabs in the order they were placed, and none is ever taken out.
    TPageControl* pages = PageControl();
    if (!pages)
        return -1;
    int index = 0;
    for (TControl* page : pages->Controls()) {
        if (page == this)
            return index;
        ++index;
    }
    return -1;
}

void TTabSheet::SetCaption(const std::string& caption)
{
    m_caption = caption;
    // A tab control not made yet takes the captions of its pages as it is made.
    if (TPageControl* pages = PageControl(); pages && NativeAccess::Widget(pages)->Made()) {
        std::wstring text = Wide(caption);
        TCITEMW item {};
        item.mask = TCIF_TEXT;
        item.pszText = text.data();
        SendMessageW(Handle(pages), TCM_SETITEMW, static_cast<WPARAM>(PageIndex()), reinterpret_cast<LPARAM>(&item));
    }
}

TPageControl::TPageControl()
    : TControl(new PageControlWidget(this))
{
}

int TPageControl::PageCount() const
{
    return static_cast<PageControlWidget*>(Widget())->Count();
}

int TPageControl::PageIndex() const
{
    return static_cast<PageControlWidget*>(Widget())->Current();
}

void TPageControl::SetPageIndex(int index)
{
    if (index < 0 || index >= PageCount())
        throw Exception("Page index " + std::to_string(index) + " is out of range");
    if (index == PageIndex())
        return;
    // The tab control tells of a change only when the user makes it; this one is told the same.
    auto* widget = static_cast<PageControlWidget*>(Widget());
    if (widget->Made())
        SendMessageW(Handle(this), TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
    else
        widget->KeepCurrent(index);
    widget->PageChanged();
}

void TPageControl::PlaceChild(TControl* child)
{
    auto* page = dynamic_cast<TTabSheet*>(child);
    if (!page)
        throw Exception(std::string("A page control holds only pages, not ") + child->ClassName());
    auto* widget = static_cast<PageControlWidget*>(Widget());
    if (!widget->Made() && !NativeAccess::Widget(page)->Made()) {
        // The tab and the page's window are made with this window.
        widget->KeepInsertedPage();
        return;
    }
    std::wstring text = Wide(page->Caption());
    TCITEMW item {};
    item.mask = TCIF_TEXT;
    item.pszText = text.data();
    const auto count = SendMessageW(Handle(this), TCM_GETITEMCOUNT, 0, 0);
    SendMessageW(Handle(this), TCM_INSERTITEMW, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(&item));
    if (!NativeAccess::Widget(page)->MakeWindowIn(Handle(this)))
        SetParent(Handle(page), Handle(this));
    static_cast<PageControlWidget*>(Widget())->ShowInsertedPage(page, static_cast<int>(count));
}

void TPageControl::FirstShown()
{
    // The tab control measures its tabs as they are inserted; nothing waits for the first showing.
}

void TPageControl::Loaded()
{
    TControl::Loaded();
    static_cast<PageControlWidget*>(Widget())->ShowCurrentPage();
    SelectActivePage();
}

}
