// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Internal to the Win32 back end, as platform/qt/Delivery.h is to the Qt one: the one way a window
// of the platform receives the system's messages.

#include "platform/Control.h"
#include "platform/win32/Native.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The Win32 back end's side of every control: one window, which it creates and destroys, and
// the control's own handling of that window's messages. Every message of the window comes to
// Deliver, which runs Receive inside the dispatch, so that whatever a handler throws reaches the
// error box and never the window manager's code. A failure while painting is reported once the
// paint is over, and the window counts as painted. The notifications that a standard control
// sends its parent (a click, a change of tab, the colours to draw with) are handed back to the
// control that sent them, through Command, Notify and Colours.
class NativeWidget {
public:
    explicit NativeWidget(TControl* owner)
        : m_owner(owner)
    {
    }
    virtual ~NativeWidget();
    NativeWidget(const NativeWidget&) = delete;
    NativeWidget& operator=(const NativeWidget&) = delete;

    // The window. A window is made when it is first needed: a form's windows, its own and its
    // controls', at its first showing or at the first call that needs a window of it; a control
    // placed in a window that is made already, at once. A window not made yet is made now, with
    // the whole of its form (or, for a control that is not placed yet, in the parking window).
    HWND Handle() const
    {
        if (!m_handle && m_owner)
            const_cast<NativeWidget*>(this)->MakeNow();
        return m_handle;
    }
    // Whether the window is made. Until it is, the widget keeps what the window is to be made
    // with (its text, styles, font and bounds) and the calls that wait for it (Send, WhenMade);
    // what needs the system's own answer makes it.
    bool Made() const { return m_handle != nullptr; }
    // Makes a child window that is not made yet right in its parent, when the parent is made;
    // false when the window was made already or waits with its parent.
    bool MakeWindowIn(HWND parent);

    // The window's text (its caption or contents), kept until it is made.
    std::string Text() const;
    void SetText(std::string_view utf8);
    void SetWideText(const std::wstring& text);
    // The window's styles (GWL_STYLE), kept until it is made.
    LONG_PTR Style() const;
    void SetStyle(LONG_PTR style);
    // The extended styles the window is made with.
    DWORD ExStyle() const { return m_exStyle; }
    // The class the window is made of.
    const wchar_t* ClassName() const { return m_className; }
    // The font of the window; a window on screen paints itself again in it.
    void SetFont(HFONT font);
    // Sends a message that only sets something (no pointer, no answer needed); a window not made
    // yet gets it once it is made, in the order of the calls.
    void Send(UINT message, WPARAM wParam, LPARAM lParam);
    // Calls call with the window now, or once the window and the rest of its form are made.
    void WhenMade(std::function<void(HWND)> call);

    TControl* Owner() const { return m_owner; }
    // Whether this is a top-level window (a form), whose size is its client area's and whose
    // position is its frame's.
    virtual bool TopLevel() const { return false; }

    // The children aligned to the client area follow its size from now on.
    void FollowSize() { m_followSize = true; }
    // Whether the control stands behind its siblings whatever their order, as a picture under the
    // buttons drawn over it.
    virtual bool Background() const { return false; }
    // Brings the next or the previous page to the front, for a page control; false elsewhere.
    virtual bool SwitchPage(bool backwards)
    {
        (void)backwards;
        return false;
    }

    // The message as the window receives it, from the system or from a subclassed control.
    LRESULT Deliver(UINT message, WPARAM wParam, LPARAM lParam);

