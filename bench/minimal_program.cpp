// The floor for the start-up: the least a Qt Widgets program must do to show the main window's
// picture. It shows the same 550 x 450 background.jpg, embedded the same way as the program's,
// decodes it at the first paint with a plain libjpeg scanline loop, and ends right after that
// first paint, reporting the time the same way the program's start-up does.

#include "bench/FirstPaint.h"
#include "bench/PlainJpeg.h"

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QMetaObject>
#include <QPainter>
#include <QWidget>

namespace {

class PictureWindow : public QWidget {
public:
    explicit PictureWindow(QByteArray jpeg)
        : m_jpeg(std::move(jpeg))
    {
        setFixedSize(550, 450);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (m_bitmap.isNull()) {
            QImage bitmap(550, 450, QImage::Format_RGB888);
            if (bench::PlainJpegDecode(reinterpret_cast<const unsigned char*>(m_jpeg.constData()),
                    static_cast<std::size_t>(m_jpeg.size()), bitmap.bits(),
                    static_cast<std::size_t>(bitmap.bytesPerLine()), 550, 450))
                m_bitmap = std::move(bitmap);
        }
        QPainter painter(this);
        painter.drawImage(0, 0, m_bitmap);
        if (!m_reported && !m_bitmap.isNull()) {
            m_reported = true;
            QMetaObject::invokeMethod(
                this,
                [] {
                    bench::ReportFirstPaint();
                    QCoreApplication::exit(0);
                },
                Qt::QueuedConnection);
        }
    }

private:
    QByteArray m_jpeg;
    QImage m_bitmap;
    bool m_reported = false;
};

}

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QFile file(QStringLiteral(":/background.jpg"));
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    PictureWindow window(file.readAll());
    window.show();
    return application.exec();
}
