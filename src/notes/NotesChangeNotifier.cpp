#include "notes/NotesChangeNotifier.h"

namespace norvexa {

NotesChangeNotifier& NotesChangeNotifier::instance() {
    static NotesChangeNotifier notifier;
    return notifier;
}

} // namespace norvexa
