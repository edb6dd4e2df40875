#include "Solvane/Cards/TodoColumnState.h"

#include "Solvane/Cards/TodoRowState.h"
#include "Foundation/Dispatch.h"
#include "MorvelleCore/Todos/TodoStore.h"
#include "Solvane/Integrations/ReminderScheduler.h"
#include "Solvane/Motion/AnimationTransaction.h"
#include "Solvane/Panel/NotchEnvironment.h"
#include "Solvane/ViewModel/NotchUndo.h"

#include <QJsonDocument>
#include <QQuickWindow>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace morvelle {

namespace {

constexpr Spring kHoverSpring{0.28, 0.7};
constexpr Spring kDragStartSpring{0.2, 1.0};
constexpr Spring kCommitSpring{0.32, 0.76};
constexpr Spring kSpringBack{0.3, 0.7};
constexpr Spring kDeleteSpring{0.22, 1.0};
constexpr Spring kSubmitSpring{0.3, 0.8};
constexpr Spring kDropHighlightSpring{0.25, 0.8};

// Callers pass bodies that capture locals by reference, so the body has to run before this
// returns.
void animated(const Spring& spring, const std::function<void()>& body) {
    AnimationTransaction::withAnimation(Animation::fromSpring(spring), body);
}

// Text that is not a UUID gives no id, which the pointer methods take as no row.
std::optional<QUuid> idOf(const QString& text) {
    return parseStrictUuid(text);
}

QString textOf(const std::optional<QUuid>& id) {
    return id ? uuidText(*id) : QString();
}

qsizetype indexIn(const TodoStore& store, const QUuid& id) {
    const QList<Todo>& todos = store.todos();
    for (qsizetype i = 0; i < todos.size(); ++i)
        if (todos[i].id == id) return i;
    return -1;
}

}  // namespace

// The copy and its index are taken before the delete, since afterwards the store no longer has
// them. An unknown id pushes no undo step, but the cancel and the delete are still called.
void deleteTodoWithUndo(const QUuid& id, TodoStore& store, NotchUndo& undo) {
    const qsizetype i = indexIn(store, id);
    if (i >= 0) {
        const Todo copy = store.todos().at(i);
        QPointer<TodoStore> weak(&store);
        undo.push([weak, copy, i] {
            if (!weak || indexIn(*weak, copy.id) >= 0) return;
            weak->restore(copy, i);
            // The delete took the notification away: a reminder still to come (or repeating)
            // is scheduled again, one already past goes, so no bell stands without it.
            if (!copy.remindAt) return;
            if (copy.remindRepeat || *copy.remindAt > Runtime::shared().now())
                ReminderScheduler::schedule(copy.id, copy.text, *copy.remindAt, copy.remindRepeat);
            else
                weak->setReminder(copy.id, std::nullopt, std::nullopt);
        });
    }
    ReminderScheduler::cancel(id);
    animated(kDeleteSpring, [&] { store.deleteTodo(id); });
}

TodoColumnState::TodoColumnState(QObject* parent) : TodoColumnState(ScrollSwipeHub::shared(), parent) {}

TodoColumnState::TodoColumnState(ScrollSwipeHub& hub, QObject* parent) : CardState(parent), m_hub(hub) {}

// Unregisters from the hub, which outlives the column, then clears the rows' pointers to it. The
// loop runs over a copy, so it holds even if a row takes itself out of m_rows meanwhile.
TodoColumnState::~TodoColumnState() {
    removeSwipeMonitor();
    const QList<TodoRowState*> rows = m_rows.values();
    for (TodoRowState* row : rows) row->setColumn(nullptr);
}

void TodoColumnState::addRow(const QUuid& id, TodoRowState* row) {
    m_rows.insert(id, row);
}

void TodoColumnState::removeRow(const QUuid& id, TodoRowState* row) {
    const auto it = m_rows.constFind(id);
    // A new row for the same id may have registered before the old one goes; the old one must not
    // remove its successor's entry.
    if (it != m_rows.cend() && *it == row) m_rows.erase(it);
}

