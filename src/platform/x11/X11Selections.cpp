#include "platform/x11/X11Selections.h"

#include "platform/x11/X11Connection.h"

#include <QDeadlineTimer>
#include <QSet>

// X11 headers last: their macros clash with Qt.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

namespace norvexa::platform::x11 {

namespace {
const QSet<QString> bookkeepingTargets = {
    QStringLiteral("TARGETS"),        QStringLiteral("MULTIPLE"), QStringLiteral("TIMESTAMP"),
    QStringLiteral("SAVE_TARGETS"),   QStringLiteral("DELETE"),   QStringLiteral("INSERT_SELECTION"),
    QStringLiteral("INSERT_PROPERTY")};

QString atomName(Display* display, unsigned long atom) {
    char* name = atom ? XGetAtomName(display, atom) : nullptr;
    if (!name)
        return {};
    QString result = QString::fromLatin1(name);
    XFree(name);
    return result;
}
} // namespace

X11Selections::X11Selections(X11Connection& connection, QObject* parent)
    : QObject(parent)
    , m_connection(&connection) {
    if (!connection.isOpen())
        return;
    if (connection.xfixesEventBase() >= 0) {
        XFixesSelectSelectionInput(
            connection.display(), connection.helperWindow(), connection.atom("CLIPBOARD"),
            XFixesSetSelectionOwnerNotifyMask | XFixesSelectionWindowDestroyNotifyMask |
                XFixesSelectionClientCloseNotifyMask);
        connection.flush();
    }
    m_handlerId = connection.addEventHandler([this](XEvent& event) {
        const int fixesBase = m_connection->xfixesEventBase();
        if (fixesBase >= 0 && event.type == fixesBase + XFixesSelectionNotify) {
            if (reinterpret_cast<XFixesSelectionNotifyEvent&>(event).selection ==
                m_connection->atom("CLIPBOARD"))
                ++m_clipboardChanges;
        } else if (event.type == SelectionRequest &&
                   event.xselectionrequest.owner == m_connection->helperWindow()) {
            serve(event);
        } else if (event.type == SelectionClear &&
                   event.xselectionclear.window == m_connection->helperWindow() &&
                   event.xselectionclear.serial >= ownedSince(event.xselectionclear.selection)) {
            // A notice from before our latest own() ends an earlier ownership.
            servedFor(event.xselectionclear.selection).clear();
        }
    });
}

X11Selections::~X11Selections() {
    if (m_handlerId && m_connection)
        m_connection->removeEventHandler(m_handlerId);
}

QList<X11Selections::Target>& X11Selections::servedFor(unsigned long selection) {
    return selection == m_connection->atom("CLIPBOARD") ? m_clipboard : m_primary;
}

unsigned long& X11Selections::ownedSince(unsigned long selection) {
    return selection == m_connection->atom("CLIPBOARD") ? m_clipboardOwnedSince : m_primaryOwnedSince;
}

unsigned long X11Selections::owner(const char* selection) {
    if (!m_connection || !m_connection->isOpen())
        return 0;
    return XGetSelectionOwner(m_connection->display(), m_connection->atom(selection));
}

bool X11Selections::weOwn(const char* selection) {
    return m_connection && owner(selection) == m_connection->helperWindow() && m_connection->helperWindow();
}

qint64 X11Selections::clipboardChangeCount() {
    if (m_connection && m_connection->xfixesEventBase() >= 0) {
        const int type = m_connection->xfixesEventBase() + XFixesSelectionNotify;
        m_connection->dispatchMatchingNow([type](const XEvent& e) { return e.type == type; });
    }
    return m_clipboardChanges;
}

std::optional<X11Selections::Target> X11Selections::convert(unsigned long selection, unsigned long target,
                                                            int timeoutMs) {
    Display* display = m_connection->display();
    const Window requestor = m_connection->helperWindow();
    const Atom property = m_connection->atom("_NORVEXA_SELECTION");
    XDeleteProperty(display, requestor, property);
    XConvertSelection(display, selection, target, property, requestor, CurrentTime);
    XFlush(display);
    XEvent reply;
    const bool replied = m_connection->waitForEvent(
        [requestor, selection](const XEvent& e) {
            return e.type == SelectionNotify && e.xselection.requestor == requestor &&
                   e.xselection.selection == selection;
        },
        timeoutMs, reply);
    if (!replied || reply.xselection.property == 0)
        return std::nullopt;
    const Atom answered = reply.xselection.property;
    const auto prop = m_connection->windowProperty(requestor, answered, 0, true);
    if (!prop)
        return std::nullopt;
    if (prop->type != m_connection->atom("INCR"))
        return Target{atomName(display, target), prop->type, prop->format, prop->data};

    // In pieces: deleting the property (done by the read) asks for the next
    // one; an empty piece ends the transfer.
    Target whole{atomName(display, target), 0, 8, {}};
    QDeadlineTimer deadline(transferTimeoutMs * 4);
    for (;;) {
        XEvent event;
        const bool more = m_connection->waitForEvent(
            [requestor, answered](const XEvent& e) {
                return e.type == PropertyNotify && e.xproperty.window == requestor &&
                       e.xproperty.atom == answered && e.xproperty.state == PropertyNewValue;
            },
            int(qMax<qint64>(1, qMin<qint64>(deadline.remainingTime(), transferTimeoutMs))), event);
        if (!more)
            return std::nullopt;
        const auto piece = m_connection->windowProperty(requestor, answered, 0, true);
        if (!piece)
            continue; // the notice of the INCR property itself, read already
        if (piece->data.isEmpty())
            return whole.type ? std::optional<Target>(whole) : std::nullopt;
        whole.type = piece->type;
        whole.format = piece->format;
        whole.data += piece->data;
        if (whole.data.size() > maxTransferBytes)
            return std::nullopt;
    }
}

std::optional<QList<X11Selections::Target>> X11Selections::readAll(const char* selectionName) {
    if (!m_connection || !m_connection->isOpen())
        return std::nullopt;
    const unsigned long selection = m_connection->atom(selectionName);
    if (!owner(selectionName))
        return QList<Target>{};
    if (weOwn(selectionName))
        return servedFor(selection);
    QDeadlineTimer deadline(transferTimeoutMs * 2);
    const auto targets = convert(selection, m_connection->atom("TARGETS"), transferTimeoutMs);
    if (!targets || targets->format != 32)
        return std::nullopt;
    QList<Target> result;
    const auto* atoms = reinterpret_cast<const unsigned long*>(targets->data.constData());
    const qsizetype count = targets->data.size() / qsizetype(sizeof(long));
    // What one request can carry back when we serve it again.
    const long maxRequest = XExtendedMaxRequestSize(m_connection->display()) > 0
                                ? XExtendedMaxRequestSize(m_connection->display())
                                : XMaxRequestSize(m_connection->display());
    const qsizetype maxBytes = qsizetype(maxRequest) * 4 - 64;
    QSet<unsigned long> seen;
    for (qsizetype i = 0; i < count && !deadline.hasExpired(); ++i) {
        const unsigned long target = atoms[i];
        if (!target || seen.contains(target))
            continue;
        seen.insert(target);
        if (bookkeepingTargets.contains(atomName(m_connection->display(), target)))
            continue;
        const int left = int(qMax<qint64>(1, deadline.remainingTime()));
        if (auto data = convert(selection, target, qMin(left, transferTimeoutMs));
            data && data->data.size() < maxBytes)
            result.append(*data);
    }
    return result;
}

std::optional<QString> X11Selections::readText(const char* selectionName) {
    if (!m_connection || !m_connection->isOpen() || !owner(selectionName))
        return std::nullopt;
    const unsigned long selection = m_connection->atom(selectionName);
    if (weOwn(selectionName)) {
        for (const Target& t : std::as_const(servedFor(selection)))
            if (t.name == u"UTF8_STRING")
                return QString::fromUtf8(t.data);
        return std::nullopt;
    }
    if (auto utf8 = convert(selection, m_connection->atom("UTF8_STRING"), transferTimeoutMs);
        utf8 && utf8->format == 8)
        return QString::fromUtf8(utf8->data);
    if (auto latin = convert(selection, XA_STRING, transferTimeoutMs); latin && latin->format == 8)
        return QString::fromLatin1(latin->data);
    return std::nullopt;
}

void X11Selections::own(const char* selectionName, QList<Target> targets) {
    if (!m_connection || !m_connection->isOpen())
        return;
    const unsigned long selection = m_connection->atom(selectionName);
    // Events carry the serial of the last request the server had handled:
    // a SelectionClear below this one was sent before we took the selection.
    ownedSince(selection) = NextRequest(m_connection->display());
    // Current time: the server's clock, so a newer owner's timestamp never
    // makes the request fail.
    XSetSelectionOwner(m_connection->display(), selection, m_connection->helperWindow(), CurrentTime);
    servedFor(selection) = std::move(targets);
    m_connection->flush();
}

void X11Selections::clear(const char* selectionName) {
    if (!m_connection || !m_connection->isOpen())
        return;
    const unsigned long selection = m_connection->atom(selectionName);
    servedFor(selection).clear();
    XSetSelectionOwner(m_connection->display(), selection, 0, CurrentTime);
    m_connection->flush();
}

void X11Selections::serve(const XEvent& event) {
    const XSelectionRequestEvent& request = event.xselectionrequest;
    Display* display = m_connection->display();
    const QList<Target>& served = servedFor(request.selection);
    Atom property = request.property ? request.property : request.target; // obsolete requestors
    const QString target = atomName(display, request.target);
    bool answered = false;
    if (!served.isEmpty() && target == u"TARGETS") {
        QList<unsigned long> atoms{m_connection->atom("TARGETS"), m_connection->atom("TIMESTAMP")};
        for (const Target& t : served)
            atoms.append(m_connection->atom(t.name.toLatin1().constData()));
        XChangeProperty(display, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(atoms.constData()), int(atoms.size()));
        answered = true;
    } else if (!served.isEmpty() && target == u"TIMESTAMP") {
        const unsigned long time = CurrentTime;
        XChangeProperty(display, request.requestor, property, XA_INTEGER, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&time), 1);
        answered = true;
    } else {
        for (const Target& t : served) {
            if (t.name != target)
                continue;
            const int itemSize = t.format == 32 ? int(sizeof(long)) : t.format == 16 ? int(sizeof(short)) : 1;
            XChangeProperty(display, request.requestor, property, t.type, t.format, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(t.data.constData()),
                            int(t.data.size() / itemSize));
            answered = true;
            break;
        }
    }
    XEvent notify{};
    notify.xselection.type = SelectionNotify;
    notify.xselection.display = display;
    notify.xselection.requestor = request.requestor;
    notify.xselection.selection = request.selection;
    notify.xselection.target = request.target;
    notify.xselection.property = answered ? property : 0;
    notify.xselection.time = request.time;
    XSendEvent(display, request.requestor, False, NoEventMask, &notify);
    XFlush(display);
}

} // namespace norvexa::platform::x11
