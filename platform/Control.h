// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Exception.h"
#include "platform/Font.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QWidget;

namespace platform {

struct DefinitionValue;
class TForm;
template<class Widget>
class Delivered;


// How a control is placed in its parent: at its own bounds, or filling the parent's client area.
enum class TAlign {
    alNone,
    alClient,
};

// The base of every control and form. A control owns exactly one Qt widget, which the Qt parent
// chain keeps alive; the control objects themselves belong to their form. The widget is not part
// of the public surface: the control classes reach their own through Widget(), the rest of the
// platform and the tests reach any control's through QtWidget() in platform/QtAccess.h.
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
    // A control takes a widget of the platform's one kind, which receives Qt's events inside the
    // dispatch (platform/Delivery.h); a plain Qt widget is refused when the control is compiled.
    template<class Widget>
    explicit TControl(Delivered<Widget>* widget)
        : TControl(static_cast<QWidget*>(widget), 0)
    {
    }
    QWidget* Widget() const { return m_widget; }
    // Makes child a child of this control, at the end of its children.
    void InsertControl(TControl* child);
    // Puts a new child's widget into this control's widget; a page control takes its pages as tabs.
    virtual void PlaceChild(TControl* child);
    // Applies the effective font, the control's own or the inherited one, down the tree.
    void ApplyFont();
    const TFont& EffectiveFont() const;
    // Lays out the children that fill the client area; called when the widget is resized.
    void AlignControls();
    [[noreturn]] void UnknownProperty(const std::string& name) const;
    // Accepts a TabOrder only where it agrees with the order of the definition.
    void CheckTabOrder(const DefinitionValue& value);

private:
    friend class TForm;
    friend class FormBuilder;
    TControl(QWidget* widget, int);
    // The form itself, for a form; every other control is none. Form() asks this of the top of
    // the parent chain, so that the base class needs no knowledge of the form class.
    virtual TForm* AsForm() { return nullptr; }
    friend QWidget* QtWidget(const TControl* control);
    std::string m_name;
    QWidget* m_widget;
    TControl* m_parent = nullptr;
    std::vector<TControl*> m_children;
    TFont m_font;
    bool m_parentFont = true;
    // The TabOrder that the definition gave, or -1 for none.
    int m_tabOrder = -1;
    bool m_visible = true;
    TAlign m_align = TAlign::alNone;
    class AlignWatcher;
    AlignWatcher* m_alignWatcher = nullptr;
};

}
