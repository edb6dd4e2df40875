#pragma once

#include "Solvane/Cards/CardState.h"
#include "Solvane/Cards/ScrollSwipeHub.h"
#include "Solvane/Cards/SwipeRecognizer.h"

#include <QColor>
#include <QHash>
#include <QQuickItem>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

namespace morvelle {

class NotchUndo;
class TodoRowState;
class TodoStore;

// Deletes a todo so that one undo step brings it back where it stood: its pending reminder is
// cancelled first, and the undo puts the reminder back when it is still ahead or repeats, or
// clears it otherwise, so a restored bell always has a notification behind it. An id that is no
// longer in the list pushes no undo step; the cancel and the delete run all the same.
void deleteTodoWithUndo(const QUuid& id, TodoStore& store, NotchUndo& undo);

// What a dropped text becomes: the bullet card's payload a todo linked to its bullet, with its
// PRIO; any other text a plain todo of exactly that text.
struct DroppedTodo {
    QString text;
    std::optional<QString> sourceKey;
    bool prio = false;
    bool operator==(const DroppedTodo&) const = default;
};

// The horizontal offset's coloured hint behind a sliding row.
struct RowHint {
    bool shown = false;  // beyond 10 pt either way
    bool prio = false;   // to the right: PRIO; to the left: delete
    double opacity = 0;  // of the fill
    bool operator==(const RowHint&) const = default;
};

// The todo column's state: the counter, the add field with quick capture, the drop target, and
// the row gestures (the mouse drag that reorders, flags or deletes, and the two-finger swipe that
// reaches it through the scroll-swipe hub). The rows read their offsets, looks and stacking from
// here through TodoRowState. Main thread only.
class TodoColumnState : public CardState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int count READ count NOTIFY listChanged)
    // "2/5"; empty while the list is.
    Q_PROPERTY(QString counterText READ counterText NOTIFY listChanged)
    // Thirteen rows and more scroll inside a fixed area.
    Q_PROPERTY(bool scrolls READ scrolls NOTIFY listChanged)
    Q_PROPERTY(double listHeight READ listHeight CONSTANT)
    Q_PROPERTY(double rowHeight READ rowHeight CONSTANT)

    Q_PROPERTY(QString newTodo READ newTodo WRITE setNewTodo NOTIFY newTodoChanged)
    Q_PROPERTY(bool inputFocused READ inputFocused WRITE setInputFocused NOTIFY inputFocusedChanged)
    Q_PROPERTY(bool captureSession READ captureSession NOTIFY captureSessionChanged)
    Q_PROPERTY(bool isDropTargeted READ isDropTargeted WRITE setDropTargeted NOTIFY isDropTargetedChanged)

    Q_PROPERTY(QString hoveredID READ hoveredIDText NOTIFY hoveredIDChanged)
    Q_PROPERTY(QString draggingID READ draggingIDText NOTIFY dragChanged)
    Q_PROPERTY(DragAxis dragAxis READ dragAxis NOTIFY dragChanged)
    Q_PROPERTY(double dragOffset READ dragOffset NOTIFY dragChanged)
    Q_PROPERTY(double dragX READ dragX NOTIFY dragChanged)
    Q_PROPERTY(double swipeX READ swipeX NOTIFY swipeChanged)
    Q_PROPERTY(bool swipeActive READ swipeActive NOTIFY swipeChanged)
    Q_PROPERTY(bool registered READ registered NOTIFY registeredChanged)

