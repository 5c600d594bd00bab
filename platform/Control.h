// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Exception.h"
#include "platform/Font.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

struct DefinitionValue;
class TForm;
// The window toolkit's object behind a control: a widget of the Qt back end, a window of the
// Win32 back end. Only the back end knows its class.
class NativeWidget;


// How a control is placed in its parent: at its own bounds, or filling the parent's client area.
enum class TAlign {
    alNone,
    alClient,
};

// The base of every control and form. A control owns exactly one widget of the window toolkit,
// which the toolkit's parent chain keeps alive; the control objects themselves belong to their
// form. The widget is not part of the public surface: the back end reaches it (the Qt back end
// through QtWidget() in platform/qt/QtAccess.h); what every back end does with its widgets is
// declared here and defined in its own sources, and what no toolkit is needed for (the
// properties of the definitions, the tree of controls, the inherited font, the tab order) is
// defined once, in platform/Control.cpp.
class TControl {
public:
    virtual ~TControl();
    TControl(const TControl&) = delete;
    TControl& operator=(const TControl&) = delete;

    const std::string& Name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    virtual const char* ClassName() const = 0;

    TControl* Parent() const { return m_parent; }
    const std::vector<TControl*>& Controls() const { return m_children; }
    // The form that this control stands on; a form is its own.
    TForm* Form();

    // Position and size in 96-dpi pixels, relative to the parent's client area.
    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void SetBounds(int left, int top, int width, int height);

    virtual bool Enabled() const;
    virtual void SetEnabled(bool enabled);
    bool Visible() const { return m_visible; }
    void SetVisible(bool visible);
    bool TabStop() const;
    void SetTabStop(bool tabStop);
    TAlign Align() const { return m_align; }
    void SetAlign(TAlign align);

    const TFont& Font() const { return m_font; }
    void SetFont(const TFont& font);
    bool ParentFont() const { return m_parentFont; }
    void SetParentFont(bool parentFont);
    // Whether the control has the keyboard focus within its window.
    bool Focused() const;
    void SetFocus();

    // Sets one property as a window definition names it. Each class handles its own names and
    // hands the rest to its base; an unknown name is an error that names the class. Event
    // properties ("OnClick") come with the handler already looked up by the form.
    virtual void SetProperty(const std::string& name, const DefinitionValue& value);
    virtual void SetEvent(const std::string& name, std::function<void()> handler);
    // Called once after the definition has set every property of the control and its children.
    virtual void Loaded();
    // Called once, by the control's form, when the form is first shown: whatever a control only
    // keeps until someone can see it (a long text, the measuring of its tabs) goes into its widget
    // now. Every control of the form is called, on every page, shown or not.
    virtual void FirstShown() {}

protected:
    // A control takes a widget of its back end's one kind, which receives the toolkit's events
    // inside the dispatch (the Qt back end's platform/qt/Delivery.h); a plain toolkit widget is
    // refused when the control is compiled.
    explicit TControl(NativeWidget* widget);
    NativeWidget* Widget() const { return m_widget; }
    // Makes child a child of this control, at the end of its children.
    void InsertControl(TControl* child);
    // Puts a new child's widget into this control's widget; a page control takes its pages as tabs.
    virtual void PlaceChild(TControl* child);
    // Applies the effective font, the control's own or the inherited one, down the tree.
    void ApplyFont();
    const TFont& EffectiveFont() const;
    // Lays out the children that fill the client area; called when the widget is resized.
    void AlignControls();
    // Moves or sizes the widget alone, as one property of a definition does.
    void SetPosition(int left, int top);
    void SetSize(int width, int height);
    // Whether the control is on screen: shown itself, and every parent up to its window shown.
    bool ShownOnScreen() const;
    // Asks the toolkit to paint the control again.
    void Invalidate();
    [[noreturn]] void UnknownProperty(const std::string& name) const;
    // Accepts a TabOrder only where it agrees with the order of the definition.
    void CheckTabOrder(const DefinitionValue& value);

private:
    friend class TForm;
    friend class FormBuilder;
    // The back end's one way to the widget of any control.
    friend struct NativeAccess;
    // The form itself, for a form; every other control is none. Form() asks this of the top of
    // the parent chain, so that the base class needs no knowledge of the form class.
    virtual TForm* AsForm() { return nullptr; }
    // The toolkit's side of the control's own work when it is loaded (the Qt back end describes
    // the positions of a group's options to screen readers there).
    void LoadedNatively();
    // Starts following the size of the widget, for the children aligned to its client area,
    // through the back end's watcher.
    void WatchSize();
    class SizeWatcher;

    std::string m_name;
    NativeWidget* m_widget;
    TControl* m_parent = nullptr;
    std::vector<TControl*> m_children;
    TFont m_font;
    bool m_parentFont = true;
    // The TabOrder that the definition gave, or -1 for none.
    int m_tabOrder = -1;
    bool m_visible = true;
    TAlign m_align = TAlign::alNone;
    bool m_watchingSize = false;
};

}
