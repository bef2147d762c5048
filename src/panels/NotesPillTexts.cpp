#include "panels/NotesPillTexts.h"

#include "app/BuiltInTexts.h"

namespace norvexa {

namespace {
QString withNumber(const BilingualText& text, qint64 n) {
    return text.english.toString().replace(QStringLiteral("%lld"), QString::number(n));
}
} // namespace

QString NotesPillTexts::pillLabel(qint64 count) {
    return count < 1 ? texts::pillLabelEmpty.english.toString() : withNumber(texts::pillLabelCount, count);
}

QString NotesPillTexts::listHeader(qint64 noteCount) {
    return withNumber(texts::pillLabelCount, noteCount);
}

QString NotesPillTexts::followUpBadge(qint64 followUpCount) {
    return withNumber(texts::pillFollowUpBadge, followUpCount);
}

QString NotesPillTexts::emptyList(const QString& preferredOutputLanguage) {
    return texts::pillEmptyList.in(preferredOutputLanguage);
}

} // namespace norvexa
