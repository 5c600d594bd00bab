// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Form.h"
#include "platform/qt/QtAccess.h"

#include "platform/qt/Delivery.h"
#include "platform/qt/WindowTitle.h"

#include <QAccessibleWidget>
#include <QApplication>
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
            TForm::TKey pressed = TForm::TKey::Other;
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
                pressed = TForm::TKey::Enter;
            else if (key->key() == Qt::Key_Escape)
                pressed = TForm::TKey::Escape;
            else if (key->key() == Qt::Key_F4)
                pressed = TForm::TKey::F4;
            m_owner->KeyPressed(pressed, modifiers & Qt::ShiftModifier, modifiers & Qt::ControlModifier,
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
    QtWidget(this)->setAttribute(Qt::WA_DeleteOnClose, false);
    static const bool factoryInstalled = (QAccessible::installFactory(FormAccessible), true);
    (void)factoryInstalled;
}

TForm::~TForm()
{
    // The widget tree goes first, while every control object is still alive for the events
    // that Qt sends during the teardown; the control objects follow without their widgets.
    delete QtWidget(this);
    m_components.clear();
}

std::string TForm::Caption() const
{
    return QtWidget(this)->windowTitle().toStdString();
}

void TForm::SetCaption(const std::string& caption)
{
    QtWidget(this)->setWindowTitle(QString::fromStdString(caption));
    KeepEmptyTitleEmpty(QtWidget(this));
}

int TForm::ClientWidth() const { return QtWidget(this)->width(); }
int TForm::ClientHeight() const { return QtWidget(this)->height(); }

void TForm::SetClientSize(int width, int height)
{
    if (m_borderStyle == TFormBorderStyle::bsSingle)
        QtWidget(this)->setFixedSize(width, height);
    else
        QtWidget(this)->resize(width, height);
}

void TForm::SetEnabled(bool enabled)
{
    // The window keeps its looks; the input gate asks Enabled() for every input it lets through.
    m_enabled = enabled;
}

bool TForm::Showing() const
{
    return QtWidget(this)->isVisible();
}

void TForm::CentreOnDesktopNow()
{
    // The window's extent is its frame, where the window system has told us the frame's size.
    QWidget* widget = QtWidget(this);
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

void TForm::ShowAndActivate()
{
    PlaceAtFirstShowing();
    // The controls hear of the first showing before their widgets are shown, so that what they
    // kept back (texts, the measuring of tabs) is in place when Qt lays the window out.
    ShowControlsOnce();
    QWidget* widget = QtWidget(this);
    widget->show();
    // A window without a caption has an empty title bar, not one named after the program.
    KeepEmptyTitleEmpty(widget);
    widget->activateWindow();
}

void TForm::AttachToOwner(TForm* owner)
{
    QWidget* widget = QtWidget(this);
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

void TForm::ApplyWindowFlags()
{
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    if (m_systemMenu)
        flags |= Qt::WindowSystemMenuHint;
    if (m_minimizeBox)
        flags |= Qt::WindowMinimizeButtonHint;
    if (m_maximizeBox && m_borderStyle == TFormBorderStyle::bsSizeable)
        flags |= Qt::WindowMaximizeButtonHint;
    QtWidget(this)->setWindowFlags(flags);
    if (m_borderStyle == TFormBorderStyle::bsSingle)
        QtWidget(this)->setFixedSize(QtWidget(this)->size());
}

bool TForm::IsActiveWindow() const
{
    return QApplication::activeWindow() == QtWidget(this);
}

bool TForm::Minimized() const
{
    return QtWidget(this)->isMinimized();
}

void TForm::SetMinimized(bool minimized)
{
    if (minimized)
        QtWidget(this)->showMinimized();
    else
        QtWidget(this)->showNormal();
}

void TForm::Activate()
{
    QtWidget(this)->activateWindow();
}

void TForm::HideWindow()
{
    QtWidget(this)->hide();
}

void TForm::SetApplicationModal(bool modal)
{
    QtWidget(this)->setWindowModality(modal ? Qt::ApplicationModal : Qt::NonModal);
}

void TForm::RunModalLoop()
{
    QEventLoop loop;
    m_endModalLoop = [&loop] { loop.exit(); };
    loop.exec(QEventLoop::DialogExec);
    m_endModalLoop = nullptr;
}

void TForm::PaintInButtonFace()
{
    QPalette palette = QtWidget(this)->palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::Button));
    QtWidget(this)->setPalette(palette);
}

}
