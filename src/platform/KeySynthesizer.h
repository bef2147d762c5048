#pragma once

namespace norvexa::platform {

// Synthetic key presses posted to the system.
class KeySynthesizer {
public:
    virtual ~KeySynthesizer() = default;
    // Posts the copy shortcut (press and release) to the focused window. False
    // when nothing was posted: the events could not be made, or the focused
    // window must not get it (a terminal emulator would interrupt its job).
    virtual bool postCopy() = 0;
};

} // namespace norvexa::platform
