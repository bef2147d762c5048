#pragma once

#include <QtGlobal>

namespace norvexa::platform::x11 {

// The system's virtual key code for an X keysym (first level, any case), or -1
// for keys the layer does not name. Escape is 53, Return 36.
int systemKeyCode(quint32 keysym);

} // namespace norvexa::platform::x11
