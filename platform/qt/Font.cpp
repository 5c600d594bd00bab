// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Font.h"
#include "platform/qt/QtAccess.h"

#include <QFont>
#include <QFontDatabase>
#include <QHash>

#include <algorithm>

namespace platform {

namespace {

// The family to ask Qt for: the name itself when this system has that family, else its first
// substitute. Asked for a family that is not installed, Qt sorts every font of the system for a
// fallback before it gets to the substitutes, which costs milliseconds for each font.
QString FamilyToAsk(const std::string& name)
{
    static QHash<QString, QString> resolved;
    const QString family = QString::fromStdString(name);
    auto found = resolved.constFind(family);
    if (found != resolved.constEnd())
        return *found;
    QString ask = family;
    const QStringList substitutes = QFont::substitutes(family);
    if (!substitutes.isEmpty() && !QFontDatabase::hasFamily(family))
        ask = substitutes.first();
    resolved.insert(family, ask);
    return ask;
}

}

QFont ToQFont(const TFont& font)
{
    QFont result(FamilyToAsk(font.Name));
    // The height's magnitude, computed wide so that no height overflows, and kept within bounds.
    const long long height = font.Height < 0 ? -static_cast<long long>(font.Height) : font.Height;
    result.setPixelSize(static_cast<int>(std::clamp<long long>(height, 1, kMaxFontPixels)));
    result.setBold(font.Bold);
    result.setItalic(font.Italic);
    result.setUnderline(font.Underline);
    return result;
}

void InstallFontSubstitutes()
{
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"));
}

}
