#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace norvexa::platform::x11 {

// A window's title from its properties: _NET_WM_NAME (UTF-8) when it says
// something, else WM_NAME (already decoded from its text encoding), else an
// empty _NET_WM_NAME; absent when the window has neither.
std::optional<QString> decodeWindowTitle(const std::optional<QByteArray>& netWmName,
                                         const std::optional<QString>& wmName);

} // namespace norvexa::platform::x11
