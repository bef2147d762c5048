#include "app/TextRules.h"

#include <QTextBoundaryFinder>

namespace norvexa::text {

qsizetype graphemeCount(const QString& s) {
    if (s.isEmpty())
        return 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, s);
    qsizetype count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

QString forLog(const QString& s, qsizetype maxChars) {
    QString out;
    out.reserve(qMin(s.size(), maxChars));
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        QString piece;
        if (c == u'\n')
            piece = QStringLiteral("\\n");
        else if (c == u'\r')
            piece = QStringLiteral("\\r");
        else if (c == u'\t')
            piece = QStringLiteral("\\t");
        else if (c.unicode() < 0x20 || c.unicode() == 0x7f || (c.unicode() >= 0x80 && c.unicode() < 0xa0))
            piece = QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else if (c.isHighSurrogate() && i + 1 < s.size())
            piece = s.mid(i++, 2);
        else
            piece = c;
        if (out.size() + piece.size() > maxChars)
            break;
        out += piece;
    }
    return out;
}

} // namespace norvexa::text
