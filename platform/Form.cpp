// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Form.h"
#include "platform/QtAccess.h"

#include "platform/Button.h"
#include "platform/Definition.h"
#include "platform/Delivery.h"
#include "platform/PropertyTable.h"
#include "platform/WindowTitle.h"

#include <QAccessibleWidget>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace platform {

class FormWidget : public Delivered<QWidget> {
public:
    explicit FormWidget(TForm* owner)
        : m_owner(owner)
    {
    }

protected:
    bool Receive(QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Close:
            // The window system asks to close (close box, system menu, Alt+F4): the form decides.
            event->ignore();
            m_owner->Close();
            return true;
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            Qt::KeyboardModifiers modifiers = key->modifiers();
            bool handled = false;
            m_owner->KeyPressed(key->key(), modifiers & Qt::ShiftModifier, modifiers & Qt::ControlModifier,
                modifiers & Qt::AltModifier, handled);
            if (handled)
                event->accept();
            return handled;
        }
        case QEvent::WindowStateChange:
            // Qt records the new state first; the form then follows it.
            QWidget::event(event);
            m_owner->WindowStateChanged();
            return true;
        case QEvent::Show:
            // A window shown other than through Show or ShowModal tells its controls here.
            m_owner->ShowControlsOnce();
            return false;
        default:
            return false;
        }
    }

private:
    TForm* m_owner;
};

namespace {

// A form's window is a plain QWidget, which Qt would describe to assistive technologies as a
// "filler"; this describes it as a window, so that screen readers announce it as one.
QAccessibleInterface* FormAccessible(const QString&, QObject* object)
{
    if (auto* form = dynamic_cast<FormWidget*>(object))
        return new QAccessibleWidget(form, QAccessible::Window);
    return nullptr;
}

}

TForm::TForm(std::string className)
    : TControl(new FormWidget(this))
    , m_className(std::move(className))
{
    Widget()->setAttribute(Qt::WA_DeleteOnClose, false);
    static const bool factoryInstalled = (QAccessible::installFactory(FormAccessible), true);
    (void)factoryInstalled;
}

TForm::~TForm()
{
    // The widget tree goes first, while every control object is still alive for the events
    // that Qt sends during the teardown; the control objects follow without their widgets.
    delete Widget();
    m_components.clear();
}

std::string TForm::Caption() const
{
    return Widget()->windowTitle().toStdString();
}

void TForm::SetCaption(const std::string& caption)
{
    Widget()->setWindowTitle(QString::fromStdString(caption));
    KeepEmptyTitleEmpty(Widget());
}

int TForm::ClientWidth() const { return Widget()->width(); }
int TForm::ClientHeight() const { return Widget()->height(); }

void TForm::SetClientSize(int width, int height)
{
    if (m_borderStyle == TFormBorderStyle::bsSingle)
        Widget()->setFixedSize(width, height);
    else
        Widget()->resize(width, height);
}

void TForm::SetEnabled(bool enabled)
{
    m_enabled = enabled;
}

bool TForm::Showing() const
{
    return Widget()->isVisible();
}

void TForm::SetModalResult(int result)
{
    m_modalResult = result;
    if (m_modal && result != mrNone && m_endModalLoop)
        m_endModalLoop();
}

void TForm::PlaceAtFirstShowing()
{
    if (m_shownBefore)
        return;
    m_shownBefore = true;
    if (m_position != TPosition::poDesktopCenter)
        return;
    // The window's extent is its frame, where the window system has told us the frame's size.
    QWidget* widget = Widget();
    widget->winId();
    QMargins frame = widget->windowHandle() ? widget->windowHandle()->frameMargins() : QMargins();
    TRect desktop;
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect area = screen->virtualGeometry();
        desktop = { area.x(), area.y(), area.width(), area.height() };
    }
    TPoint at = CentreOnDesktop(desktop, widget->width() + frame.left() + frame.right(),
        widget->height() + frame.top() + frame.bottom());
    widget->move(at.x, at.y);
}

void TForm::ShowControlsOnce()
{
    if (m_controlsShown)
        return;
    m_controlsShown = true;
    for (const auto& component : m_components)
        component->FirstShown();
}

