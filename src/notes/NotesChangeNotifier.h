#pragma once

#include <QObject>

namespace norvexa {

// The process-wide change notification of the notes store: posted with no
// payload after a visible change, synchronously on the main thread; the
// dashboard reloads its notes on it.
class NotesChangeNotifier : public QObject {
    Q_OBJECT
public:
    static NotesChangeNotifier& instance();

    void post() { Q_EMIT norvexaNotesDidChange(); }

Q_SIGNALS:
    void norvexaNotesDidChange();

private:
    NotesChangeNotifier() = default;
};

} // namespace norvexa
