#pragma once

#include <QDBusConnection>
#include <QList>
#include <QRect>
#include <QString>

// Reads what one process shows through the accessibility bus (AT-SPI 2), the
// way a screen reader would: every accessible's name, text, role and place.
class AtspiProbe {
public:
    struct Node {
        QString name;
        QString text;
        QString role;
        QRect extents; // screen pixels
        bool showing = false;
    };

    AtspiProbe();
    ~AtspiProbe();
    AtspiProbe(const AtspiProbe&) = delete;
    AtspiProbe& operator=(const AtspiProbe&) = delete;
    bool isConnected() const { return bus_.isConnected(); }

    // Asks toolkits started after this call to expose their trees.
    static void enableAccessibility();

    // Every showing accessible of the application whose process is pid.
    QList<Node> showingNodesOf(qint64 pid);
    // True when some showing node's name or text contains needle.
    bool shows(qint64 pid, const QString& needle);

private:
    void walk(const QString& service, const QString& path, int depth, QList<Node>& out);

    QDBusConnection bus_;
};
