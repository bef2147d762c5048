#pragma once

#include <QColor>

namespace norvexa {

// The island's seven colours (grey levels with alpha).
struct IslandStyle {
    static QColor background() { return grey(0.04, 1.0); }
    static QColor fieldBackground() { return grey(1.0, 0.1); }
    static QColor primaryText() { return grey(0.96, 1.0); }
    static QColor secondaryText() { return grey(0.62, 1.0); }
    static QColor tertiaryText() { return grey(0.45, 1.0); }
    static QColor accent() { return grey(0.98, 1.0); }
    static QColor liveAccent() { return grey(0.75, 1.0); }

private:
    static QColor grey(double white, double alpha) { return QColor::fromRgbF(white, white, white, alpha); }
};

} // namespace norvexa
