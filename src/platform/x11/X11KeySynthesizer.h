#pragma once

#include "platform/KeySynthesizer.h"

#include <QPointer>

namespace norvexa::platform::x11 {

class X11Connection;

// Ctrl+C through XTest, once no modifier is physically held any more (the
// double tap fires while Alt is still down: a copy then would arrive as
// Ctrl+Alt+C). Terminal emulators never get it: it interrupts their job.
class X11KeySynthesizer : public platform::KeySynthesizer {
public:
    static constexpr int modifierReleaseWaitMs = 500;

    explicit X11KeySynthesizer(X11Connection& connection);
    bool postCopy() override;

private:
    bool modifiersHeld();
    QPointer<X11Connection> m_connection;
};

} // namespace norvexa::platform::x11
