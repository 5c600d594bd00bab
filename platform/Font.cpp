#include "platform/Font.h"

#include <QFont>

namespace platform {

QFont ToQFont(const TFont& font)
{
    QFont result(QString::fromStdString(font.Name));
    result.setPixelSize(font.Height < 0 ? -font.Height : font.Height);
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

bool ColorFromName(const std::string& name, TColor& color)
{
    static const struct {
        const char* name;
        TColor color;
    } table[] = {
        { "clWindowText", TColor::clWindowText },
        { "clBtnFace", TColor::clBtnFace },
        { "clBtnText", TColor::clBtnText },
        { "clWindow", TColor::clWindow },
        { "clBlack", TColor::clBlack },
        { "clWhite", TColor::clWhite },
    };
    for (const auto& entry : table) {
        if (name == entry.name) {
            color = entry.color;
            return true;
        }
    }
    return false;
}

}
