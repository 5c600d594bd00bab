// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Memo.h"

#include "platform/win32/Delivery.h"

namespace platform {

namespace {

// A multi-line edit control. Its word wrap and scroll bars are styles that the edit control
// takes only when it is created, so the window is made anew, with its text, when they change.
class MemoWidget : public NativeWidget {
public:
    explicit MemoWidget(TMemo* owner)
        : NativeWidget(owner)
        , m_memo(owner)
    {
        // The memo's own fields are not set yet: the window starts with the defaults of a memo,
        // wrapped, without scroll bars, editable.
        CreateStandard(L"EDIT", kAlways, WS_EX_CLIENTEDGE);
    }

    // The styles of the edit control for the memo's properties.
    DWORD Styles() const
    {
        DWORD style = kAlways;
        const TScrollStyle bars = m_memo->ScrollBars();
        if (bars == TScrollStyle::ssVertical || bars == TScrollStyle::ssBoth)
            style |= WS_VSCROLL;
        if (bars == TScrollStyle::ssHorizontal || bars == TScrollStyle::ssBoth)
            style |= WS_HSCROLL;
        if (!m_memo->WordWrap())
            style |= ES_AUTOHSCROLL;
        if (m_memo->ReadOnly())
            style |= ES_READONLY;
        return style;
    }

    // The text waits for the memo's first showing: the edit control lays out every line of its
    // text, with a device context for each, whenever it is given the text, a size, a font or a
    // style anew, and a window that is not shown needs none of that. The course window's theory
    // (six hundred lines) laid out four times as its definition is read was most of the
    // program's start-up under Wine.
    bool Shown() const { return m_shown; }
    void SetPendingText(std::wstring text) { m_pending = std::move(text); }
    const std::wstring& PendingText() const { return m_pending; }
    void TakePendingText()
    {
        m_shown = true;
        if (!m_pending.empty())
            SetWindowTextW(Handle(), m_pending.c_str());
        m_pending.clear();
        m_pending.shrink_to_fit();
    }

    void FollowStyles()
    {
        const DWORD wanted = Styles();
        const DWORD fixed = WS_VSCROLL | WS_HSCROLL | ES_AUTOHSCROLL;
        if ((static_cast<DWORD>(Style()) & fixed) != (wanted & fixed))
            Recreate(wanted);
    }

protected:
    bool Receive(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override
    {
        if (message != WM_GETDLGCODE)
            return false;
        // The edit control wants every key; Tab moves the focus on unless the memo takes tabs,
        // Escape reaches the window's cancel button, and Enter belongs to the memo only where it
        // takes returns. Tabbing into the memo does not select all its text.
        result = Default(message, wParam, lParam) & ~static_cast<LRESULT>(DLGC_HASSETSEL);
        if (const auto* key = reinterpret_cast<const MSG*>(lParam); key && key->message == WM_KEYDOWN) {
            const bool tab = key->wParam == VK_TAB && !m_memo->WantTabs();
            const bool escape = key->wParam == VK_ESCAPE;
            const bool enter = key->wParam == VK_RETURN && !m_memo->WantReturns();
            if (tab || escape || enter)
                result &= ~static_cast<LRESULT>(DLGC_WANTALLKEYS | DLGC_WANTTAB | DLGC_WANTMESSAGE);
        }
        return true;
    }

    HBRUSH Colours(HDC dc) override
    {
        // A read-only memo keeps the white of a text, not the grey of a disabled one.
        NativeWidget::Colours(dc);
        SetBkColor(dc, GetSysColor(COLOR_WINDOW));
        return GetSysColorBrush(COLOR_WINDOW);
    }

private:
    static constexpr DWORD kAlways = ES_MULTILINE | ES_AUTOVSCROLL | ES_NOHIDESEL | WS_TABSTOP;
    TMemo* m_memo;
    bool m_shown = false;
    std::wstring m_pending;
};

}

TMemo::TMemo()
    : TControl(new MemoWidget(this))
{
}

std::vector<std::string> TMemo::Lines() const
{
    // Every paragraph of the edit control is a line; the control breaks them with CR LF.
    std::vector<std::string> lines;
    const auto* widget = static_cast<const MemoWidget*>(Widget());
    const std::string text = widget->Shown() ? WindowText(Handle(this)) : Utf8(widget->PendingText());
    if (text.empty())
        return lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find("\r\n", start);
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 2;
    }
    return lines;
}

void TMemo::SetText(std::string text)
{
    std::string crlf;
    crlf.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        if (c == '\n')
            crlf += '\r';
        crlf += c;
    }
    // The edit control's own limit is far below a long text; the memo takes whatever it is given.
    Widget()->Send(EM_SETLIMITTEXT, 0, 0);
    auto* widget = static_cast<MemoWidget*>(Widget());
    if (widget->Shown()) {
        SetWindowText(Handle(this), crlf);
        return;
    }
    widget->SetPendingText(Wide(crlf));
}

bool TMemo::ReadOnly() const
{
    return (Widget()->Style() & ES_READONLY) != 0;
}

void TMemo::SetReadOnly(bool readOnly)
{
    // The edit control takes its read-only state by a message; a window not made yet is made so.
    if (!Widget()->Made()) {
        const LONG_PTR style = Widget()->Style();
        Widget()->SetStyle(readOnly ? (style | ES_READONLY) : (style & ~static_cast<LONG_PTR>(ES_READONLY)));
        return;
    }
    SendMessageW(Handle(this), EM_SETREADONLY, readOnly, 0);
}

void TMemo::SetScrollBars(TScrollStyle scrollBars)
{
    m_scrollBars = scrollBars;
    static_cast<MemoWidget*>(Widget())->FollowStyles();
}

void TMemo::SetWordWrap(bool wordWrap)
{
    m_wordWrap = wordWrap;
    static_cast<MemoWidget*>(Widget())->FollowStyles();
}

void TMemo::SetWantTabs(bool wantTabs)
{
    m_wantTabs = wantTabs;
}

void TMemo::FirstShown()
{
    // The text kept since it was set is laid out once, at the memo's final size, font and styles.
    static_cast<MemoWidget*>(Widget())->TakePendingText();
}

void TMemo::Loaded()
{
    TControl::Loaded();
}

}
