#include "AtspiProbe.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>

namespace {
constexpr int callTimeoutMs = 500;
const QString accessibleInterface = QStringLiteral("org.a11y.atspi.Accessible");

QDBusConnection connectToAccessibilityBus() {
    // Plain messages, not QDBusInterface: its introspection cache lives until exit.
    const QDBusReply<QString> address = QDBusConnection::sessionBus().call(
        QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                       QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress")));
    if (!address.isValid())
        return QDBusConnection(QStringLiteral("none"));
    return QDBusConnection::connectToBus(address.value(), QStringLiteral("norvexa-e2e-a11y"));
}

QDBusMessage call(const QDBusConnection& bus, const QString& service, const QString& path,
                  const QString& interface, const QString& method, const QVariantList& args = {}) {
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(args);
    return bus.call(message, QDBus::Block, callTimeoutMs);
}

QList<QPair<QString, QString>> children(const QDBusConnection& bus, const QString& service,
                                        const QString& path) {
    QList<QPair<QString, QString>> out;
    const QDBusMessage reply = call(bus, service, path, accessibleInterface, QStringLiteral("GetChildren"));
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty() ||
        !reply.arguments().constFirst().canConvert<QDBusArgument>())
        return out;
    const QDBusArgument array = reply.arguments().constFirst().value<QDBusArgument>();
    array.beginArray();
    while (!array.atEnd()) {
        QString childService;
        QDBusObjectPath childPath;
        array.beginStructure();
        array >> childService >> childPath;
        array.endStructure();
        out.append({childService, childPath.path()});
    }
    array.endArray();
    return out;
}
} // namespace

AtspiProbe::AtspiProbe()
    : bus_(connectToAccessibilityBus()) {}

AtspiProbe::~AtspiProbe() {
    QDBusConnection::disconnectFromBus(bus_.name());
}

void AtspiProbe::enableAccessibility() {
    QDBusMessage set = QDBusMessage::createMethodCall(
        QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"));
    set.setArguments({QStringLiteral("org.a11y.Status"), QStringLiteral("IsEnabled"),
                      QVariant::fromValue(QDBusVariant(true))});
    QDBusConnection::sessionBus().call(set);
}

QList<AtspiProbe::Node> AtspiProbe::showingNodesOf(qint64 pid) {
    QList<Node> out;
    if (!bus_.isConnected())
        return out;
    const auto apps = children(bus_, QStringLiteral("org.a11y.atspi.Registry"),
                               QStringLiteral("/org/a11y/atspi/accessible/root"));
    for (const auto& [service, path] : apps) {
        const QDBusMessage owner = call(
            bus_, QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetConnectionUnixProcessID"), {service});
        if (owner.arguments().isEmpty() || owner.arguments().constFirst().toLongLong() != pid)
            continue;
        walk(service, path, 0, out);
    }
    return out;
}

bool AtspiProbe::shows(qint64 pid, const QString& needle) {
    for (const Node& node : showingNodesOf(pid))
        if (node.name.contains(needle) || node.text.contains(needle))
            return true;
    return false;
}

void AtspiProbe::walk(const QString& service, const QString& path, int depth, QList<Node>& out) {
    if (depth > 24)
        return;
    Node node;
    const QDBusMessage states = call(bus_, service, path, accessibleInterface, QStringLiteral("GetState"));
    if (states.type() == QDBusMessage::ReplyMessage && !states.arguments().isEmpty()) {
        QList<uint> bits;
        states.arguments().constFirst().value<QDBusArgument>() >> bits;
        node.showing = !bits.isEmpty() && (bits[0] & (1u << 25)); // ATSPI_STATE_SHOWING
    }
    if (depth > 0 && !node.showing)
        return; // a hidden window or widget: nothing under it is on screen
    const QDBusMessage name = call(bus_, service, path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                   QStringLiteral("Get"), {accessibleInterface, QStringLiteral("Name")});
    if (name.type() == QDBusMessage::ReplyMessage && !name.arguments().isEmpty())
        node.name = name.arguments().constFirst().value<QDBusVariant>().variant().toString();
    const QDBusMessage role = call(bus_, service, path, accessibleInterface, QStringLiteral("GetRoleName"));
    if (role.type() == QDBusMessage::ReplyMessage && !role.arguments().isEmpty())
        node.role = role.arguments().constFirst().toString();
    const QDBusMessage text =
        call(bus_, service, path, QStringLiteral("org.a11y.atspi.Text"), QStringLiteral("GetText"), {0, -1});
    if (text.type() == QDBusMessage::ReplyMessage && !text.arguments().isEmpty())
        node.text = text.arguments().constFirst().toString();
    const QDBusMessage extents = call(bus_, service, path, QStringLiteral("org.a11y.atspi.Component"),
                                      QStringLiteral("GetExtents"), {uint(0)});
    if (extents.type() == QDBusMessage::ReplyMessage && !extents.arguments().isEmpty()) {
        int x = 0, y = 0, w = 0, h = 0;
        const QDBusArgument box = extents.arguments().constFirst().value<QDBusArgument>();
        box.beginStructure();
        box >> x >> y >> w >> h;
        box.endStructure();
        node.extents = QRect(x, y, w, h);
    }
    if (depth > 0)
        out.append(node);
    for (const auto& [childService, childPath] : children(bus_, service, path))
        walk(childService, childPath, depth + 1, out);
}
