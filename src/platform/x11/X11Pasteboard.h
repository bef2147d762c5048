#pragma once

#include "platform/Pasteboard.h"

#include <QHash>
#include <QPointer>

namespace norvexa::platform::x11 {

class X11Connection;
class X11Selections;

// The clipboard (CLIPBOARD selection) for the copy route. Reads go through the
// private connection, never Qt's (whose cached formats lag while the main loop
// is blocked); when our own process owns the clipboard its data is taken from
// Qt directly, since Qt cannot answer a request while we block.
class X11Pasteboard : public platform::Pasteboard {
public:
    X11Pasteboard(X11Connection& connection, X11Selections& selections);

    PasteboardSnapshot snapshot() override;
    qint64 changeCount() override;
    std::optional<QString> plainText() override;
    void restore(const PasteboardSnapshot& snapshot) override;

private:
    struct Shape {
        unsigned long type = 0;
        int format = 8;
    };
    QPointer<X11Connection> m_connection;
    X11Selections& m_selections;
    QHash<QString, Shape> m_shapes; // type and format of each target last read
};

} // namespace norvexa::platform::x11
