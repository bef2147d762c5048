#include "panels/NotesPillModel.h"

namespace norvexa {

void NotesPillModel::setCount(int count) {
    if (count_ == count)
        return;
    count_ = count;
    Q_EMIT countChanged();
}

void NotesPillModel::setNotes(const QList<ReadingNote>& notes) {
    notes_ = notes;
    Q_EMIT notesChanged();
}

void NotesPillModel::setExpanded(bool expanded) {
    if (expanded_ == expanded)
        return;
    expanded_ = expanded;
    Q_EMIT expandedChanged();
}

void NotesPillModel::setHighlighted(bool highlighted) {
    if (highlighted_ == highlighted)
        return;
    highlighted_ = highlighted;
    Q_EMIT highlightedChanged();
}

void NotesPillModel::setPillHovered(bool hovered) {
    if (pillHovered_ == hovered)
        return;
    pillHovered_ = hovered;
    Q_EMIT pillHoveredChanged();
}

} // namespace norvexa
