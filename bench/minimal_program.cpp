// SPDX-License-Identifier: GPL-3.0-or-later
// The floor for the start-up: the least a Qt Widgets program must do to show the main window's
// picture. It shows the same 550 x 450 background.jpg, embedded the same way as the program's,
// decodes it at the first paint with a plain libjpeg scanline loop, and ends right after that
// first paint, reporting the time the same way the program's start-up does.

#include "bench/PictureWidget.h"

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QFile file(QStringLiteral(":/background.jpg"));
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    bench::PictureWidget window(file.readAll());
    window.show();
    return application.exec();
}
