#pragma once

#include "app/UserPreferences.h"
#include "panels/NotesPillModel.h"
#include "panels/NotesPillRoot.h"
#include "panels/PillContainerView.h"
#include "platform/EventMonitors.h"
#include "reading/Protocols.h"
#include "ui/FloatingPanel.h"

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QSettings>

#include <functional>
#include <memory>

class QVariantAnimation;

namespace norvexa {

// The notes pill: a 118 x 44 floating panel, by default near the bottom-right
// corner of the screen, that shows how many notes exist and never takes the
// focus. A click asks to open the list; the panel then grows, anchored at its
// bottom-right corner, into a 340-point-wide list of cards. Its position is
// stored under "notesPillOrigin" and restored by the next controller.
class NotesEntranceController : public QObject, public NotesEntranceControlling {
    Q_OBJECT
public:
    static inline const QString originKey = QStringLiteral("notesPillOrigin");
    static constexpr int expandDurationMs = 280;
    static constexpr int collapseDurationMs = 240;

    NotesEntranceController(platform::EventMonitors& monitors, std::shared_ptr<QSettings> defaults,
                            UserPreferences preferences, QObject* parent = nullptr);
    ~NotesEntranceController() override;

    void show(int count, std::function<void()> onOpen) override;
    // The demonstration is not built yet: the completion runs at once.
    void playOnboardingDemo(const ReadingNote& sampleNote, std::function<void()> completion) override;
    void collapse() override;
    void setHighlighted(bool highlighted) override;
    void showNotes(const QList<ReadingNote>& notes,
                   std::function<void(const ReadingNote&)> onSelect) override;

    // For tests and the developer preview.
    NotesPillModel& model() { return model_; }
    ui::FloatingPanel* panel() const { return panel_; }
    PillContainerView* container() const { return container_; }
    NotesPillRoot* root() const { return root_; }
    bool isAnimating() const;
    bool cursorIsHand() const { return cursorIsHand_; }
    void setPointerLocator(std::function<QPointF()> locator) { pointerLocation_ = std::move(locator); }

private:
    void ensurePanel();
    void expand();
    void collapseList();
    void animateFrame(const QRectF& target, int durationMs, std::function<void()> completion);
    void installCollapseMonitors();
    void removeCollapseMonitors();
    void collapseIfPointerOutside();
    void observeMoves();
    void savePillOrigin();
    QPointF restoredPillOrigin() const;
    void installCursorWatcher();
    void syncCursor();
    void later(void (NotesEntranceController::*step)());

    platform::EventMonitors& monitors_;
    std::shared_ptr<QSettings> defaults_;
    UserPreferences preferences_;
    NotesPillModel model_;
    QPointer<ui::FloatingPanel> panel_;
    QPointer<PillContainerView> container_;
    QPointer<NotesPillRoot> root_;
    std::function<void()> onOpen_;
    std::function<void(const ReadingNote&)> onSelectNote_;
    platform::EventMonitors::Token localEventMonitor_ = 0;
    QList<platform::EventMonitors::Token> globalEventMonitors_;
    QList<platform::EventMonitors::Token> cursorMonitors_;
    bool cursorIsHand_ = false;
    bool observingMoves_ = false;
    QPointer<QVariantAnimation> frameAnimation_;
    std::function<QPointF()> pointerLocation_;
};

} // namespace norvexa
