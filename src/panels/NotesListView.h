#pragma once

#include "app/UserPreferences.h"
#include "reading/Models.h"

#include <QWidget>

#include <functional>

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace norvexa {

class NotesPillModel;
class NoteStickerRow;

// The open list: the header "Notes N", then the empty message or a scrolling
// stack of note cards. Rebuilt from the model whenever its notes change or
// the list opens, so the empty message follows the output language.
class NotesListView : public QWidget {
    Q_OBJECT
public:
    NotesListView(NotesPillModel& model, UserPreferences preferences,
                  std::function<void(const ReadingNote&)> onSelect, QWidget* parent = nullptr);

    void rebuild();
    QString headerText() const;
    // Empty when there are notes.
    QString emptyMessage() const;
    QList<NoteStickerRow*> cards() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    NotesPillModel& model_;
    UserPreferences preferences_;
    std::function<void(const ReadingNote&)> onSelect_;
    QVBoxLayout* layout_ = nullptr;
    QWidget* content_ = nullptr;
};

} // namespace norvexa