    // A window's bounds while its control is being built (a child's in its parent's client area;
    // a form's frame position and client size, as BoundsOf in platform/win32/Control.cpp gives them):
    // the definition gives the position and the size one property at a time, and each move of a
    // window costs the system a round of messages, so they are kept here until the control is
    // loaded and then given to the window in one move. Anything that asks the window itself for
    // its geometry settles them first.
    bool BoundsPending() const { return m_boundsPending; }
    const RECT& PendingBounds() const { return m_pendingBounds; }
    void SetPendingBounds(const RECT& bounds) { m_pendingBounds = bounds; }
    // A size that the control measures from its text (a label that takes the size of its
    // caption): measured when its bounds are first asked for, settled or given to its window as it
    // is made, rather than each time the text changes before. Measuring realizes the font, which
    // a window that is not shown needs only when someone asks.
    void MeasureWhenAsked(std::function<void()> measure) { m_measure = std::move(measure); }
    void MeasureNow() const
    {
        if (!m_measure)
            return;
        std::function<void()> measure = std::move(m_measure);
        m_measure = nullptr;
        measure();
    }
    // Gives the kept bounds to the window, if any are kept and the window is made, with the
    // further flags of SetWindowPos; from then on every move goes to the window at once. A window
    // made with its form takes its bounds as it is made.
    void SettleBounds(UINT flags = 0);

protected:
    // Names the window of one of the system's classes ("BUTTON", "STATIC", ...), subclassed, or
    // of one of the back end's own, with its styles: the window is made when it is first needed
    // (Handle).
    void CreateStandard(const wchar_t* className, DWORD style, DWORD exStyle = 0);
    void CreateOwn(const wchar_t* className, DWORD style, DWORD exStyle, HWND parent);
    // Makes the window of a standard control anew with other styles, in the same place, with the
    // same identifier, font, text and visibility; for the styles a control takes only when it is
    // created. A window not made yet only takes the styles.
    void Recreate(DWORD style);

    // The window is made, before the windows of its controls: what a control keeps of its own
    // beside the text, styles and font goes into the window here.
    virtual void WindowMade() {}

    // Our part of a message: true, with the result, when it has handled it and the window's
    // own handling is not to run.
    virtual bool Receive(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    // A WM_COMMAND notification that this control sent its parent.
    virtual void Command(WORD code) { (void)code; }
    // A WM_NOTIFY notification that this control sent its parent.
    virtual bool Notify(const NMHDR& header, LRESULT& result)
    {
        (void)header;
        (void)result;
        return false;
    }
    // The brush to paint this control's background with, for the WM_CTLCOLOR messages, or null
    // for the system's own.
    virtual HBRUSH Colours(HDC dc);
    // The window's own handling: its class's procedure, or the default one.
    LRESULT Default(UINT message, WPARAM wParam, LPARAM lParam);

private:
    friend LRESULT CALLBACK OwnWindowProcedure(HWND, UINT, WPARAM, LPARAM);
    friend LRESULT CALLBACK SubclassProcedure(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
    void Attach(HWND handle);
    // Makes the window of the whole form (or of an unplaced control) that this widget stands in.
    void MakeNow();
    // Makes this window in parent and those of its controls below it, each noted in made;
    // MakeWindow makes this one alone, at its kept bounds where settle says so.
    void MakeWindows(HWND parent, std::vector<NativeWidget*>& made);
    void MakeWindow(HWND parent, bool settle);
    // Runs the calls that waited for the window.
    void RunWaitingCalls();

    TControl* m_owner;
    HWND m_handle = nullptr;
    bool m_subclassed = false;
    // While CreateOwn waits for its window: a window that the system destroys before it is made
    // (no display, no desktop) must not take the widget with it, which is still being built and
    // is then destroyed by the failure itself.
    bool m_creating = false;
    // The window is destroyed and the widget goes with it: the widgets of the controls in it have
    // gone with their own windows.
    bool m_windowGone = false;
    bool m_followSize = false;
    // The bounds are kept here until the window is made at them, or, for a window made at 0, 0
    // with no size while its control is built, until SettleBounds.
    bool m_boundsPending = false;
    RECT m_pendingBounds {};
    // What the window is made with, until it is made.
    bool m_standard = false;
    const wchar_t* m_className = nullptr;
    DWORD m_style = 0;
    DWORD m_exStyle = 0;
    int m_id = 0;
    std::wstring m_text;
    HFONT m_font = nullptr;
    std::vector<std::function<void(HWND)>> m_waiting;
    mutable std::function<void()> m_measure;
};

// Reaches into any control, for the back end's own functions.
struct NativeAccess {
    static NativeWidget* Widget(const TControl* control) { return control->m_widget; }
    static void AlignControls(TControl* control) { control->AlignControls(); }
    static const TFont& EffectiveFont(const TControl* control) { return control->EffectiveFont(); }
};

// The native window of a control; the widget of a window of ours, or null.
HWND Handle(const TControl* control);
NativeWidget* NativeOf(HWND window);

// The window procedures: of the back end's own window classes, and of the standard controls,
// which are subclassed.
LRESULT CALLBACK OwnWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK SubclassProcedure(
    HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR data);

}
