#include "Solvane/Cards/TodoRowState.h"

#include "Foundation/DateDetector.h"
#include "Foundation/Dates.h"
#include "Foundation/Dispatch.h"
#include "Foundation/Text.h"
#include "MorvelleCore/Todos/TodoStore.h"
#include "Solvane/Integrations/CalendarFallback.h"
#include "Solvane/Integrations/ReminderScheduler.h"
#include "Solvane/Motion/AnimationTransaction.h"
#include "Solvane/Panel/NotchEnvironment.h"
#include "Solvane/Style/ViewStyle.h"
#include "Solvane/ViewModel/NotchUndo.h"

#include <QSet>

namespace morvelle {

namespace {

constexpr Spring kToggleSpring{0.35, 0.78};
constexpr Spring kClearReminderSpring{0.3, 0.8};
constexpr Spring kCalendarSpring{0.3, 0.7};

// Changes that reach move() while the body runs find a current transaction, and so spring instead
// of jumping.
void animated(const Spring& spring, const std::function<void()>& body) {
    AnimationTransaction::withAnimation(Animation::fromSpring(spring), body);
}

QColor withAlpha(QColor c, double alpha) {
    c.setAlphaF(static_cast<float>(alpha));
    return c;
}

// Keeps "no value" apart from an empty string, which stays a value.
std::optional<QString> textOf(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return std::nullopt;
    return v.toString();
}

template <typename T>
QVariant variantOf(const std::optional<T>& v) {
    return v ? QVariant::fromValue(*v) : QVariant();
}

// Todos whose calendar event is being made: a second click waits for nothing and adds nothing.
QSet<QUuid>& calendarTasks() {
    static QSet<QUuid> running;
    return running;
}

}  // namespace

TodoRowState::TodoRowState(QObject* parent) : CardState(parent) {
    // These two are factors whose resting value is 1; bounceCheckbox() also settles back to 1.
    m_motion[static_cast<size_t>(Motion::scale)].value = 1;
    m_motion[static_cast<size_t>(Motion::check)].value = 1;
}

TodoRowState::~TodoRowState() {
    // Leaves the column, whose table holds plain pointers to its rows and would otherwise keep one
    // to a destroyed row.
    joinColumn(nullptr, std::nullopt);
}

TodoStore* TodoRowState::store() const {
    return environment() ? environment()->todoStore() : nullptr;
}

// The column tells the row of whatever touches it (hover, drags, swipes, the highlight and each
// opening of the notch), so a change reaches the rows it concerns and no others.
void TodoRowState::attach(NotchEnvironment* environment) {
    // The guard is made at the first edit, so most calls may find none yet; an existing one has to
    // follow the row to its new environment.
    if (m_editGuard) m_editGuard->setEnvironment(environment);
    refresh(true);
}

void TodoRowState::setOnScreen(bool on) {
    if (on == m_onScreen) return;
    m_onScreen = on;
    // A content refresh, because the date in the text is looked for only once the row is on
    // screen.
    refresh(true);
}

void TodoRowState::componentComplete() {
    // Until now the setters have only stored their values, since refresh() returns early. This one
    // evaluation covers them all.
    m_creating = false;
    refresh(true);
}

namespace {
const char* const kRoles[] = {"id", "text", "done", "prio", "remindAt", "remindRepeat", "eventID", "sourceNote"};
}

void TodoRowState::setModel(const QVariant& model) {
    if (m_modelObject) disconnect(m_modelObject, nullptr, this, nullptr);
    m_model = model;
    // A model that is no object, such as a plain map, gives null here; readModel() then takes the
    // values from the variant, with no signals to follow.
    m_modelObject = model.value<QObject*>();
    if (m_modelObject) {
        // Each role's own change signal, as the list model's dataChanged reaches the delegate.
        const QMetaObject* meta = m_modelObject->metaObject();
        const int slot = staticMetaObject.indexOfSlot("readModel()");
        for (const char* role : kRoles) {
            const QMetaProperty p = meta->property(meta->indexOfProperty(role));
            // A role the model lacks yields an invalid property, which has no notify signal and is
            // passed over. All the others lead to the same slot.
            if (p.hasNotifySignal()) QMetaObject::connect(m_modelObject, p.notifySignalIndex(), this, slot);
        }
    }
    readModel();
}

void TodoRowState::readModel() {
    QVariantMap values;
    if (m_modelObject) {
        for (const char* role : kRoles) values.insert(QString::fromLatin1(role), m_modelObject->property(role));
    } else {
        values = m_model.toMap();
    }
    if (values.isEmpty()) return;
    // One evaluation for all the fields that changed together; the roles' further change
    // signals of the same change find nothing new.
    m_batch = Batch::collecting;
    setTodoID(values.value(QStringLiteral("id")).toString());
    setText(values.value(QStringLiteral("text")).toString());
    setDone(values.value(QStringLiteral("done")).toBool());
    setPrio(values.value(QStringLiteral("prio")).toBool());
    setRemindAt(values.value(QStringLiteral("remindAt")));
    setRemindRepeat(values.value(QStringLiteral("remindRepeat")));
    setEventID(values.value(QStringLiteral("eventID")));
    setSourceNote(values.value(QStringLiteral("sourceNote")));
    const bool changed = m_batch == Batch::changed;
    m_batch = Batch::none;
    if (changed) refresh(true);
}

void TodoRowState::setColumn(TodoColumnState* column) {
    if (column == m_column) return;
    joinColumn(column, m_id);
    inputsChanged(false);
}

void TodoRowState::setTodoID(const QString& id) {
    if (id == m_idText) return;
    m_idText = id;
    // Text that is no valid UUID gives no id: the row then belongs to no column entry, and its
    // actions do nothing.
    joinColumn(m_column, parseStrictUuid(id));
    inputsChanged(false);
}

void TodoRowState::joinColumn(TodoColumnState* column, const std::optional<QUuid>& id) {
    // The column files rows by id, so the row has to be taken out under the old pair before either
    // half is replaced.
    if (m_column && m_id) m_column->removeRow(*m_id, this);
    m_column = column;
    m_id = id;
    if (m_column && m_id) m_column->addRow(*m_id, this);
}

void TodoRowState::setText(const QString& text) {
    if (text == m_text) return;
    m_text = text;
    inputsChanged(true);
}

void TodoRowState::setDone(bool done) {
    if (done == m_done) return;
    m_done = done;
    inputsChanged(true);
    if (!m_creating) bounceCheckbox();
}

void TodoRowState::setPrio(bool prio) {
    if (prio == m_prio) return;
    m_prio = prio;
    inputsChanged(false);
}

QVariant TodoRowState::remindAtValue() const {
    return variantOf(m_remindAt);
}

void TodoRowState::setRemindAt(const QVariant& value) {
    const std::optional<Instant> v = instantFromQml(value);
    if (v == m_remindAt) return;
    m_remindAt = v;
    inputsChanged(true);
}

QVariant TodoRowState::remindRepeatValue() const {
    return variantOf(m_remindRepeat);
}

void TodoRowState::setRemindRepeat(const QVariant& value) {
    const std::optional<QString> v = textOf(value);
    if (v == m_remindRepeat) return;
    m_remindRepeat = v;
    inputsChanged(true);
}

QVariant TodoRowState::eventIDValue() const {
    return variantOf(m_eventID);
}

void TodoRowState::setEventID(const QVariant& value) {
    const std::optional<QString> v = textOf(value);
    if (v == m_eventID) return;
    m_eventID = v;
    inputsChanged(false);
}

QVariant TodoRowState::sourceNoteValue() const {
    return variantOf(m_sourceNote);
}

void TodoRowState::setSourceNote(const QVariant& value) {
    const std::optional<QString> v = textOf(value);
    if (v == m_sourceNote) return;
    m_sourceNote = v;
    inputsChanged(false);
}

// content asks refresh() for the costly part, the date detection and the tooltips. In a batch the
// flag is not needed, because readModel() ends with a content refresh.
void TodoRowState::inputsChanged(bool content) {
    emit inputChanged();
    if (m_batch != Batch::none) {
        m_batch = Batch::changed;
        return;
    }
    refresh(content);
}

void TodoRowState::evaluate() {
    refresh(true);
}

void TodoRowState::refresh(bool content) {
    if (m_creating) return;
    // Starts from the last look, so the chip date and the tooltips survive a refresh without
    // content.
    Look next = m_look;
    if (m_column && m_id) {
        next.expanded = m_column->rowExpanded(*m_id);
        next.lifted = m_column->rowLifted(*m_id);
        next.xOffset = m_column->rowXOffset(*m_id);
        next.yOffset = m_column->rowYOffset(*m_id);
        next.stacking = m_column->rowStacking(*m_id);
    } else {
        next.expanded = next.lifted = false;
        next.xOffset = next.yOffset = 0;
        next.stacking = 0;
    }
    next.hint = TodoColumnState::rowHint(next.xOffset);
    const std::optional<QUuid> highlight = environment() ? environment()->viewModel()->highlightTodoID() : std::nullopt;
    // The check of m_id matters: a row without an id would otherwise equal an absent highlight and
    // light up.
    next.highlighted = m_id && highlight == m_id;
    if (content) {
        next.chipDate.reset();
        if (!m_eventID && !m_done && m_onScreen) next.chipDate = detectedDate(m_text, Runtime::shared().now());
        next.chipTooltip = next.chipDate ? chipTooltipFor(next.chipDate->date) : QString();
        next.reminderTooltip = reminderTooltip(m_remindAt, m_remindRepeat);
    }
    next.text = m_text;
    next.done = m_done;
    next.prio = m_prio;
    next.remindAt = m_remindAt;
    next.remindRepeat = m_remindRepeat;
    next.eventID = m_eventID;
    next.sourceNote = m_sourceNote;
    if (next != m_look) {
        m_look = std::move(next);
        emit lookChanged();
    }
    // The targets are taken from the look, so it has to be replaced first. Each move runs even
    // when the look did not change; without a spring an equal target returns at once.
    move(Motion::x, m_look.xOffset);
    move(Motion::y, m_look.yOffset);
    move(Motion::scale, scale());
    move(Motion::shadow, shadowOpacity());
    move(Motion::ring, m_look.highlighted ? 1 : 0);
    move(Motion::prioBar, showPrioBar() ? 1 : 0);
    move(Motion::note, showNote() ? 1 : 0);
    updateDecorated();
}

// --- Motion

double TodoRowState::motion(Motion m) const {
    const Moving& v = m_motion[static_cast<size_t>(m)];
    // Once a spring exists, v.value is merely the last target, and what is drawn now comes from
    // the spring.
    return v.spring ? v.spring->value() : v.value;
}

void TodoRowState::move(Motion m, double target) {
    Moving& v = m_motion[static_cast<size_t>(m)];
    if (!v.spring) {
        if (target == v.value) return;
        // Without a transaction, or during creation, the value jumps. No spring is made, so a row
        // that has never animated carries none.
        if (m_creating || !AnimationTransaction::current()) {
            v.value = target;
            emit motionChanged();
            return;
        }
        // Offsets to a quarter point, the rest to a few thousandths.
        const double epsilon = m == Motion::x || m == Motion::y ? 0.25 : 0.002;
        // The spring starts at the value now drawn: a row at 0 sent to 28 begins at 0. It is kept
        // afterwards and takes the later targets too.
        v.spring = std::make_unique<AnimatedValue>(Runtime::shared(), v.value, epsilon);
        connect(v.spring.get(), &AnimatedValue::valueChanged, this, [this] {
            emit motionChanged();
            updateDecorated();
        });
    }
    v.value = target;
    v.spring->setTarget(target);
}

// Runs on its own spring with its own animation, so the box bounces even when the change came
// outside a transaction.
void TodoRowState::bounceCheckbox() {
    Moving& v = m_motion[static_cast<size_t>(Motion::check)];
    if (!v.spring) {
        v.spring = std::make_unique<AnimatedValue>(Runtime::shared(), 1, 0.002);
        // The checkbox scale is no part of the decorated test, so its steps only need a new
        // layout.
        connect(v.spring.get(), &AnimatedValue::valueChanged, this, &TodoRowState::motionChanged);
    }
    // A short bounce: out to 1.25, back along a lively spring.
    v.spring->jumpTo(1.25);
    v.spring->setTarget(1, Animation::fromSpring({0.3, 0.45}));
    emit motionChanged();
}

void TodoRowState::updateDecorated() {
    // Tested on spring steps as well as on refreshes: a ring or shadow fading out keeps the
    // decorations until its value has come down to 0.005.
    constexpr double shown = 0.005;
    const bool decorated = fill().alpha() > 0 || m_look.hint.shown || shadowValue() > shown ||
                           ringValue() > shown || prioBarValue() > shown || noteValue() > shown || showBell() ||
                           showInCalendar() || showChip() || m_isEditing || m_look.expanded;
    // Signals only a flip, so the steps of an animation do not notify again and again.
    if (decorated == m_decorated) return;
    m_decorated = decorated;
    emit decoratedChanged();
}

// --- Looks

QString TodoRowState::reminderTooltip(std::optional<Instant> remindAt, const std::optional<QString>& remindRepeat,
                                      const QString& zoneId) {
    if (!remindAt) return {};
    // One formatter for all rows, made again only when the locale or the zone changes.
    thread_local std::unique_ptr<dates::UserStyleFormatter> formatter;
    thread_local QString formatterKey;
    // An empty zoneId stands for the current zone, and the key holds that zone's name. The
    // formatter is thus replaced when the system's zone changes, even though the argument stays
    // empty.
    const QString key = text::currentLocaleId() + u'|' + (zoneId.isEmpty() ? dates::currentTimeZoneId() : zoneId);
    if (!formatter || key != formatterKey) {
        formatter = std::make_unique<dates::UserStyleFormatter>(dates::FormatStyle::medium,
                                                                dates::FormatStyle::shortStyle, zoneId);
        formatterKey = key;
    }
    QString line = QStringLiteral("Reminder: ") + formatter->format(*remindAt);
    // A repeat of "daily" ends the line with " · repeats daily"; without one the line stops after
    // the date.
    if (remindRepeat) line += QStringLiteral(" \u00B7 repeats ") + *remindRepeat;
    return line;
}

std::optional<RowDate> TodoRowState::detectedDate(const QString& text, Instant now) {
    const std::optional<DetectedDate> match = detectDate(text, now);
    // The date has to lie strictly ahead: at 15:00 a text that resolves to 14:00, or to 15:00
    // exactly, gives no chip.
    if (!match || !(match->date > now)) return std::nullopt;
    return RowDate{match->date, match->duration};
}

QString TodoRowState::chipTooltipFor(Instant date, const QString& zoneId) {
    // One formatter for all rows, made again only when the zone asked for changes.
    thread_local std::unique_ptr<dates::UserCalendarFormatter> formatter;
    thread_local QString formatterKey;
    // The pattern is fixed, so locale and zone are all the key has to cover.
    const QString key = text::currentLocaleId() + u'|' + (zoneId.isEmpty() ? dates::currentTimeZoneId() : zoneId);
    if (!formatter || key != formatterKey) {
        formatter = std::make_unique<dates::UserCalendarFormatter>(eventPattern, zoneId);
        formatterKey = key;
    }
    return chipPrefix + formatter->format(date);
}

QColor TodoRowState::hintFill() const {
    if (!m_look.hint.shown) return Qt::transparent;
    return withAlpha(m_look.hint.prio ? ViewStyle::shared().orange() : ViewStyle::shared().red(), m_look.hint.opacity);
}

QString TodoRowState::checkSymbol() const {
    return m_done ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle");
}

QColor TodoRowState::checkColor() const {
    if (m_done) return withAlpha(ViewStyle::shared().green(), 0.9);
    if (m_prio) return ViewStyle::shared().orange();
    return withAlpha(Qt::white, 0.45);
}

QString TodoRowState::bellSymbol() const {
    return m_remindRepeat ? QStringLiteral("bell.badge.fill") : QStringLiteral("bell.fill");
}

QString TodoRowState::bellTooltip() const {
    return m_look.reminderTooltip + QStringLiteral(" \u2014 click to clear");
}

QColor TodoRowState::fill() const {
    // The order is the precedence. A highlighted PRIO row shows the highlight, and a lifted PRIO
    // row deepens its orange from 0.16 to 0.28 instead of turning white. The transparent end has
    // alpha 0, which updateDecorated() reads as no fill.
    if (m_look.highlighted) return withAlpha(ViewStyle::shared().bellTint(), 0.3);
    if (m_prio && !m_done) return withAlpha(ViewStyle::shared().orange(), m_look.lifted ? 0.28 : 0.16);
    if (m_look.lifted) return withAlpha(Qt::white, 0.16);
    if (m_look.expanded) return withAlpha(Qt::white, 0.1);
    return Qt::transparent;
}

QString TodoRowState::accessibleName() const {
    QString name = m_text;
    if (m_prio && !m_done) name += QStringLiteral(", PRIO");
    if (m_done) name += QStringLiteral(", done");
    if (m_remindAt && !m_done) name += QStringLiteral(", ") + m_look.reminderTooltip;
    if (m_eventID) name += QStringLiteral(", ") + inCalendarText;
    return name;
}

// --- Ticking off and reminders

void TodoRowState::toggle() {
    TodoStore* s = store();
    if (!s || !m_id) return;
    // Copied, because the store calls below can change the model and with it m_id.
    const QUuid id = *m_id;
    if (!m_done && m_remindAt) {
        ReminderScheduler::cancel(id);
        s->setReminder(id, std::nullopt, std::nullopt);
    }
    animated(kToggleSpring, [&] { s->toggle(id); });
}

void TodoRowState::clearReminder() {
    TodoStore* s = store();
    if (!s || !m_id) return;
    const QUuid id = *m_id;
    // The notification goes first; the stored date then goes inside the spring, so what depends on
    // it can animate away.
    ReminderScheduler::cancel(id);
    animated(kClearReminderSpring, [&] { s->setReminder(id, std::nullopt, std::nullopt); });
}

// --- Editing

void TodoRowState::setEditText(const QString& text) {
    if (text == m_editText) return;
    m_editText = text;
    emit editTextChanged();
}

void TodoRowState::setEditFocused(bool focused) {
    if (focused == m_editFocused) return;
    m_editFocused = focused;
    emit editFocusedChanged();
    // Losing the focus saves the edit. commitEdit() ends the session before it saves, so a second
    // loss of focus finds nothing to commit.
    if (!focused && m_isEditing) commitEdit();
}

void TodoRowState::beginEdit() {
    setEditText(m_text);
    if (!m_isEditing) {
        m_isEditing = true;
        if (!m_editGuard) {
            // Made at the first edit and kept for later ones. endEditSession() relies on it
            // existing whenever m_isEditing is true.
            m_editGuard = std::make_unique<ReminderUIGuard>();
            m_editGuard->setEnvironment(environment());
        }
        m_editGuard->setOpen(true);
        emit editingChanged();
        updateDecorated();
    }
    if (environment()) environment()->notifications()->post(notifications::makeNotchKey);
    // The row can be destroyed during the delay, so the delayed call holds a guarded pointer.
    QPointer<TodoRowState> self(this);
    Runtime::shared().main().asyncAfter(editFocusDelay, [self] {
        if (self) self->setEditFocused(true);
    });
}

void TodoRowState::endEditSession() {
    if (!m_isEditing) return;
    // Cleared before the signals: an editor that vanishes and reports a lost focus then finds no
    // session and commits nothing.
    m_isEditing = false;
    m_editGuard->setOpen(false);
    emit editingChanged();
    updateDecorated();
    // The editor goes with the session; its focus goes with it, saving nothing more.
    if (m_editFocused) {
        m_editFocused = false;
        emit editFocusedChanged();
    }
}

void TodoRowState::commitEdit() {
    if (!m_isEditing) return;
    // Taken before the session ends, because the signals sent there can change these fields.
    const std::optional<QUuid> id = m_id;
    const QString old = m_text;
    const QString typed = m_editText;
    endEditSession();
    const QString trimmed = trimmedTodoText(typed);
    if (trimmed.isEmpty() || trimmed == old) return;
    TodoStore* s = store();
    if (!s || !id) return;
    QPointer<TodoStore> weak(s);
    const QUuid todo = *id;
    // environment() needs no check of its own here, since store() has just returned a store that
    // came from it.
    if (NotchUndo* undo = environment()->undo()) {
        // The step captures the old text and a guarded store pointer, so it can run after the row
        // is gone and does nothing once the store is.
        undo->push([weak, todo, old] {
            if (weak) weak->rename(todo, old);
        });
    }
    s->rename(todo, typed);
}

// --- Calendar

void TodoRowState::addToCalendar() {
    TodoStore* s = store();
    if (!s || !m_id || !m_look.chipDate) return;
    const QUuid id = *m_id;
    if (calendarTasks().contains(id)) return;
    // Entered before access is asked for: if the answer came at once, its remove() would otherwise
    // run first and leave the id in the set for good.
    calendarTasks().insert(id);
    // Title and date are copied and the row itself is not captured, so the event is made from what
    // was shown at the click, even if the row has changed or gone by then.
    const QString title = m_text;
    const RowDate found = *m_look.chipDate;
    QPointer<TodoStore> weak(s);
    CalendarFallback::shared().ensureAccess([weak, id, title, found](bool granted) {
        calendarTasks().remove(id);
        if (!granted) return;
        const std::optional<QString> eventID = CalendarFallback::shared().addEvent(title, found.date, found.duration);
        if (!eventID || !weak) return;
        animated(kCalendarSpring, [&] { weak->setEventID(eventID, id); });
    });
}

}  // namespace morvelle