// Refreshes the rows of these ids without their content. Missing ids are skipped and repeated ones
// refreshed once, so callers can pass the row before and the row after a change without comparing
// them.
void TodoColumnState::touch(std::initializer_list<std::optional<QUuid>> ids) {
    QList<QUuid> done;
    for (const std::optional<QUuid>& id : ids) {
        if (!id || done.contains(*id)) continue;
        done.append(*id);
        if (TodoRowState* row = m_rows.value(*id)) row->refresh(false);
    }
}

void TodoColumnState::touchAll(bool content) {
    const QList<TodoRowState*> rows = m_rows.values();
    for (TodoRowState* row : rows) row->refresh(content);
}

TodoStore* TodoColumnState::store() const {
    return environment() ? environment()->todoStore() : nullptr;
}

NotchUndo* TodoColumnState::undo() const {
    return environment() ? environment()->undo() : nullptr;
}

void TodoColumnState::attach(NotchEnvironment* environment) {
    if (environment) {
        TodoStore* s = environment->todoStore();
        follow(s, &TodoStore::todosChanged, [this] { emit listChanged(); });
        // The list model hears the store first, so a delegate that goes while this is set is
        // one whose todo left the list, not one that moved.
        follow(s, &TodoStore::todoAboutToBeRemoved, [this](int row) { m_leavingRow = row; });
        follow(s, &TodoStore::todoRemoved, [this] { m_leavingRow = -1; });
        NotchViewModel* vm = environment->viewModel();
        m_highlighted = vm->highlightTodoID();
        follow(vm, &NotchViewModel::highlightTodoIDChanged, [this, vm] {
            // The view model only tells the new highlight, so the old one is kept here: both rows
            // have to be redrawn.
            const std::optional<QUuid> before = m_highlighted;
            m_highlighted = vm->highlightTodoID();
            touch({before, m_highlighted});
        });
        // Each opening draws the card anew: a chip whose date has passed goes.
        follow(vm, &NotchViewModel::expandedChanged, [this] { touchAll(true); });
        observe(environment);
    }
    emit listChanged();
}

void TodoColumnState::observe(NotchEnvironment* environment) {
    LocalNotificationCenter* center = environment->notifications();
    // Attaching again to the centre already observed must not add the observers twice, or one
    // notification would be handled twice.
    if (!center || m_observedCenter == center) return;
    m_observedCenter = center;
    // Observers stay with their centre; they act only while it is this column's.
    auto ours = [this, center] { return this->environment() && this->environment()->notifications() == center; };
    center->addObserver(notifications::quickCaptureFocus, this, [this, ours](const Notification&) {
        if (!ours()) return;
        // The session starts at once, but the focus waits for focusDelay. The weak pointer covers
        // a column destroyed during that wait.
        setCaptureSession(true);
        // Not cancelled by what happens in between: a fold within the wait still gets the focus.
        QPointer<TodoColumnState> self(this);
        Runtime::shared().main().asyncAfter(focusDelay, [self] {
            if (self) self->setInputFocused(true);
        });
    });
    center->addObserver(notifications::collapseNotch, this, [this, ours](const Notification&) {
        if (ours()) setCaptureSession(false);
    });
}

int TodoColumnState::count() const {
    const TodoStore* s = store();
    return s ? static_cast<int>(s->todos().size()) : 0;
}

// Two done out of five gives "2/5"; an empty list gives an empty text rather than "0/0".
QString TodoColumnState::counterText() const {
    const TodoStore* s = store();
    if (!s || s->todos().isEmpty()) return {};
    return QStringLiteral("%1/%2").arg(s->doneCount()).arg(s->todos().size());
}

void TodoColumnState::setNewTodo(const QString& text) {
    if (text == m_newTodo) return;
    m_newTodo = text;
    emit newTodoChanged();
}

void TodoColumnState::setInputFocused(bool focused) {
    if (focused == m_inputFocused) return;
    m_inputFocused = focused;
    emit inputFocusedChanged();
}

