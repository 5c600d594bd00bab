// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/Accessibility.h"

#include "platform/qt/Delivery.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>
#include <QStringList>
#include <QTabWidget>

namespace platform {

namespace {

void SetAccessibleName(QWidget* widget, const QString& name)
{
    // Qt tells the screen reader itself when the name changes.
    if (widget->accessibleName() != name)
        widget->setAccessibleName(name);
}

// The texts of the labels that the window shows now, in the order of its controls: on a window
// with pages, only those of the page in front.
QStringList ShownLabelTexts(QWidget* root, QWidget* window)
{
    QStringList texts;
    for (QLabel* label : root->findChildren<QLabel*>()) {
        // A message box over the window is a window of its own, with labels of its own.
        if (label->window() != window || !label->isVisibleTo(window))
            continue;
        QString text = label->text().trimmed();
        if (!text.isEmpty())
            texts << text;
    }
    return texts;
}

void UpdateWindowDescription(QWidget* window)
{
    QString description = ShownLabelTexts(window, window).join(QLatin1Char(' '));
    if (window->accessibleDescription() != description)
        window->setAccessibleDescription(description);
}

// A notification without any area on the screen: the announcements of its window. Screen
// readers speak a notification's name as soon as it is shown.
class AnnouncementWidget : public QWidget {
public:
    explicit AnnouncementWidget(QWidget* window)
        : QWidget(window)
    {
        setObjectName(QStringLiteral("announcements"));
        setGeometry(0, 0, 0, 0);
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }
};

QAccessibleInterface* AnnouncementAccessible(const QString&, QObject* object)
{
    if (auto* widget = dynamic_cast<AnnouncementWidget*>(object))
        return new QAccessibleWidget(widget, QAccessible::Notification);
    return nullptr;
}

// Speaks the texts that appear in the active window while the student works in it. The texts of
// one turn of the event loop (the score line and the grade line of one press of a button) are
// spoken together, in the order they appeared, once the handler that showed them has finished.
class Announcer : public QObject {
public:
    static Announcer* Instance()
    {
        static QPointer<Announcer> instance;
        if (!instance) {
            static const bool factoryInstalled = (QAccessible::installFactory(AnnouncementAccessible), true);
            (void)factoryInstalled;
            instance = new Announcer(qApp);
        }
        return instance;
    }

    void Announce(QWidget* window, const QString& text)
    {
        // What appears in a window that is not active is spoken with the window when it becomes
        // active: it is the window's description.
        if (!window->isActiveWindow() || text.isEmpty())
            return;
        if (m_window != window)
            m_texts.clear();
        m_window = window;
        m_texts << text;
        if (!m_scheduled) {
            m_scheduled = true;
            Later(this, [this] { Flush(); });
        }
    }

private:
    explicit Announcer(QObject* parent)
        : QObject(parent)
    {
    }

    void Flush()
    {
        m_scheduled = false;
        QStringList texts;
        texts.swap(m_texts);
        QWidget* window = m_window;
        if (!window || texts.isEmpty() || !window->isActiveWindow())
            return;
        auto* area = window->findChild<AnnouncementWidget*>(QStringLiteral("announcements"), Qt::FindDirectChildrenOnly);
        if (!area)
            area = new AnnouncementWidget(window);
        area->setAccessibleName(texts.join(QLatin1Char(' ')));
        area->show();
        // Hidden again as soon as the screen reader has heard of it: it must not be spoken again
        // when the window is shown another time, and the same text next time is news again.
        Later(area, [area] { area->hide(); });
    }

    QPointer<QWidget> m_window;
    QStringList m_texts;
    bool m_scheduled = false;
};

void ShownPageChanged(QTabWidget* pages, bool announce)
{
    QWidget* window = pages->window();
    // A caption of the window's own names it; the title bar of a window without one stays empty.
    SetAccessibleName(window, window->windowTitle().isEmpty() ? pages->tabText(pages->currentIndex()) : QString());
    UpdateWindowDescription(window);
    // The screen reader says the page's name itself, as its tab takes the focus.
    if (announce && pages->currentWidget())
        Announcer::Instance()->Announce(window, ShownLabelTexts(pages->currentWidget(), window).join(QLatin1Char(' ')));
}

QLabel* FirstLabel(QWidget* container)
{
    for (QObject* child : container->children()) {
        if (auto* label = qobject_cast<QLabel*>(child))
            return label;
    }
    return nullptr;
}

}

void FollowShownPage(QTabWidget* pages)
{
    Connect(pages, &QTabWidget::currentChanged, pages, [pages](int) { ShownPageChanged(pages, true); });
    ShownPageChanged(pages, false);
}

void LabelTextChanged(QLabel* label)
{
    if (auto* group = qobject_cast<QGroupBox*>(label->parentWidget())) {
        if (group->title().isEmpty() && FirstLabel(group) == label)
            SetAccessibleName(group, label->text());
    }
    QWidget* window = label->window();
    if (window == label)
        return;
    UpdateWindowDescription(window);
    if (label->isVisibleTo(window))
        Announcer::Instance()->Announce(window, label->text().trimmed());
}

void DescribeOptionPositions(QWidget* container)
{
    QList<QRadioButton*> options;
    for (QObject* child : container->children()) {
        if (auto* option = qobject_cast<QRadioButton*>(child))
            options << option;
    }
    if (options.size() < 2)
        return;
    for (qsizetype i = 0; i < options.size(); ++i)
        options[i]->setAccessibleDescription(QStringLiteral("%1 из %2").arg(i + 1).arg(options.size()));
}

}
