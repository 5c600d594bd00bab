// SPDX-License-Identifier: GPL-3.0-or-later
// A second, informative floor for the start-up: the main window as plain Qt would build it, the
// picture and the four captioned buttons at the same places, in the same fonts and sizes, with no
// layer of ours in between and without the course window. Comparing the program with it tells
// what our layer and the course window cost; comparing it with the minimal program tells what
// the button captions themselves cost (the fonts). It ends after its first paint, as the others do.

#include "bench/PictureWidget.h"

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QFont>
#include <QPushButton>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    // The same stand-ins for the fonts that the window names as the program installs.
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"));
    QFile file(QStringLiteral(":/background.jpg"));
    if (!file.open(QIODevice::ReadOnly))
        return 1;

    QWidget window;
    window.setWindowTitle(QString::fromUtf8("Обучаяющая программа"));
    window.setFixedSize(550, 450);
    new bench::PictureWidget(file.readAll(), &window);
    // The buttons of the main window's definition: place, size, caption and font.
    const struct {
        int left, top, width, height;
        const char* caption;
        int pixels;
        bool bold;
    } buttons[] = {
        { 24, 192, 177, 33, "Теоретическая часть", 19, false },
        { 168, 264, 177, 33, "Практическая часть", 19, false },
        { 328, 320, 169, 33, "Тестирование", 19, false },
        { 192, 392, 177, 33, "Выход", 24, true },
    };
    for (const auto& b : buttons) {
        auto* button = new QPushButton(QString::fromUtf8(b.caption), &window);
        QFont font(QStringLiteral("Times New Roman"));
        font.setPixelSize(b.pixels);
        font.setBold(b.bold);
        button->setFont(font);
        button->setGeometry(b.left, b.top, b.width, b.height);
    }
    window.show();
    return application.exec();
}
