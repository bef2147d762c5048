#include "platform/x11/X11Pasteboard.h"

#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Selections.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMimeData>

namespace norvexa::platform::x11 {

X11Pasteboard::X11Pasteboard(X11Connection& connection, X11Selections& selections)
    : m_connection(&connection)
    , m_selections(selections) {}

PasteboardSnapshot X11Pasteboard::snapshot() {
    const unsigned long owner = m_selections.owner("CLIPBOARD");
    if (!owner || !m_connection)
        return {};
    if (!m_selections.weOwn("CLIPBOARD") &&
        m_connection->processOfWindow(owner) == QCoreApplication::applicationPid()) {
        PasteboardItem item;
        if (const QMimeData* data = QGuiApplication::clipboard()->mimeData())
            for (const QString& format : data->formats())
                item.append({format, data->data(format)});
        return item.isEmpty() ? PasteboardSnapshot{} : PasteboardSnapshot{item};
    }
    const auto targets = m_selections.readAll("CLIPBOARD");
    if (!targets || targets->isEmpty())
        return {};
    PasteboardItem item;
    for (const auto& t : *targets) {
        item.append({t.name, t.data});
        m_shapes.insert(t.name, {t.type, t.format});
    }
    return {item};
}

qint64 X11Pasteboard::changeCount() {
    return m_selections.clipboardChangeCount();
}

std::optional<QString> X11Pasteboard::plainText() {
    return m_selections.readText("CLIPBOARD");
}

void X11Pasteboard::restore(const PasteboardSnapshot& snapshot) {
    if (!m_connection)
        return;
    if (snapshot.isEmpty() || snapshot.first().isEmpty()) {
        m_selections.clear("CLIPBOARD");
        return;
    }
    // One item: the X clipboard holds one.
    QList<X11Selections::Target> targets;
    bool hasUtf8 = false;
    QByteArray plain;
    for (const auto& [type, data] : snapshot.first()) {
        const Shape shape = m_shapes.value(type, {m_connection->atom(type.toLatin1().constData()), 8});
        targets.append({type, shape.type, shape.format, data});
        hasUtf8 |= type == u"UTF8_STRING";
        if (type == u"text/plain" || type == u"text/plain;charset=utf-8")
            plain = data;
    }
    // Our own (Qt) data names formats by MIME type; X clients ask for UTF8_STRING.
    if (!hasUtf8 && !plain.isNull())
        targets.append({QStringLiteral("UTF8_STRING"), m_connection->atom("UTF8_STRING"), 8, plain});
    m_selections.own("CLIPBOARD", targets);
}

} // namespace norvexa::platform::x11
