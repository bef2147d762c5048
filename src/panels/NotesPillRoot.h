#pragma once

#include "app/UserPreferences.h"
#include "reading/Models.h"

#include <QWidget>

#include <functional>

class QGraphicsOpacityEffect;
class QParallelAnimationGroup;

namespace norvexa {

class NotesListView;
class NotesPillModel;
class NotesPillView;

// Fills the pill's panel with the list while the model is expanded and with
// the pill otherwise; the two cross-fade (a critically damped spring) while
// the panel's frame animates.
class NotesPillRoot : public QWidget {
    Q_OBJECT
public:
    NotesPillRoot(NotesPillModel& model, UserPreferences preferences,
                  std::function<void(const ReadingNote&)> onSelect, QWidget* parent = nullptr);

    NotesPillView* pillView() const { return pill_; }
    NotesListView* listView() const { return list_; }
    bool isFading() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void crossFade();

    NotesPillModel& model_;
    NotesPillView* pill_ = nullptr;
    NotesListView* list_ = nullptr;
    QGraphicsOpacityEffect* pillOpacity_ = nullptr;
    QGraphicsOpacityEffect* listOpacity_ = nullptr;
    QParallelAnimationGroup* fade_ = nullptr;
};

} // namespace norvexa
