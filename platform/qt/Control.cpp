// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Control.h"
#include "platform/qt/QtAccess.h"

#include "platform/qt/Accessibility.h"
#include "platform/Backend.h"
#include "platform/qt/Delivery.h"
#include "platform/Dispatch.h"
#include "platform/Encoding.h"

#include <QEvent>
#include <QFont>
#include <QPalette>
#include <QWidget>

namespace platform {

// Watches a container's widget for size changes, so that children aligned to its client area
// follow it. It is a child of the widget and goes with it.
class TControl::SizeWatcher : public QObject {
public:
    explicit SizeWatcher(TControl* owner)
        : QObject(QtWidget(owner))
        , m_owner(owner)
    {
        QtWidget(owner)->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == QtWidget(m_owner) && event->type() == QEvent::Resize)
            Dispatch([this] { m_owner->AlignControls(); });
        return false;
    }

private:
    TControl* m_owner;
};

QString ShownText(const std::string& caption)
{
    return QString::fromUtf8(caption.data(), static_cast<qsizetype>(Utf8PrefixLength(caption, 4096)));
}

int TControl::Left() const { return QtWidget(this)->x(); }
int TControl::Top() const { return QtWidget(this)->y(); }
int TControl::Width() const { return QtWidget(this)->width(); }
int TControl::Height() const { return QtWidget(this)->height(); }

void TControl::SetBounds(int left, int top, int width, int height)
{
    QtWidget(this)->setGeometry(left, top, width, height);
}

void TControl::SetPosition(int left, int top)
{
    QtWidget(this)->move(left, top);
}

void TControl::SetSize(int width, int height)
{
    QtWidget(this)->resize(width, height);
}

bool TControl::ShownOnScreen() const
{
    return QtWidget(this)->isVisible();
}

void TControl::Invalidate()
{
    QtWidget(this)->update();
}

bool TControl::Enabled() const { return QtWidget(this)->isEnabled(); }

void TControl::SetEnabled(bool enabled)
{
    // Qt moves the focus on by itself when a focused widget is disabled, so that the keyboard
    // is never left on a control that cannot take it.
    QtWidget(this)->setEnabled(enabled);
}

void TControl::SetVisible(bool visible)
{
    m_visible = visible;
    QtWidget(this)->setVisible(visible);
}

bool TControl::TabStop() const
{
    return (QtWidget(this)->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
}

void TControl::SetTabStop(bool tabStop)
{
    QtWidget(this)->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
}

QWidget* QtWidget(const TControl* control)
{
    return NativeAccess::Widget(control)->AsQWidget();
}

void TControl::ApplyFont()
{
    const TFont& font = EffectiveFont();
    QtWidget(this)->setFont(ToQFont(font));
    // The system's window text colour is the palette's own; other colours are set on the widget.
    if (font.Color == TColor::clBlack || font.Color == TColor::clWhite) {
        QPalette palette = QtWidget(this)->palette();
        palette.setColor(QPalette::WindowText, font.Color == TColor::clBlack ? Qt::black : Qt::white);
        palette.setColor(QPalette::ButtonText, font.Color == TColor::clBlack ? Qt::black : Qt::white);
        palette.setColor(QPalette::Text, font.Color == TColor::clBlack ? Qt::black : Qt::white);
        QtWidget(this)->setPalette(palette);
    }
    for (TControl* child : m_children)
        child->ApplyFont();
}

bool TControl::Focused() const
{
    return QtWidget(this)->window()->focusWidget() == QtWidget(this);
}

void TControl::SetFocus()
{
    QtWidget(this)->setFocus(Qt::OtherFocusReason);
}

void TControl::PlaceChild(TControl* child)
{
    QtWidget(child)->setParent(QtWidget(this));
    QtWidget(child)->setVisible(child->m_visible);
}

void TControl::AlignControls()
{
    for (TControl* child : m_children) {
        if (child->m_align == TAlign::alClient)
            QtWidget(child)->setGeometry(QtWidget(this)->contentsRect());
    }
}

void TControl::WatchSize()
{
    new SizeWatcher(this);
}

void TControl::LoadedNatively()
{
    DescribeOptionPositions(QtWidget(this));
}

void DeleteWidget(TControl* control)
{
    delete QtWidget(control);
}

}
