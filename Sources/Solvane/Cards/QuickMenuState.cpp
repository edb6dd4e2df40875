/*
 * Runs the quick menu from its opening to the stored choice. A hold or a right click picks the
 * page, opens it through setOpen() and installs the two mouse monitors. A release over a row or a
 * click on it ends in select(), which either turns the actions page into the reminder page or
 * closes the menu and carries out the choice. The custom choice shows the sheet after a delay, and
 * setReminderFromSheet() stores its result. m_open changes in setOpen() alone, which keeps the
 * guard, the hold, the highlight and the monitors in step with it.
 */
#include "Solvane/Cards/QuickMenuState.h"

#include "Foundation/Dispatch.h"
#include "MorvelleCore/Flags/ItemFlagStore.h"
#include "MorvelleCore/Todos/TodoStore.h"
#include "Solvane/Cards/ReminderChoices.h"
#include "Solvane/Cards/TodoColumnState.h"
#include "Solvane/Motion/AnimationTransaction.h"
#include "Solvane/Panel/NotchEnvironment.h"
#include "Solvane/ViewModel/LocalNotificationCenter.h"

#include <QMouseEvent>

#include <memory>

namespace morvelle {

namespace {
constexpr Spring kPrioSpring{0.32, 0.76};
constexpr Spring kPageSpring{0.3, 0.8};

enum Action { edit = 0, prioToggle = 1, remindMe = 2 };

const QString kEdit = QStringLiteral("Edit\u2026");
const QString kMarkPrio = QStringLiteral("Mark as PRIO");
const QString kRemovePrio = QStringLiteral("Remove PRIO");
const QString kRemindMe = QStringLiteral("Remind me\u2026");
const QString kDelete = QStringLiteral("Delete");
}  // namespace

QuickMenuState::QuickMenuState(QObject* parent)
    : CardState(parent), m_hold(this), m_sheet(new ReminderSheet(Runtime::shared().now(), this)) {
    connect(&m_hold, &HoldGesture::held, this, &QuickMenuState::openFromHold);
    // The guard follows the sheet's own signal rather than the calls that show or hide it, so the
    // count is given back whichever way the sheet closes. The sheet is a child of this object and
    // is deleted with it.
    connect(m_sheet, &ReminderSheet::openChanged, this, [this] { m_sheetGuard.setOpen(m_sheet->isOpen()); });
}

QuickMenuState::~QuickMenuState() {
    // The monitors go first: no event may reach a half-destroyed menu.
    m_monitors.remove();
}

void QuickMenuState::attach(NotchEnvironment* environment) {
    m_menuGuard.setEnvironment(environment);
    m_sheetGuard.setEnvironment(environment);
}

void QuickMenuState::setKind(Kind kind) {
    if (kind == m_kind) return;
    m_kind = kind;
    emit menuChanged();
}

void QuickMenuState::setItemKey(const QString& key) {
    if (key == m_itemKey) return;
    m_itemKey = key;
    emit inputChanged();
}

void QuickMenuState::setMarkdown(const QString& markdown) {
    if (markdown == m_markdown) return;
    m_markdown = markdown;
    emit inputChanged();
}

QString QuickMenuState::todoID() const {
    return m_todoID ? m_todoID->toString(QUuid::WithoutBraces) : QString();
}

void QuickMenuState::setTodoID(const QString& id) {
    const QUuid uuid = QUuid::fromString(id);
    const std::optional<QUuid> value = uuid.isNull() ? std::nullopt : std::optional(uuid);
    if (value == m_todoID) return;
    m_todoID = value;
    emit inputChanged();
}

void QuickMenuState::setText(const QString& text) {
    if (text == m_text) return;
    m_text = text;
    emit inputChanged();
}

void QuickMenuState::setPrio(bool prio) {
    if (prio == m_prio) return;
    m_prio = prio;
    emit inputChanged();
    // Row 1 of the actions page takes its title from m_prio, so the options have to be read again.
    emit menuChanged();
}

QVariant QuickMenuState::remindAtValue() const {
    return m_remindAt ? QVariant(*m_remindAt) : QVariant();
}

void QuickMenuState::setRemindAt(const QVariant& value) {
    const std::optional<Instant> at = instantFromQml(value);
    if (at == m_remindAt) return;
    m_remindAt = at;
    emit inputChanged();
    // options() hands reminders::titles() whether a reminder exists, so a change here can change
    // the rows.
    emit menuChanged();
}

void QuickMenuState::setMenuWindow(QWindow* window) {
    if (window == m_menuWindow) return;
    m_menuWindow = window;
    emit menuWindowChanged();
}

QString QuickMenuState::header() const {
    if (m_kind == Kind::Bullet) return bulletHeader;
    return m_mode == Mode::Actions ? todoActionsHeader : todoRemindHeader;
}

QStringList QuickMenuState::options() const {
    if (m_kind == Kind::Bullet) return reminders::titles(false);
    if (m_mode == Mode::Remind) return reminders::titles(m_remindAt.has_value());
    return {kEdit, m_prio ? kRemovePrio : kMarkPrio, kRemindMe, kDelete};
}

bool QuickMenuState::isDestructive(int index) const {
    if (m_kind == Kind::Bullet) return false;
    // value() gives an empty string for an index outside the page, so a row that asks after the
    // page has changed reads nothing out of range.
    const QString title = options().value(index);
    return title == reminders::clearTitle || title == kDelete;
}

void QuickMenuState::openFromHold() {
    // Open already (the list's own press-and-hold may come first): the rows stay as they are.
    if (m_open) return;
    if (m_kind == Kind::Todo) {
        m_mode = Mode::Remind;
        // Frames left from a page shown earlier would put its rows under the pointer until the new
        // rows report theirs.
        m_frames.clear();
        emit menuChanged();
    }
    setOpen(true);
    m_hold.menuOpened();
    // Comes after setOpen(), since select() ignores a choice while the menu is closed.
    installMonitors();
}

void QuickMenuState::openFromRightClick() {
    if (m_kind != Kind::Todo || (m_open && m_mode == Mode::Actions)) return;
    m_mode = Mode::Actions;
    m_frames.clear();
    emit menuChanged();
    setOpen(true);
    installMonitors();
}

// An unchanged state returns at once, so the hold and the guard hear of each change once. When
// closing, openChanged() comes last and its listeners find the monitors gone and the highlight
// empty; when opening, the monitors are installed only after it.
void QuickMenuState::setOpen(bool open) {
    if (open == m_open) return;
    m_open = open;
    m_hold.setMenuOpen(open);
    m_menuGuard.setOpen(open);
    if (open) makePanelKey();
    if (!open) {
        // However it closed: the monitors go, nothing stays highlighted, the ring empties.
        removeMonitors();
        setHighlight(std::nullopt);
        m_hold.menuClosed();
    }
    emit openChanged();
}

void QuickMenuState::dismiss() {
    setOpen(false);
}

void QuickMenuState::setHighlight(std::optional<int> index) {
    if (index == m_highlight) return;
    m_highlight = index;
    emit highlightChanged();
}

void QuickMenuState::setRowFrame(int index, const QRectF& frame) {
    m_frames.insert(index, frame);
}

// A frame at (6, 20) of 160 by 24 takes x from 4 to below 168 and y from 19 to below 45. A next
// row with its top at 46 begins at 45, so rows 2 pt apart meet with neither a gap nor an overlap.
// QMap goes through its keys in ascending order, so where grown frames overlap the lower index
// wins.
std::optional<int> QuickMenuState::optionIndex(QPointF point, const QMap<int, QRectF>& frames) {
    for (auto it = frames.begin(); it != frames.end(); ++it) {
        const QRectF& r = it.value();
        const double left = r.left() - 2, right = r.right() + 2, top = r.top() - 1, bottom = r.bottom() + 1;
        if (point.x() >= left && point.x() < right && point.y() >= top && point.y() < bottom) return it.key();
    }
    return std::nullopt;
}

std::optional<int> QuickMenuState::optionIndexAt(const QMouseEvent& event, const QWindow* eventWindow) const {
    // The menu window is held by a QPointer and reads as null once destroyed; no row is found
    // then.
    if (!eventWindow || !m_menuWindow) return std::nullopt;
    // Rows live in the menu's window; an event of another window comes over through the screen.
    const QPointF point =
        eventWindow == m_menuWindow ? event.scenePosition() : m_menuWindow->mapFromGlobal(event.globalPosition());
    return optionIndex(point, m_frames);
}

void QuickMenuState::installMonitors() {
    // One pair per owner: a pair still held goes before a new one comes.
    removeMonitors();
    // Moves with no left button down also set the highlight, or clear it away from the rows, but
    // travel on to their window.
    m_monitors.drag = std::make_unique<MouseMonitor>(QList{QEvent::MouseMove}, [this](QMouseEvent& e, QWindow& w) {
        setHighlight(optionIndexAt(e, &w));
        // A left drag is swallowed: dragging from the held card onto a row moves nothing else.
        return e.buttons().testFlag(Qt::LeftButton);
    });
    m_monitors.up =
        std::make_unique<MouseMonitor>(QList{QEvent::MouseButtonRelease}, [this](QMouseEvent& e, QWindow& w) {
            if (e.button() != Qt::LeftButton) return false;
            const std::optional<int> index = optionIndexAt(e, &w);
            // A release away from the rows passes on and leaves the menu open, so the press that
            // opened it can end without a choice and a click can follow.
            if (!index) return false;
            // Swallowed, so the window never lets go of the press itself: what holds it (the held
            // card, the list's pointer) is let go once this event is over. Handlers may read that
            // as a release and tap; the row tapped then is not chosen twice.
            m_releaseTaken = true;
            // The event is over by the time the queued step runs, so a clone carries its points
            // there. The lambda shares ownership of the clone, which is freed with it, also when
            // this object goes first and the step is dropped.
            std::shared_ptr<QMouseEvent> over(static_cast<QMouseEvent*>(e.clone()));
            QMetaObject::invokeMethod(
                this,
                [this, over] {
                    for (const QEventPoint& p : over->points()) {
                        over->setExclusiveGrabber(p, nullptr);
                        over->clearPassiveGrabbers(p);
                    }
                    // Cleared after the grabs are let go: a tap read out of that must still find
                    // the flag set in rowClicked().
                    m_releaseTaken = false;
                },
                Qt::QueuedConnection);
            // This may close the menu and destroy the monitor that is calling. The handler runs
            // from the monitor's copy, so only what it captured may be used afterwards.
            select(*index);
            return true;
        });
    emit monitoringChanged();
}

void QuickMenuState::removeMonitors() {
    if (!m_monitors.installed()) return;
    m_monitors.remove();
    emit monitoringChanged();
}

TodoStore* QuickMenuState::store() const {
    return environment() ? environment()->todoStore() : nullptr;
}

BriefingItem QuickMenuState::item() const {
    BriefingItem item;
    item.id = m_itemKey;
    item.markdown = m_markdown;
    return item;
}

bool QuickMenuState::bulletPrio() const {
    ItemFlagStore* flags = environment() ? environment()->flagStore() : nullptr;
    return flags && flags->isPrio(m_itemKey);
}

void QuickMenuState::rowClicked(int index) {
    // The monitor chose on this release already.
    if (m_releaseTaken) return;
    // Chosen after the click is over: choosing takes the row away.
    QMetaObject::invokeMethod(this, [this, index] { select(index); }, Qt::QueuedConnection);
}

void QuickMenuState::select(int index) {
    // Choices come from the up monitor and from queued clicks, so one may arrive after another has
    // closed the menu; it stops here.
    if (!m_open) return;
    if (m_kind == Kind::Todo && m_mode == Mode::Actions) {
        if (index == remindMe) {
            // The menu stays open with its monitors; the reminder rows drop in.
            m_frames.clear();
            setHighlight(std::nullopt);
            // The mode changes inside the transaction, so that the change of rows it causes goes
            // with the page spring.
            AnimationTransaction::withAnimation(Animation::fromSpring(kPageSpring), [this] {
                m_mode = Mode::Remind;
                emit menuChanged();
            });
            return;
        }
        // Closed before the action, so the monitors and the guard are given back before a toggle
        // or a delete can change or remove the row that owns this menu.
        setOpen(false);
        TodoStore* s = store();
        if (index == edit) {
            emit editRequested();
        } else if (index == prioToggle) {
            if (s && m_todoID)
                AnimationTransaction::withAnimation(Animation::fromSpring(kPrioSpring),
                                                    [&] { s->togglePrio(*m_todoID); });
        } else if (s && m_todoID && environment() && environment()->undo()) {
            deleteTodoWithUndo(*m_todoID, *s, *environment()->undo());
        }
        return;
    }
    setOpen(false);
    chooseReminder(index);
}

void QuickMenuState::chooseReminder(int index) {
    if (index == reminders::custom) {
        openSheetAfterDelay();
        return;
    }
    TodoStore* s = store();
    if (!s) return;
    const Instant now = Runtime::shared().now();
    if (m_kind == Kind::Bullet) {
        if (const auto date = reminders::presetDate(reminders::Choice(index), now))
            reminders::setItemReminder(*s, item(), bulletPrio(), *date, std::nullopt);
        return;
    }
    if (!m_todoID) return;
    if (const auto date = reminders::presetDate(reminders::Choice(index), now))
        reminders::apply(*s, *m_todoID, m_text, *date, std::nullopt);
    else if (index >= reminders::clear)
        reminders::clearReminder(*s, *m_todoID);
}

void QuickMenuState::openSheetAfterDelay() {
    // The delayed call may outlive the card, hence the weak pointer. Kind, text and reminder are
    // read when the delay ends, so inputs that changed meanwhile count.
    QPointer<QuickMenuState> self(this);
    Runtime::shared().main().asyncAfter(reminders::customSheetDelay, [self] {
        if (!self) return;
        const bool bullet = self->m_kind == Kind::Bullet;
        // The second value is false for a bullet, for which clearFromSheet() has nothing to clear.
        self->m_sheet->setSubject(bullet ? self->item().suggestedTodoText() : self->m_text,
                                  !bullet && self->m_remindAt.has_value());
        self->m_sheet->show(Runtime::shared().now());
        self->makePanelKey();
    });
}

void QuickMenuState::makePanelKey() {
    // As quick capture does: Escape reaches the popover and the sheet's fields take typing.
    if (environment()) environment()->notifications()->post(notifications::makeNotchKey);
}

// Does nothing once the sheet is closed, so a late press stores no second reminder. The later of
// the two times is used: a date of 9:00 confirmed at 9:05 becomes 9:05.
void QuickMenuState::setReminderFromSheet() {
    if (!m_sheet->isOpen()) return;
    TodoStore* s = store();
    // The clock moved on while the sheet was open: never a one-off reminder in the past.
    const Instant date = std::max(m_sheet->date(), Runtime::shared().now());
    if (s && m_kind == Kind::Bullet)
        reminders::setItemReminder(*s, item(), bulletPrio(), date, m_sheet->rule());
    else if (s && m_todoID)
        reminders::apply(*s, *m_todoID, m_text, date, m_sheet->rule());
    m_sheet->hide();
}

// For a bullet this just closes the sheet.
void QuickMenuState::clearFromSheet() {
    if (!m_sheet->isOpen()) return;
    TodoStore* s = store();
    if (s && m_kind == Kind::Todo && m_todoID) reminders::clearReminder(*s, *m_todoID);
    m_sheet->hide();
}

void QuickMenuState::dismissSheet() {
    m_sheet->hide();
}

}  // namespace morvelle
