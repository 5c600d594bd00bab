// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/TextFit.h"

#include <QFont>
#include <QFontMetrics>
#include <QList>
#include <QRect>
#include <QString>
#include <QTextLayout>
#include <QTextOption>

#include <climits>

namespace platform {

namespace {

bool Fits(const QFontMetrics& metrics, const QRect& area, int flags, const QList<uint>& characters, qsizetype count)
{
    if (count == 0)
        return true;
    const QString prefix = QString::fromUcs4(reinterpret_cast<const char32_t*>(characters.constData()), count);
    // The text is laid out in a rectangle as wide as the area and as tall as it needs, so that
    // the rectangle it takes tells both a word too wide and lines too many.
    const QRect needed = metrics.boundingRect(QRect(0, 0, area.width(), INT_MAX / 4), flags, prefix);
    return needed.width() <= area.width() && needed.height() <= area.height();
}

}

std::size_t CharactersThatFit(const QFontMetrics& metrics, const QRect& area, int flags, const QString& text)
{
    const QList<uint> characters = text.toUcs4();
    if (Fits(metrics, area, flags, characters, characters.size()))
        return static_cast<std::size_t>(characters.size());
    // A longer start of a text never takes less room than a shorter one, so the longest start
    // that fits is found by halving.
    qsizetype fits = 0;
    qsizetype fails = characters.size();
    while (fails - fits > 1) {
        const qsizetype middle = fits + (fails - fits) / 2;
        if (Fits(metrics, area, flags, characters, middle))
            fits = middle;
        else
            fails = middle;
    }
    return static_cast<std::size_t>(fits);
}

std::size_t CharactersThatFitWrapped(const QFont& font, const QRect& area, const QString& text)
{
    // The same layout as the label's drawing: the text's lines wrapped at word boundaries to the
    // width, each placed right under the one before, from the top of the rectangle.
    QTextLayout layout(text, font);
    QTextOption option(Qt::AlignLeft | Qt::AlignTop);
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    const qreal width = area.width();
    const qreal leading = QFontMetricsF(font).leading();
    qsizetype shownUnits = 0;
    qreal top = -leading;
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        top += leading;
        line.setPosition(QPointF(0, top));
        top += line.height();
        if (top > area.height())
            break;
        if (line.naturalTextWidth() <= width) {
            shownUnits = line.textStart() + line.textLength();
            continue;
        }
        // A word too long for the width runs past the right edge: the characters up to the one
        // that the edge cuts show.
        shownUnits = line.xToCursor(width, QTextLine::CursorOnCharacter);
        break;
    }
    layout.endLayout();
    return static_cast<std::size_t>(QStringView(text).left(shownUnits).toUcs4().size());
}

}
