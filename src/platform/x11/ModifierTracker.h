#pragma once

#include <QHash>
#include <QSet>
#include <QtGlobal>

namespace norvexa::platform::x11 {

// Turns raw key presses and releases into modifier flags in the system's layout
// (platform::ModifierFlag). Plain code, no X: the layer feeds it keycodes and
// the keysym of each key's first level.
class ModifierTracker {
public:
    enum class Modifier { none, shift, control, option, command, capsLock };

    struct Outcome {
        bool accepted = false;     // false for a repeat or a release of a key not held
        bool flagsChanged = false; // the flags differ from those before this event
    };

    static Modifier classify(quint32 keysym);

    Outcome press(quint32 keycode, quint32 keysym);
    Outcome release(quint32 keycode);
    quint64 flags() const;
    void setCapsLock(bool on) { m_capsLock = on; }

private:
    QHash<quint32, Modifier> m_held; // every held key, with its modifier role
    bool m_capsLock = false;
};

} // namespace norvexa::platform::x11