void TForm::ShowAndActivate()
{
    PlaceAtFirstShowing();
    // The controls hear of the first showing before their widgets are shown, so that what they
    // kept back (texts, the measuring of tabs) is in place when Qt lays the window out.
    ShowControlsOnce();
    QWidget* widget = Widget();
    widget->show();
    // A window without a caption has an empty title bar, not one named after the program.
    KeepEmptyTitleEmpty(widget);
    widget->activateWindow();
}

void TForm::Show()
{
    if (Showing())
        return;
    if (OnShow)
        Dispatch(OnShow);
    ShowAndActivate();
}

void TForm::Hide()
{
    if (!Showing())
        return;
    if (OnHide)
        Dispatch(OnHide);
    Widget()->hide();
}

int TForm::ShowModal()
{
    if (m_modal || Showing())
        throw Exception("Cannot make a visible window modal");
    auto run = [this](TForm* owner) {
        m_modal = true;
        m_modalResult = mrNone;
        try {
            // The show handler runs before the window is on screen; whatever it raises is shown
            // in the error box and the window is shown all the same.
            if (OnShow)
                Dispatch(OnShow);
            // The window belongs to its owner, so that window managers and compositors keep it
            // above that window and place it over it where they place windows.
            AttachToOwner(owner);
            Widget()->setWindowModality(Qt::ApplicationModal);
            ShowAndActivate();
            if (m_modalResult == mrNone && !(m_host && m_host->Terminated())) {
                QEventLoop loop;
                m_endModalLoop = [&loop] { loop.exit(); };
                loop.exec(QEventLoop::DialogExec);
                m_endModalLoop = nullptr;
            }
        } catch (...) {
            // Whatever failed on the way, the window does not stay modal: it leaves the screen
            // and its modal state, and the window list enables the other windows again.
            m_endModalLoop = nullptr;
            LeaveModalState();
            throw;
        }
        // The hide handler runs while the window is still on screen, then the window goes.
        if (OnHide)
            Dispatch(OnHide);
        LeaveModalState();
    };
    // Every other window is disabled for as long as this one is shown.
    if (m_host)
        m_host->RunModal(this, run);
    else
        run(nullptr);
    return m_modalResult;
}

void TForm::LeaveModalState()
{
    Widget()->hide();
    Widget()->setWindowModality(Qt::NonModal);
    AttachToOwner(nullptr);
    m_modal = false;
}

void TForm::AttachToOwner(TForm* owner)
{
    QWidget* widget = Widget();
    if (owner) {
        // X11 window managers learn a window's owner from WM_TRANSIENT_FOR, which Qt writes only
        // for dialog windows; the type is changed once, while the window is hidden, and kept.
        if (widget->windowType() != Qt::Dialog)
            widget->setWindowFlags((widget->windowFlags() & ~Qt::WindowType_Mask) | Qt::Dialog);
        QtWidget(owner)->winId();
    }
    widget->winId();
    if (QWindow* window = widget->windowHandle())
        window->setTransientParent(owner ? QtWidget(owner)->windowHandle() : nullptr);
}

void TForm::Close()
{
    if (m_modal) {
        SetModalResult(mrCancel);
        return;
    }
    Hide();
    if (m_host && m_host->MainForm() == this)
        m_host->Terminate();
}

TButton* TForm::DefaultButton() const
{
    for (const auto& component : m_components) {
        auto* button = dynamic_cast<TButton*>(component.get());
        if (button && button->Default())
            return button;
    }
    return nullptr;
}

TButton* TForm::CancelButton() const
{
    for (const auto& component : m_components) {
        auto* button = dynamic_cast<TButton*>(component.get());
        if (button && button->Cancel())
            return button;
    }
    return nullptr;
}

TControl* TForm::FindComponent(const std::string& name) const
{
    for (const auto& component : m_components) {
        if (component->Name() == name)
            return component.get();
    }
    return nullptr;
}

void TForm::KeyPressed(int key, bool shift, bool control, bool alt, bool& handled)
{
    // A disabled form gets no keys at all: the window list's input gate keeps them away.
    bool plain = !shift && !control && !alt;
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        handled = true;
        TButton* button = DefaultButton();
        if (plain && button && button->Enabled() && QtWidget(button)->isVisible())
            button->Click();
    } else if (key == Qt::Key_Escape) {
        // Escape presses the window's cancel button; a window without one does nothing on it.
        handled = true;
        TButton* button = CancelButton();
        if (plain && button && button->Enabled() && QtWidget(button)->isVisible())
            button->Click();
    } else if (key == Qt::Key_F4 && alt && !shift && !control) {
        handled = true;
        Close();
    }
}