void TodoColumnState::setCaptureSession(bool on) {
    if (on == m_captureSession) return;
    m_captureSession = on;
    emit captureSessionChanged();
}

void TodoColumnState::setDropTargeted(bool targeted) {
    if (targeted == m_dropTargeted) return;
    // The flag and its signal change inside the transaction, so what is bound to the property
    // changes under the spring.
    animated(kDropHighlightSpring, [&] {
        m_dropTargeted = targeted;
        emit isDropTargetedChanged();
    });
}

void TodoColumnState::submit() {
    if (TodoStore* s = store()) {
        const QString text = m_newTodo;
        animated(kSubmitSpring, [&] { s->add(text); });
    }
    setNewTodo(QString());
    if (m_captureSession) {
        // Ended before the post, so the collapse observer finds the session already off and emits
        // nothing more.
        setCaptureSession(false);
        setInputFocused(false);
        if (environment()) environment()->notifications()->post(notifications::collapseNotch);
    }
}

// Folds the notch whether or not a capture session runs, and leaves the typed text in place. The
// session itself is ended by the collapse observer.
void TodoColumnState::escape() {
    setInputFocused(false);
    if (environment()) environment()->notifications()->post(notifications::collapseNotch);
}

void TodoColumnState::takeKeyboard(QQuickItem* field) {
    QQuickWindow* window = field ? field->window() : nullptr;
    if (!window || window->isActive()) return;
    // A window with this flag refuses activation, so it has to go before the request.
    window->setFlag(Qt::WindowDoesNotAcceptFocus, false);
    window->requestActivate();
}

// --- Drops

QStringList TodoColumnState::droppedTexts(const QString& plainText) {
    // One drop carries one text here; its lines stand for the separate texts a drop of several
    // items would bring. A bullet's payload is one text whatever its layout.
    if (bulletPayload(plainText)) return {plainText};
    // The pair "\r\n" stands first so that it counts as one break; matched singly it would leave
    // an empty text between its two characters.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|[\n\r\u2028\u2029\u0085]"));
    // Text without a break comes back as the only part. Empty lines stay as empty parts, so
    // "a\n\nb" gives three texts.
    return plainText.split(lineBreak);
}

// Accepts only a JSON object with "morvelle" set to true and a string "text"; other input gives
// nullopt and counts as plain text. "key" and "prio" are optional and ignored when of another
// type. For example, {"morvelle":true,"text":"Call","prio":true} gives the text "Call", no source
// key and priority on.
std::optional<DroppedTodo> TodoColumnState::bulletPayload(const QString& text) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) return std::nullopt;
    const QJsonObject o = doc.object();
    const QJsonValue marker = o.value(QStringLiteral("morvelle"));
    const QJsonValue body = o.value(QStringLiteral("text"));
    if (o.isEmpty() || !marker.isBool() || !marker.toBool() || !body.isString()) return std::nullopt;
    DroppedTodo d{body.toString(), std::nullopt, false};
    const QJsonValue key = o.value(QStringLiteral("key"));
    if (key.isString()) d.sourceKey = key.toString();
    const QJsonValue prio = o.value(QStringLiteral("prio"));
    if (prio.isBool()) d.prio = prio.toBool();
    return d;
}

DroppedTodo TodoColumnState::droppedTodo(const QString& text) {
    return bulletPayload(text).value_or(DroppedTodo{text, std::nullopt, false});
}

void TodoColumnState::addDropped(const QString& text) {
    TodoStore* s = store();
    if (!s) return;
    const DroppedTodo d = droppedTodo(text);
    s->addLinked(d.text, d.sourceKey, d.prio);
}

bool TodoColumnState::drop(const QString& plainText) {
    const QStringList texts = droppedTexts(plainText);
    for (const QString& t : texts) animated(kCommitSpring, [&] { addDropped(t); });
    setDropTargeted(false);
    return !texts.isEmpty();
}

// --- Hover

