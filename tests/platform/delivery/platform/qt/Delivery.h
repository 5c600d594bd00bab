// SPDX-License-Identifier: GPL-3.0-or-later
// A made-up delivery header: the one place where the check allows Qt's own connections.
template<class Sender, class Signal, class Call>
void Connect(Sender* sender, Signal signal, QObject* context, Call call)
{
    QObject::connect(sender, signal, context, call);
    QTimer::singleShot(0, context, call);
}
