// SPDX-License-Identifier: GPL-3.0-or-later
// A made-up source with every way into Qt's callbacks that the check must find, beside
// mentions that it must leave alone: QObject::connect in a comment, and in a literal.
const char* const kText = "QTimer::singleShot(0, [] {})";

void Raw(QTimer* timer, QWidget* widget)
{
    QObject::connect(timer, &QTimer::timeout, [] {});
    widget->connect(timer, &QTimer::timeout, widget, [] {});
    QTimer::singleShot(10, widget, [] {});
    QMetaObject::invokeMethod(widget, [] {}, Qt::QueuedConnection);
    /* connect(timer, ...) in a block comment */
    timer->callOnTimeout([] {});
    Disconnect(timer);
}