void TForm::WindowStateChanged()
{
    if (m_host)
        m_host->FormWindowStateChanged(this);
}

void TForm::ApplyWindowFlags()
{
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    if (m_systemMenu)
        flags |= Qt::WindowSystemMenuHint;
    if (m_minimizeBox)
        flags |= Qt::WindowMinimizeButtonHint;
    if (m_maximizeBox && m_borderStyle == TFormBorderStyle::bsSizeable)
        flags |= Qt::WindowMaximizeButtonHint;
    Widget()->setWindowFlags(flags);
    if (m_borderStyle == TFormBorderStyle::bsSingle)
        Widget()->setFixedSize(Widget()->size());
}

void TForm::SetProperty(const std::string& name, const DefinitionValue& value)
{
    static const EnumName<TFormBorderStyle> borderStyles[] = {
        { "bsSizeable", TFormBorderStyle::bsSizeable },
        { "bsSingle", TFormBorderStyle::bsSingle },
    };
    static const EnumName<bool TForm::*> borderIcons[] = {
        { "biSystemMenu", &TForm::m_systemMenu },
        { "biMinimize", &TForm::m_minimizeBox },
        { "biMaximize", &TForm::m_maximizeBox },
    };
    static const EnumName<TPosition> positions[] = {
        { "poDesigned", TPosition::poDesigned },
        { "poDesktopCenter", TPosition::poDesktopCenter },
    };
    static const PropertySetter<TForm> properties[] = {
        { "Caption", [](TForm& f, const DefinitionValue& v) { f.SetCaption(v.AsString()); } },
        { "ClientWidth", [](TForm& f, const DefinitionValue& v) { QtWidget(&f)->resize(v.AsInt(), QtWidget(&f)->height()); } },
        { "ClientHeight", [](TForm& f, const DefinitionValue& v) { QtWidget(&f)->resize(QtWidget(&f)->width(), v.AsInt()); } },
        { "Color",
            [](TForm& f, const DefinitionValue& v) {
                TColor color;
                if (!ColorFromName(v.AsIdentifier(), color))
                    v.Fail("unknown colour " + v.text);
                // The window is painted in the system's button-face colour, as dialog windows
                // are; no other colour is drawn, so no other is taken.
                if (color != TColor::clBtnFace)
                    v.Fail("Color " + v.text + " cannot be shown: a form is clBtnFace");
                QPalette palette = QtWidget(&f)->palette();
                palette.setColor(QPalette::Window, palette.color(QPalette::Button));
                QtWidget(&f)->setPalette(palette);
            } },
        { "BorderStyle",
            [](TForm& f, const DefinitionValue& v) {
                f.m_borderStyle = EnumValue(borderStyles, v.AsIdentifier(), v, "border style");
            } },
        { "BorderIcons",
            [](TForm& f, const DefinitionValue& v) {
                f.m_systemMenu = f.m_minimizeBox = f.m_maximizeBox = false;
                for (const std::string& icon : v.AsSet())
                    f.*EnumValue(borderIcons, icon, v, "border icon") = true;
            } },
        { "Position",
            [](TForm& f, const DefinitionValue& v) { f.m_position = EnumValue(positions, v.AsIdentifier(), v, "position"); } },
    };
    if (!ApplyProperty(properties, *this, name, value))
        TControl::SetProperty(name, value);
}

void TForm::SetEvent(const std::string& name, std::function<void()> handler)
{
    if (name == "OnShow")
        OnShow = std::move(handler);
    else if (name == "OnHide")
        OnHide = std::move(handler);
    else
        TControl::SetEvent(name, std::move(handler));
}

void TForm::BindFailed(const std::string& name) const
{
    TControl* found = FindComponent(name);
    throw EDefinitionError(m_definitionFile, 0,
        found ? m_className + " expects " + name + " to be of another class than " + found->ClassName()
              : m_className + " needs a control named " + name);
}

}
