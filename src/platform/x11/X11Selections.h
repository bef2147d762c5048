#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

union _XEvent;

namespace norvexa::platform::x11 {

class X11Connection;

// Reads and serves X selections (CLIPBOARD, PRIMARY) on the private
// connection, so that reading never runs Qt's event loop and a restored
// clipboard is owned from a window whose clock we do not depend on. Counts
// CLIPBOARD owner changes through XFixes.
class X11Selections : public QObject {
    Q_OBJECT
public:
    static constexpr int transferTimeoutMs = 250;
    static constexpr qsizetype maxTransferBytes = 32 * 1024 * 1024;

    struct Target {
        QString name;           // the target atom's name ("UTF8_STRING", "text/html")
        unsigned long type = 0; // the property type the owner answered with
        int format = 8;
        QByteArray data; // as Xlib lays it out
    };

    explicit X11Selections(X11Connection& connection, QObject* parent = nullptr);
    ~X11Selections() override;

    unsigned long owner(const char* selection);
    bool weOwn(const char* selection);
    // Every target the owner offers, read within one overall time-out; the
    // X bookkeeping targets and what cannot be read in time are left out.
    std::optional<QList<Target>> readAll(const char* selection);
    std::optional<QString> readText(const char* selection);
    // Owns the selection and serves these targets until another client takes it.
    void own(const char* selection, QList<Target> targets);
    void clear(const char* selection);
    // Owner changes of CLIPBOARD seen so far; reads the server first.
    qint64 clipboardChangeCount();

private:
    std::optional<Target> convert(unsigned long selection, unsigned long target, int timeoutMs);
    void serve(const ::_XEvent& request);
    QList<Target>& servedFor(unsigned long selection);
    // The request serial of our latest own() of the selection.
    unsigned long& ownedSince(unsigned long selection);

    QPointer<X11Connection> m_connection;
    int m_handlerId = 0;
    qint64 m_clipboardChanges = 0;
    QList<Target> m_clipboard;
    QList<Target> m_primary;
    unsigned long m_clipboardOwnedSince = 0;
    unsigned long m_primaryOwnedSince = 0;
};

} // namespace norvexa::platform::x11
