#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace norvexa::platform {

// One item: its (type, data) pairs in the order the item lists them.
using PasteboardItem = QList<QPair<QString, QByteArray>>;
using PasteboardSnapshot = QList<PasteboardItem>;

// The general pasteboard (the clipboard), as the copy route needs it.
class Pasteboard {
public:
    virtual ~Pasteboard() = default;
    // Every item with every type whose data could be read.
    virtual PasteboardSnapshot snapshot() = 0;
    // Grows each time the pasteboard gets new contents; read while blocking.
    virtual qint64 changeCount() = 0;
    virtual std::optional<QString> plainText() = 0;
    // Clears the pasteboard and writes the snapshot's items back (none: cleared).
    virtual void restore(const PasteboardSnapshot& snapshot) = 0;
};

} // namespace norvexa::platform
