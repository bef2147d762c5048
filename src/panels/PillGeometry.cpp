#include "panels/PillGeometry.h"

#include <QVariantList>

#include <algorithm>
#include <cmath>

namespace norvexa {

QRectF PillGeometry::clamped(const QRectF& r, const QRectF& v) {
    // min(max(...)) and not std::clamp: the upper bound must win when lo > hi.
    const double x = std::min(std::max(r.x(), v.x() + margin), v.x() + v.width() - r.width() - margin);
    const double y = std::min(std::max(r.y(), v.y() + margin), v.y() + v.height() - r.height() - margin);
    return {x, y, r.width(), r.height()};
}

QPointF PillGeometry::defaultOrigin(const QRectF& v) {
    return {v.x() + v.width() - pillWidth - defaultInset, v.y() + defaultInset};
}

namespace {
std::optional<double> finiteNumber(const QVariant& v) {
    bool ok = false;
    double d = 0;
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        d = v.toDouble(&ok);
        break;
    case QMetaType::QString:
        // The settings file keeps every element as text.
        d = v.toString().trimmed().toDouble(&ok);
        break;
    default:
        return std::nullopt;
    }
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return d;
}
} // namespace

std::optional<QPointF> PillGeometry::parseStoredOrigin(const QVariant& stored) {
    QVariantList list;
    if (stored.typeId() == QMetaType::QVariantList)
        list = stored.toList();
    else if (stored.typeId() == QMetaType::QStringList)
        for (const QString& s : stored.toStringList())
            list.append(s);
    else
        return std::nullopt;
    if (list.size() != 2)
        return std::nullopt;
    const auto x = finiteNumber(list[0]);
    const auto y = finiteNumber(list[1]);
    if (!x || !y)
        return std::nullopt;
    return QPointF(*x, *y);
}

QPointF PillGeometry::restoredOrigin(const QVariant& stored, const QRectF& visible) {
    const auto origin = parseStoredOrigin(stored);
    if (!origin)
        return defaultOrigin(visible);
    return clamped(QRectF(*origin, QSizeF(pillWidth, pillHeight)), visible).topLeft();
}

double PillGeometry::listHeight(qsizetype n) {
    if (n <= 0)
        return emptyListHeight;
    return std::min(heightPerNote * double(n) + listFixedHeight, maximumListHeight);
}

QRectF PillGeometry::listFrame(const QRectF& f, qsizetype n, const QRectF& v) {
    return clamped({f.x() + f.width() - listWidth, f.y(), listWidth, listHeight(n)}, v);
}

QRectF PillGeometry::collapseFrame(const QRectF& f) {
    return {f.x() + f.width() - pillWidth, f.y(), pillWidth, pillHeight};
}

} // namespace norvexa
