#pragma once

#include <QString>

namespace norvexa {

// The texts the pill and its list show. Only the empty-list message depends
// on the output language; the others are looked up with the text as its key
// and, with no translation table, are English in both languages.
struct NotesPillTexts {
    static QString pillLabel(qint64 count);
    static QString listHeader(qint64 noteCount);
    static QString followUpBadge(qint64 followUpCount);
    static QString emptyList(const QString& preferredOutputLanguage);
};

} // namespace norvexa
