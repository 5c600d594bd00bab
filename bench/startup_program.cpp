// SPDX-License-Identifier: GPL-3.0-or-later
// The program's own start-up, exactly as src/main.cpp has it, with one addition: a watch on the
// main window's picture that ends the program right after the first paint in which the picture
// was decoded. The start-up runner times it from the moment it starts the process.

#include "platform/Application.h"
#include "src/Unit1.h"
#include "src/Unit2.h"
#include "platform/qt/QtAccess.h"

#include "bench/FirstPaint.h"

#include <QEvent>
#include <QMetaObject>
#include <QObject>
#include <QWidget>

using platform::Application;

namespace {

// Sees every paint event of the picture before the picture handles it, and queues a look at
// the picture for the moment that paint (and the flush of the window it belongs to) is over.
// The first look that finds the bitmap decoded reports the time and stops the event loop.
class FirstPaintWatch : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_lookQueued && !m_done) {
            m_lookQueued = true;
            QMetaObject::invokeMethod(this, [this] { Look(); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    void Look()
    {
        m_lookQueued = false;
        if (m_done || Form1 == nullptr || !Form1->Image1->Decoded())
            return;
        m_done = true;
        bench::ReportFirstPaint();
        Application->Terminate();
    }

    bool m_lookQueued = false;
    bool m_done = false;
};

}

int main(int argc, char** argv)
{
    platform::TApplication application(argc, argv);
    Application->Initialize();
    Application->CreateForm(Form1);
    FirstPaintWatch watch;
    QtWidget(Form1->Image1)->installEventFilter(&watch);
    Application->CreateForm(Form2);
    Application->Run();
    return 0;
}