QString TodoColumnState::hoveredIDText() const {
    return textOf(m_hoveredID);
}

QString TodoColumnState::draggingIDText() const {
    return textOf(m_draggingID);
}

// Offset, stacking and expansion of a row depend on the hovered id, so the row that loses the
// hover is refreshed along with the one that gains it.
void TodoColumnState::setHoveredID(std::optional<QUuid> id) {
    if (id == m_hoveredID) return;
    const std::optional<QUuid> before = m_hoveredID;
    m_hoveredID = id;
    emit hoveredIDChanged();
    touch({before, m_hoveredID});
}

// The swipe offset belongs to the hovered row, so only that row is refreshed. Callers that change
// both values therefore have to mind the order.
void TodoColumnState::setSwipeX(double x) {
    if (x == m_swipe.swipeX()) return;
    m_swipe.setSwipeX(x);
    emit swipeChanged();
    touch({m_hoveredID});
}

// Turns "the pointer is now over this row" into an exit and an enter. m_pointerRow is kept apart
// from m_hoveredID because a starting drag clears the hover while the pointer is still on the row.
// Text without a valid id only exits.
void TodoColumnState::hoverRow(const QString& idText) {
    const std::optional<QUuid> id = idOf(idText);
    if (id == m_pointerRow) return;
    if (m_pointerRow) pointerExited(uuidText(*m_pointerRow));
    m_pointerRow = id;
    if (id) pointerEntered(idText);
}

void TodoColumnState::toggleRow(const QString& idText) {
    const std::optional<QUuid> id = idOf(idText);
    if (TodoRowState* row = id ? m_rows.value(*id) : nullptr) row->toggle();
}

void TodoColumnState::pointerEntered(const QString& idText) {
    const std::optional<QUuid> id = idOf(idText);
    if (!id) return;
    installSwipeMonitor();
    animated(kHoverSpring, [&] {
        // Cleared before the hover moves, so the new row never shows the offset of the old one.
        // Entering the same row again keeps its swipe.
        if (m_hoveredID != id) setSwipeX(0);
        setHoveredID(id);
    });
}

void TodoColumnState::pointerExited(const QString& idText) {
    const std::optional<QUuid> id = idOf(idText);
    // An exit that arrives after another row was entered is stale and must not clear the new
    // hover.
    if (!id || m_hoveredID != id) return;
    animated(kHoverSpring, [&] {
        // The hover goes first: the refresh it causes already gives the row offset 0, as the swipe
        // offset applies to the hovered row alone.
        setHoveredID(std::nullopt);
        setSwipeX(0);
    });
}

// --- Mouse drag

void TodoColumnState::pointerPressed(const QString& idText, const QPointF& scenePos) {
    const std::optional<QUuid> id = idOf(idText);
    if (!id) return;
    m_press = Press{*id, scenePos, false};
}

// Distances are measured from the press, not from the last move. The minimum only guards the
// start: once the row is dragged it can follow the pointer back to its origin. A held press never
// becomes a drag.
void TodoColumnState::pointerMoved(const QString& idText, const QPointF& scenePos) {
    const std::optional<QUuid> id = idOf(idText);
    if (!id || !m_press || m_press->id != *id || m_press->held) return;
    const QPointF d = scenePos - m_press->origin;
    if (m_draggingID != id && std::hypot(d.x(), d.y()) < dragMinimum) return;
    dragChanged(*id, d.x(), d.y());
}

// Returns true only for a plain click, that is, a press on this row that was neither dragged nor
// held. A drag is committed here and returns false.
bool TodoColumnState::pointerReleased(const QString& idText, const QPointF& scenePos) {
    const std::optional<QUuid> id = idOf(idText);
    if (!id || !m_press || m_press->id != *id) return false;
    const Press press = *m_press;
    m_press.reset();
    if (m_draggingID == id) {
        const QPointF d = scenePos - press.origin;
        dragEnded(*id, d.x(), d.y());
        return false;
    }
    return !press.held;
}