public:
    enum class DragAxis { none, horizontal, vertical };
    Q_ENUM(DragAxis)

    static constexpr double rowStep = 28;      // one reorder step; a row and its gap
    static constexpr double threshold = 70;    // the sideways distance that commits
    static constexpr double dragMinimum = 6;   // a press moves this far before it drags
    static constexpr int scrollFrom = 13;      // rows from which the list scrolls
    static constexpr double scrollHeight = 366;  // twelve rows, their gaps and 6
    static constexpr double hintFrom = 10;
    static constexpr double leftResetDelay = 0.25;
    static constexpr double focusDelay = 0.25;

    explicit TodoColumnState(QObject* parent = nullptr);
    // On another hub than the process's (tests).
    explicit TodoColumnState(ScrollSwipeHub& hub, QObject* parent = nullptr);
    ~TodoColumnState() override;

    int count() const;
    QString counterText() const;
    bool scrolls() const { return count() >= scrollFrom; }
    double listHeight() const { return scrollHeight; }
    double rowHeight() const { return rowStep; }

    const QString& newTodo() const { return m_newTodo; }
    void setNewTodo(const QString& text);
    bool inputFocused() const { return m_inputFocused; }
    void setInputFocused(bool focused);
    bool captureSession() const { return m_captureSession; }
    bool isDropTargeted() const { return m_dropTargeted; }
    // Inside the drop highlight's spring.
    void setDropTargeted(bool targeted);

    // Return in the add field: adds the typed todo; in capture mode also folds the notch.
    Q_INVOKABLE void submit();
    // Escape in the add field: gives the focus up and folds the notch; the text stays.
    Q_INVOKABLE void escape();
    // A press in the add field: the panel, which takes no keyboard by itself, takes it now, as
    // the desktop's own panels do for their text fields.
    Q_INVOKABLE void takeKeyboard(QQuickItem* field);

    // The drop of a plain text: true when at least one text was dropped.
    Q_INVOKABLE bool drop(const QString& plainText);
    // The texts one drop carries: the bullet payload whole, any other text line by line.
    static QStringList droppedTexts(const QString& plainText);
    static DroppedTodo droppedTodo(const QString& text);
    // The bullet card's payload: a JSON object with "morvelle" true and a "text" string.
    static std::optional<DroppedTodo> bulletPayload(const QString& text);
    void addDropped(const QString& text);

    std::optional<QUuid> hoveredID() const { return m_hoveredID; }
    QString hoveredIDText() const;
    std::optional<QUuid> draggingID() const { return m_draggingID; }
    QString draggingIDText() const;
    DragAxis dragAxis() const { return m_dragAxis; }
    double dragOffset() const { return m_dragOffset; }
    double dragX() const { return m_dragX; }
    int dragStartIndex() const { return m_dragStartIndex; }
    double swipeX() const { return m_swipe.swipeX(); }
    bool swipeActive() const { return m_swipe.active(); }
    bool swipeRejected() const { return m_swipe.rejected(); }

    // Hover of a row (ids as the list model's upper-case text).
    Q_INVOKABLE void pointerEntered(const QString& id);
    Q_INVOKABLE void pointerExited(const QString& id);
    // The pointer over the list is over this row now (empty: over none): it leaves the one it was
    // over and enters this one.
    Q_INVOKABLE void hoverRow(const QString& id);
    // A click on a row: the row ticks its todo off or opens it again.
    Q_INVOKABLE void toggleRow(const QString& id);

    // The rows on screen, by todo id, told of what concerns them.
    void addRow(const QUuid& id, TodoRowState* row);
    void removeRow(const QUuid& id, TodoRowState* row);

    // The mouse on a row, in scene coordinates: a press, its moves and its release. A move past
    // dragMinimum starts the drag; the release ends it. The release answers whether the press was
    // a click (no drag, not held), which toggles the row.
    Q_INVOKABLE void pointerPressed(const QString& id, const QPointF& scenePos);
    Q_INVOKABLE void pointerMoved(const QString& id, const QPointF& scenePos);
    Q_INVOKABLE bool pointerReleased(const QString& id, const QPointF& scenePos);
    // The press became a press and hold (the quick menu): no click at its release.
    Q_INVOKABLE void pointerHeld(const QString& id);
    // The press was taken away (the window lost the pointer): a drag ends without a commit.
    Q_INVOKABLE void pointerCanceled(const QString& id);
    // Whether the press of this row is dragging now.
    Q_INVOKABLE bool isDragging(const QString& id) const;

    // The drag of a row by (dx, dy) from where it began; the first change decides the axis.
    void dragChanged(const QUuid& id, double dx, double dy);
    void dragEnded(const QUuid& id, double dx, double dy);
    // The end of a sideways drag: past threshold to the right flags, to the left deletes.
    void commitHorizontal(double dx, const QUuid& id);
    // The row at which a vertical drag of dy from startIndex lands among count todos.
    static int reorderTarget(int startIndex, double dy, int count);

    // Registers with the hub unless registered; the card calls it when it shows and on every
    // pointer entry into a row.
    Q_INVOKABLE void installSwipeMonitor();
    Q_INVOKABLE void removeSwipeMonitor();
    bool registered() const { return m_swipeToken.has_value(); }
    // One scroll sample; true consumes it.
    bool handleScroll(const ScrollSample& sample);
    void finishSwipe(const QUuid& id);

    // The horizontal and vertical offsets of a row, and its stacking (2 dragged, 1 hovered, 0).
    double rowXOffset(const QUuid& id) const;
    double rowYOffset(const QUuid& id) const;
    int rowStacking(const QUuid& id) const;
    bool rowExpanded(const QUuid& id) const;
    bool rowLifted(const QUuid& id) const;
    static RowHint rowHint(double xOffset);

    // The rows that go away: true while the store removes the row at this index (not a move).
    Q_INVOKABLE bool isLeaving(int row) const { return m_leavingRow == row; }

signals:
    void listChanged();
    void newTodoChanged();
    void inputFocusedChanged();
    void captureSessionChanged();
    void isDropTargetedChanged();
    void hoveredIDChanged();
    void dragChanged();
    void swipeChanged();
    void registeredChanged();

protected:
    void attach(NotchEnvironment* environment) override;

private:
    TodoStore* store() const;
    NotchUndo* undo() const;
    void setCaptureSession(bool on);
    void setHoveredID(std::optional<QUuid> id);
    void setSwipeX(double x);
    void resetDrag();
    void observe(NotchEnvironment* environment);
    // Re-evaluates the rows of these ids (hover, drag and swipe looks and offsets).
    void touch(std::initializer_list<std::optional<QUuid>> ids);
    void touchAll(bool content);

    ScrollSwipeHub& m_hub;
    QString m_newTodo;
    bool m_inputFocused = false;
    bool m_captureSession = false;
    bool m_dropTargeted = false;

    std::optional<QUuid> m_hoveredID;
    std::optional<QUuid> m_draggingID;
    DragAxis m_dragAxis = DragAxis::none;
    double m_dragOffset = 0;
    double m_dragX = 0;
    int m_dragStartIndex = 0;

    // The press of the mouse gesture, before and during its drag.
    struct Press {
        QUuid id;
        QPointF origin;
        bool held = false;
    };
    std::optional<Press> m_press;

    SwipeRecognizer m_swipe;
    std::optional<QUuid> m_swipeToken;
    int m_leavingRow = -1;
    std::optional<QUuid> m_pointerRow;  // the row the pointer is over, as the list reports it
    std::optional<QUuid> m_highlighted;  // the view model's, as last seen
    QHash<QUuid, TodoRowState*> m_rows;
    QPointer<QObject> m_observedCenter;  // where the capture observers stand
};

}  // namespace morvelle
