// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/InputGate.h"

#include "platform/Dispatch.h"
#include "platform/Form.h"
#include "platform/WindowList.h"
#include "platform/qt/QtAccess.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace platform {

namespace {

// The gate in force, at most one: the window list's.
const InputGate* g_gate = nullptr;

// Input means mouse presses, releases and double clicks, wheel turns, keys, shortcuts, and a close
// sent by the window system; mouse moves, paints and the rest always pass.
bool IsInput(const QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
        return true;
    case QEvent::Close:
        // A close that the program itself sends is no input; the window system's is.
        return event->spontaneous();
    default:
        return false;
    }
}

}

// Watches every event of the application for input to a disabled window.
class InputGate::Filter : public QObject {
public:
    explicit Filter(const InputGate& gate)
        : m_gate(gate)
    {
    }

    // Only input to widgets is judged, by the widget's top-level window, so a click on any child
    // of a disabled form is refused. If the callback throws inside the dispatch, refused stays
    // false and the event goes on.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!IsInput(event) || !watched->isWidgetType())
            return false;
        bool refused = false;
        Dispatch([&] { refused = m_gate.Refuses(static_cast<QWidget*>(watched)->window()); });
        return refused;
    }

private:
    const InputGate& m_gate;
};

// The filter goes on the application only if one exists already. The newest gate becomes the one
// that TakesInput asks.
InputGate::InputGate(std::function<bool(const QWidget* window)> refuses)
    : m_refuses(std::move(refuses))
    , m_filter(std::make_unique<Filter>(*this))
{
    if (QCoreApplication* application = QCoreApplication::instance())
        application->installEventFilter(m_filter.get());
    g_gate = this;
}

InputGate::~InputGate()
{
    // Only the gate in force clears it, so destroying an older gate leaves a newer one in place.
    if (g_gate == this)
        g_gate = nullptr;
}

bool InputGate::Refuses(const QWidget* window) const
{
    return m_refuses(window);
}

bool TakesInput(const QWidget* widget)
{
    return !g_gate || !g_gate->Refuses(widget->window());
}

void TWindowList::InstallInputGate()
{
    // A second call keeps the first gate.
    if (m_gate)
        return;
    m_gate = std::make_shared<InputGate>([this](const QWidget* window) {
        // A window that is none of the list's forms is never refused.
        for (TForm* form : Forms()) {
            if (QtWidget(form) == window)
                return !form->Enabled();
        }
        return false;
    });
}

}