// Ignored once a drag runs. Otherwise the mark keeps this press from turning into a drag or a
// click.
void TodoColumnState::pointerHeld(const QString& idText) {
    const std::optional<QUuid> id = idOf(idText);
    if (id && m_press && m_press->id == *id && m_draggingID != id) m_press->held = true;
}

void TodoColumnState::pointerCanceled(const QString& idText) {
    const std::optional<QUuid> id = idOf(idText);
    if (!id || !m_press || m_press->id != *id) return;
    m_press.reset();
    if (m_draggingID != id) return;
    animated(kSpringBack, [&] { resetDrag(); });
}

bool TodoColumnState::isDragging(const QString& idText) const {
    const std::optional<QUuid> id = idOf(idText);
    return id && m_draggingID == id;
}

// The hovered row is refreshed too, because its swipe offset is suppressed while any drag runs and
// applies again now.
void TodoColumnState::resetDrag() {
    const std::optional<QUuid> dragged = m_draggingID;
    m_draggingID.reset();
    m_dragX = 0;
    m_dragOffset = 0;
    m_dragAxis = DragAxis::none;
    emit dragChanged();
    touch({dragged, m_hoveredID});
}

// The first call fixes the start index and the axis for the whole drag, and later calls move the
// row along that axis only. Equal distances such as 5 and 5 count as vertical.
void TodoColumnState::dragChanged(const QUuid& id, double dx, double dy) {
    if (m_draggingID != id) {
        m_draggingID = id;
        const TodoStore* s = store();
        const qsizetype i = s ? indexIn(*s, id) : -1;
        m_dragStartIndex = i >= 0 ? static_cast<int>(i) : 0;
        m_dragAxis = std::abs(dx) > std::abs(dy) ? DragAxis::horizontal : DragAxis::vertical;
        m_dragX = 0;
        m_dragOffset = 0;
        emit dragChanged();
        touch({m_draggingID, m_hoveredID});
        // Cleared after m_draggingID is set, so the refresh sees the drag already running.
        animated(kDragStartSpring, [&] { setHoveredID(std::nullopt); });
    }
    if (m_dragAxis == DragAxis::horizontal)
        m_dragX = dx;
    else if (m_dragAxis == DragAxis::vertical)
        m_dragOffset = dy;
    emit dragChanged();
    touch({m_draggingID});
}

void TodoColumnState::dragEnded(const QUuid& id, double dx, double dy) {
    if (m_draggingID != id) return;
    if (m_dragAxis == DragAxis::horizontal) {
        commitHorizontal(dx, id);
        // The row springs back from where the pointer left it.
        animated(kSpringBack, [&] { resetDrag(); });
        return;
    }
    // The target comes from the index at the start of the drag, because dy is the whole distance
    // from the press.
    const int target = reorderTarget(m_dragStartIndex, dy, count());
    // Move and reset share one transaction, so the row takes its new place while its offset goes
    // to 0.
    animated(kCommitSpring, [&] {
        if (TodoStore* s = store()) s->move(id, target);
        resetDrag();
    });
}

void TodoColumnState::commitHorizontal(double dx, const QUuid& id) {
    TodoStore* s = store();
    if (!s) return;
    if (dx > threshold) {
        animated(kCommitSpring, [&] { s->togglePrio(id); });
    } else if (dx < -threshold) {
        if (NotchUndo* u = undo()) deleteTodoWithUndo(id, *s, *u);
    }
}

// With a start index of 1 and 3 rows, a drag of 1.5 steps down rounds to 2 and is capped at index
// 2; 1.5 steps up gives -1 and is raised to 0. The outer max also makes an empty list give 0
// instead of -1.
int TodoColumnState::reorderTarget(int startIndex, double dy, int count) {
    const auto steps = static_cast<int>(std::round(dy / rowStep));  // halves away from zero
    return std::max(std::min(startIndex + steps, count - 1), 0);
}

// --- Trackpad swipe

