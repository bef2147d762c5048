#include "platform/x11/AtspiClient.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>

namespace norvexa::platform::x11 {

namespace {
const QString accessibleInterface = QStringLiteral("org.a11y.atspi.Accessible");
const QString textInterface = QStringLiteral("org.a11y.atspi.Text");
const QString documentInterface = QStringLiteral("org.a11y.atspi.Document");
const QString rootPath = QStringLiteral("/org/a11y/atspi/accessible/root");
constexpr int retryAfterMs = 5000;

QList<AccessibleElement> readReferences(const QDBusArgument& arg) {
    QList<AccessibleElement> result;
    arg.beginArray();
    while (!arg.atEnd()) {
        QString service;
        QDBusObjectPath path;
        arg.beginStructure();
        arg >> service >> path;
        arg.endStructure();
        result.append({service, path.path()});
    }
    arg.endArray();
    return result;
}
} // namespace

AtspiClient::AtspiClient() = default;

AtspiClient::~AtspiClient() {
    if (m_bus)
        QDBusConnection::disconnectFromBus(m_bus->name());
}

bool AtspiClient::isAvailable() {
    if (m_bus && m_bus->isConnected())
        return true;
    if (m_lastAttempt.isValid() && m_lastAttempt.elapsed() < retryAfterMs)
        return false;
    m_lastAttempt.start();
    QDBusMessage get =
        QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                       QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress"));
    const QDBusMessage reply = QDBusConnection::sessionBus().call(get, QDBus::Block, callTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return false;
    const QString address = reply.arguments().first().toString();
    if (address.isEmpty())
        return false;
    // A name of this client's own: another client's connection stays untouched.
    const QString name = QStringLiteral("norvexa-atspi-%1").arg(quintptr(this), 0, 16);
    QDBusConnection::disconnectFromBus(name);
    QDBusConnection bus = QDBusConnection::connectToBus(address, name);
    if (!bus.isConnected())
        return false;
    m_bus = bus;
    return true;
}

std::optional<QDBusMessage> AtspiClient::call(const AccessibleElement& element, const QString& interface,
                                              const QString& method, const QList<QVariant>& arguments) {
    if (!isAvailable())
        return std::nullopt;
    QDBusMessage message = QDBusMessage::createMethodCall(element.service, element.path, interface, method);
    message.setArguments(arguments);
    QDBusMessage reply = m_bus->call(message, QDBus::Block, callTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage)
        return std::nullopt;
    return reply;
}

std::optional<QList<AccessibleElement>> AtspiClient::children(const AccessibleElement& element) {
    const auto reply = call(element, accessibleInterface, QStringLiteral("GetChildren"));
    if (!reply || reply->arguments().isEmpty() || !reply->arguments().first().canConvert<QDBusArgument>())
        return std::nullopt;
    return readReferences(reply->arguments().first().value<QDBusArgument>());
}

std::optional<QList<uint>> AtspiClient::states(const AccessibleElement& element) {
    const auto reply = call(element, accessibleInterface, QStringLiteral("GetState"));
    if (!reply || reply->arguments().isEmpty() || !reply->arguments().first().canConvert<QDBusArgument>())
        return std::nullopt;
    QList<uint> words;
    const QDBusArgument arg = reply->arguments().first().value<QDBusArgument>();
    arg >> words;
    return words;
}

std::optional<uint> AtspiClient::role(const AccessibleElement& element) {
    const auto reply = call(element, accessibleInterface, QStringLiteral("GetRole"));
    if (!reply || reply->arguments().isEmpty())
        return std::nullopt;
    return reply->arguments().first().toUInt();
}

bool AtspiClient::hasState(const QList<uint>& words, uint state) {
    const qsizetype word = qsizetype(state / 32);
    return word < words.size() && (words[word] & (1u << (state % 32)));
}

std::optional<AccessibleElement> AtspiClient::application(qint64 processIdentifier) {
    if (processIdentifier <= 0 || !isAvailable())
        return std::nullopt;
    const auto apps = children({QStringLiteral("org.a11y.atspi.Registry"), rootPath});
    if (!apps)
        return std::nullopt;
    QDBusConnectionInterface* busInterface = m_bus->interface();
    for (const AccessibleElement& app : *apps) {
        if (!busInterface)
            break;
        const QDBusReply<uint> pid = busInterface->servicePid(app.service);
        if (pid.isValid() && qint64(pid.value()) == processIdentifier)
            return app;
    }
    return std::nullopt;
}

template <typename Accept>
std::optional<AccessibleElement> AtspiClient::search(const AccessibleElement& application, Accept accept) {
    QDeadlineTimer deadline(searchBudgetMs);
    const auto windows = children(application);
    if (!windows)
        return std::nullopt;
    // Active windows first: the focus lives there.
    QList<AccessibleElement> stack;
    QList<AccessibleElement> inactive;
    for (const AccessibleElement& w : *windows) {
        const auto s = states(w);
        if (s && hasState(*s, stateActive))
            stack.append(w);
        else
            inactive.append(w);
    }
    stack = inactive + stack; // the stack pops from the back
    int visited = 0;
    while (!stack.isEmpty() && visited < maxVisitedNodes && !deadline.hasExpired()) {
        const AccessibleElement element = stack.takeLast();
        ++visited;
        const auto s = states(element);
        if (!s)
            continue;
        if (accept(element, *s))
            return element;
        if (!hasState(*s, stateShowing))
            continue; // hidden subtrees hold no focus
        const auto kids = children(element);
        if (!kids)
            continue;
        for (auto it = kids->crbegin(); it != kids->crend(); ++it)
            stack.append(*it);
    }
    return std::nullopt;
}

std::optional<AccessibleElement> AtspiClient::focusedElement(const AccessibleElement& application) {
    return search(application,
                  [](const AccessibleElement&, const QList<uint>& s) { return hasState(s, stateFocused); });
}

std::optional<AccessibleElement> AtspiClient::findRole(const AccessibleElement& application, uint wanted) {
    return search(application, [this, wanted](const AccessibleElement& e, const QList<uint>&) {
        const auto r = role(e);
        return r && *r == wanted;
    });
}

std::optional<int> AtspiClient::selectionCount(const AccessibleElement& element) {
    const auto reply = call(element, textInterface, QStringLiteral("GetNSelections"));
    if (!reply || reply->arguments().isEmpty())
        return std::nullopt;
    return reply->arguments().first().toInt();
}

std::optional<TextRange> AtspiClient::selection(const AccessibleElement& element, int index) {
    const auto reply = call(element, textInterface, QStringLiteral("GetSelection"), {QVariant(index)});
    if (!reply || reply->arguments().size() < 2)
        return std::nullopt;
    const qint64 start = reply->arguments().at(0).toInt();
    const qint64 end = reply->arguments().at(1).toInt();
    if (end <= start)
        return std::nullopt;
    return TextRange{start, end - start};
}

std::optional<QString> AtspiClient::text(const AccessibleElement& element, qint64 start, qint64 end) {
    const auto reply =
        call(element, textInterface, QStringLiteral("GetText"), {QVariant(int(start)), QVariant(int(end))});
    if (!reply || reply->arguments().isEmpty())
        return std::nullopt;
    return reply->arguments().first().toString();
}

std::optional<QString> AtspiClient::documentAttribute(const AccessibleElement& element, const QString& name) {
    const auto reply =
        call(element, documentInterface, QStringLiteral("GetAttributeValue"), {QVariant(name)});
    if (!reply || reply->arguments().isEmpty())
        return std::nullopt;
    return reply->arguments().first().toString();
}

} // namespace norvexa::platform::x11
