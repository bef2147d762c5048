#include "ui/UiFonts.h"

#include <QStringList>

namespace norvexa::ui {

QFont uiFont(int pixelSize, QFont::Weight weight) {
    QFont font;
    font.setFamilies(
        {QStringLiteral("Inter"), QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Color Emoji")});
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

} // namespace norvexa::ui
