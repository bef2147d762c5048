#pragma once

#include <QFont>

namespace norvexa::ui {

// The interface font at a size in points (logical pixels): Inter for Latin
// text, WenQuanYi Micro Hei for Chinese, Noto Color Emoji for the rest.
QFont uiFont(int pixelSize, QFont::Weight weight = QFont::Normal);

// Weights under the names the panels use.
inline constexpr QFont::Weight regular = QFont::Normal;
inline constexpr QFont::Weight medium = QFont::Medium;
inline constexpr QFont::Weight semibold = QFont::DemiBold;

} // namespace norvexa::ui