void TodoColumnState::installSwipeMonitor() {
    if (m_swipeToken) return;
    // The hub calls from a snapshot of its handlers, so this one may still run after it was
    // unregistered; the weak pointer then makes it decline.
    QPointer<TodoColumnState> self(this);
    m_swipeToken = m_hub.registerHandler([self](const ScrollSample& e) { return self && self->handleScroll(e); });
    emit registeredChanged();
}

void TodoColumnState::removeSwipeMonitor() {
    if (!m_swipeToken) return;
    m_hub.unregister(m_swipeToken);
    m_swipeToken.reset();
    emit registeredChanged();
}

// Declines samples while no row is hovered or a mouse drag runs. The recognizer changes its offset
// without any signal, so the values from before are compared with those after to decide whether to
// notify.
bool TodoColumnState::handleScroll(const ScrollSample& e) {
    if (!m_hoveredID || m_draggingID) return false;
    // Copied because the listeners called below may change the hover before finishSwipe() needs
    // the id.
    const QUuid id = *m_hoveredID;
    const double x = m_swipe.swipeX();
    const bool active = m_swipe.active();
    const SwipeRecognizer::Outcome out = m_swipe.handle(e);
    // No animation: the row follows the fingers.
    if (m_swipe.swipeX() != x || m_swipe.active() != active) {
        emit swipeChanged();
        touch({m_hoveredID});
    }
    if (out.released) finishSwipe(id);
    return out.swallow;
}

// Relies on the recognizer leaving its offset in place at the release. To the right the offset is
// cleared at once and the priority toggled; to the left it stays for leftResetDelay, so a deleted
// row does not slide back while it leaves. A shorter swipe springs back.
void TodoColumnState::finishSwipe(const QUuid& id) {
    const double x = m_swipe.swipeX();
    TodoStore* s = store();
    if (x > threshold) {
        setSwipeX(0);
        if (s) animated(kCommitSpring, [&] { s->togglePrio(id); });
    } else if (x < -threshold) {
        if (s && undo()) deleteTodoWithUndo(id, *s, *undo());
        QPointer<TodoColumnState> self(this);
        Runtime::shared().main().asyncAfter(leftResetDelay, [self] {
            if (self) self->setSwipeX(0);
        });
    } else {
        animated(kSpringBack, [&] { setSwipeX(0); });
    }
}

// --- Row geometry

double TodoColumnState::rowXOffset(const QUuid& id) const {
    if (m_draggingID == id && m_dragAxis == DragAxis::horizontal) return m_dragX;
    // During a drag even a hovered row ignores the swipe offset, so the two movements never add
    // up.
    if (m_hoveredID == id && !m_draggingID) return m_swipe.swipeX();
    return 0;
}

double TodoColumnState::rowYOffset(const QUuid& id) const {
    return m_draggingID == id && m_dragAxis == DragAxis::vertical ? m_dragOffset : 0;
}

// The dragged row lies above the hovered one, and that one above the rest.
int TodoColumnState::rowStacking(const QUuid& id) const {
    if (m_draggingID == id) return 2;
    return m_hoveredID == id ? 1 : 0;
}

bool TodoColumnState::rowExpanded(const QUuid& id) const {
    // The axis belongs to the whole column, so no row expands during a reorder, not even one the
    // pointer passes over.
    return m_hoveredID == id && m_dragAxis != DragAxis::vertical;
}

bool TodoColumnState::rowLifted(const QUuid& id) const {
    return m_draggingID == id && m_dragAxis == DragAxis::vertical;
}

// Strength grows with the distance up to a cap. Beyond hintFrom, 45 to either side gives 0.5; 90
// to the right would give 1 and is capped at 0.85, to the left at 0.9. The second flag tells right
// from left.
RowHint TodoColumnState::rowHint(double x) {
    if (std::abs(x) <= hintFrom) return {};
    if (x > 0) return {true, true, std::min(x / 90, 0.85)};
    return {true, false, std::min(x / -90, 0.9)};
}

}  // namespace morvelle
