#pragma once

#include "reading/Models.h"

#include <QList>
#include <QObject>

namespace norvexa {

// What the pill's views show. Every change of a property emits its signal and
// redraws the views that read it.
class NotesPillModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(int count READ count WRITE setCount NOTIFY countChanged)
    Q_PROPERTY(bool expanded READ expanded WRITE setExpanded NOTIFY expandedChanged)
    Q_PROPERTY(bool highlighted READ highlighted WRITE setHighlighted NOTIFY highlightedChanged)
    Q_PROPERTY(bool pillHovered READ pillHovered WRITE setPillHovered NOTIFY pillHoveredChanged)
public:
    using QObject::QObject;

    int count() const { return count_; }
    const QList<ReadingNote>& notes() const { return notes_; }
    bool expanded() const { return expanded_; }
    bool highlighted() const { return highlighted_; }
    bool pillHovered() const { return pillHovered_; }

    void setCount(int count);
    // Always signals: the list is redrawn even for an equal list.
    void setNotes(const QList<ReadingNote>& notes);
    void setExpanded(bool expanded);
    void setHighlighted(bool highlighted);
    void setPillHovered(bool hovered);

Q_SIGNALS:
    void countChanged();
    void notesChanged();
    void expandedChanged();
    void highlightedChanged();
    void pillHoveredChanged();

private:
    int count_ = 0;
    QList<ReadingNote> notes_;
    bool expanded_ = false;
    bool highlighted_ = false;
    bool pillHovered_ = false;
};

} // namespace norvexa
