#pragma once

#include <QString>

namespace norvexa::text {

// The whitespace-and-newline set is Unicode's space separators, the line and
// paragraph separators, tab, U+000A..U+000D and U+0085: exactly what
// QString::trimmed() removes, so every trim in the system goes through here.
inline QString trimmed(const QString& s) {
    return s.trimmed();
}

inline bool isBlank(const QString& s) {
    return s.trimmed().isEmpty();
}

// User-perceived characters (extended grapheme clusters), not UTF-16 units.
qsizetype graphemeCount(const QString& s);

// Cuts a text to at most maxChars UTF-16 units without splitting a surrogate
// pair and escapes control characters, for log lines.
QString forLog(const QString& s, qsizetype maxChars = 2048);

} // namespace norvexa::text
