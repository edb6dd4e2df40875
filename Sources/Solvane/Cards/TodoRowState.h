#pragma once

#include "Foundation/Instant.h"
#include "Solvane/Cards/CardState.h"
#include "Solvane/Cards/ReminderUIGuard.h"
#include "Solvane/Cards/TodoColumnState.h"
#include "Solvane/Motion/AnimatedValue.h"

#include <QtQml/qqmlparserstatus.h>
#include <QColor>
#include <QPointer>
#include <QString>
#include <QUuid>
#include <QVariant>

#include <array>
#include <memory>
#include <optional>

namespace morvelle {

// A date found in a todo's text that lies ahead, and the length of the span the text gives.
struct RowDate {
    Instant date = 0;
    double duration = 0;
    bool operator==(const RowDate&) const = default;
};

// One row of the todo column: its looks (checkbox, text, bell, calendar mark, fill, ring, PRIO
// bar, offsets and stacking from the column's gestures) and what the row does (ticking off,
// inline editing with one undo step, clearing the reminder, adding the found date to the
// calendar). The delegate hands in the todo's fields from the list model. Its moving values
// (offsets, scale, shadow, ring, PRIO bar, note, the checkbox's bounce) follow the animation of
// the change that moved them; a row that never moves makes no spring at all, so a list of
// hundreds is made quickly.
//
//   TodoRowState { environment: root.environment; column: columnState; todoID: model.id; ... }
class TodoRowState : public CardState, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(morvelle::TodoColumnState* column READ column WRITE setColumn NOTIFY inputChanged)
    // The list delegate's model object (its roles are read and followed here), or a map of the
    // same fields (the picture of a row that left).
    Q_PROPERTY(QVariant model READ model WRITE setModel NOTIFY inputChanged)
    Q_PROPERTY(QString todoID READ todoID WRITE setTodoID NOTIFY inputChanged)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY inputChanged)
    Q_PROPERTY(bool done READ done WRITE setDone NOTIFY inputChanged)
    Q_PROPERTY(bool prio READ prio WRITE setPrio NOTIFY inputChanged)
    // Seconds since 2001-01-01 UTC, or undefined.
    Q_PROPERTY(QVariant remindAt READ remindAtValue WRITE setRemindAt NOTIFY inputChanged)
    Q_PROPERTY(QVariant remindRepeat READ remindRepeatValue WRITE setRemindRepeat NOTIFY inputChanged)
    Q_PROPERTY(QVariant eventID READ eventIDValue WRITE setEventID NOTIFY inputChanged)
    Q_PROPERTY(QVariant sourceNote READ sourceNoteValue WRITE setSourceNote NOTIFY inputChanged)

    Q_PROPERTY(bool expanded READ expanded NOTIFY lookChanged)
    Q_PROPERTY(bool lifted READ lifted NOTIFY lookChanged)
    Q_PROPERTY(double xOffset READ xOffset NOTIFY lookChanged)
    Q_PROPERTY(double yOffset READ yOffset NOTIFY lookChanged)
    Q_PROPERTY(int stacking READ stacking NOTIFY lookChanged)
    Q_PROPERTY(bool hintShown READ hintShown NOTIFY lookChanged)
    Q_PROPERTY(bool hintPrio READ hintPrio NOTIFY lookChanged)
    Q_PROPERTY(QColor hintFill READ hintFill NOTIFY lookChanged)
    Q_PROPERTY(bool highlighted READ highlighted NOTIFY lookChanged)
    Q_PROPERTY(QString checkSymbol READ checkSymbol NOTIFY lookChanged)
    Q_PROPERTY(QColor checkColor READ checkColor NOTIFY lookChanged)
    Q_PROPERTY(double textOpacity READ textOpacity NOTIFY lookChanged)
    Q_PROPERTY(bool showNote READ showNote NOTIFY lookChanged)
    Q_PROPERTY(QString noteText READ noteText NOTIFY lookChanged)
    Q_PROPERTY(bool showBell READ showBell NOTIFY lookChanged)
    Q_PROPERTY(QString bellSymbol READ bellSymbol NOTIFY lookChanged)
    Q_PROPERTY(QString bellTooltip READ bellTooltip NOTIFY lookChanged)
    Q_PROPERTY(QString reminderTooltip READ reminderTooltip NOTIFY lookChanged)
    // At most one calendar mark: "In your calendar" once an event exists, else the chip of a date ahead.
    Q_PROPERTY(bool showInCalendar READ showInCalendar NOTIFY lookChanged)
    Q_PROPERTY(bool showChip READ showChip NOTIFY lookChanged)
    Q_PROPERTY(QString chipTooltip READ chipTooltip NOTIFY lookChanged)
    Q_PROPERTY(QColor fill READ fill NOTIFY lookChanged)
    Q_PROPERTY(double shadowOpacity READ shadowOpacity NOTIFY lookChanged)
    Q_PROPERTY(double horizontalMargin READ horizontalMargin NOTIFY lookChanged)
    Q_PROPERTY(double verticalMargin READ verticalMargin NOTIFY lookChanged)
    Q_PROPERTY(double scale READ scale NOTIFY lookChanged)
    Q_PROPERTY(bool showPrioBar READ showPrioBar NOTIFY lookChanged)
    Q_PROPERTY(QString accessibleName READ accessibleName NOTIFY lookChanged)
    Q_PROPERTY(double minimumHeight READ minimumHeightValue CONSTANT)
    Q_PROPERTY(QString inCalendarText READ inCalendarTextValue CONSTANT)

    Q_PROPERTY(double xValue READ xValue NOTIFY motionChanged)
    Q_PROPERTY(double yValue READ yValue NOTIFY motionChanged)
    Q_PROPERTY(double scaleValue READ scaleValue NOTIFY motionChanged)
    Q_PROPERTY(double shadowValue READ shadowValue NOTIFY motionChanged)
    Q_PROPERTY(double ringValue READ ringValue NOTIFY motionChanged)
    Q_PROPERTY(double prioBarValue READ prioBarValue NOTIFY motionChanged)
    Q_PROPERTY(double noteValue READ noteValue NOTIFY motionChanged)
    Q_PROPERTY(double checkScale READ checkScale NOTIFY motionChanged)
    // Something beyond the checkbox and the text is drawn: fill, hint, shadow, ring, PRIO bar,
    // bell, calendar mark, editor, note or the done mark.
    Q_PROPERTY(bool decorated READ decorated NOTIFY decoratedChanged)

    Q_PROPERTY(bool isEditing READ isEditing NOTIFY editingChanged)
    Q_PROPERTY(QString editText READ editText WRITE setEditText NOTIFY editTextChanged)
    Q_PROPERTY(bool editFocused READ editFocused WRITE setEditFocused NOTIFY editFocusedChanged)

public:
    static constexpr double minimumHeight = 26;
    static constexpr double editFocusDelay = 0.15;
    static inline const QString chipPrefix = QStringLiteral("Add to Calendar \u2014 ");
    static inline const QString eventPattern = QStringLiteral("EEE d MMM, HH:mm");
    static inline const QString inCalendarText = QStringLiteral("In your calendar");

    explicit TodoRowState(QObject* parent = nullptr);
    ~TodoRowState() override;

    TodoColumnState* column() const { return m_column; }
    QVariant model() const { return m_model; }
    void setModel(const QVariant& model);
    void setColumn(TodoColumnState* column);
    QString todoID() const { return m_idText; }
    void setTodoID(const QString& id);
    const QString& text() const { return m_text; }
    void setText(const QString& text);
    bool done() const { return m_done; }
    void setDone(bool done);
    bool prio() const { return m_prio; }
    void setPrio(bool prio);
    QVariant remindAtValue() const;
    void setRemindAt(const QVariant& value);
    QVariant remindRepeatValue() const;
    void setRemindRepeat(const QVariant& value);
    QVariant eventIDValue() const;
    void setEventID(const QVariant& value);
    QVariant sourceNoteValue() const;
    void setSourceNote(const QVariant& value);

    // The reminder line: "Reminder: " and the date in the user's medium date and short time
    // styles, then " · repeats " and the rule when it repeats; empty without a reminder.
    static QString reminderTooltip(std::optional<Instant> remindAt, const std::optional<QString>& remindRepeat,
                                   const QString& zoneId = {});
    // The first date in the text when it lies strictly after now.
    static std::optional<RowDate> detectedDate(const QString& text, Instant now);
    // "Add to Calendar — " and the date as "EEE d MMM, HH:mm" in the user's locale.
    static QString chipTooltipFor(Instant date, const QString& zoneId = {});

    bool expanded() const { return m_look.expanded; }
    bool lifted() const { return m_look.lifted; }
    double xOffset() const { return m_look.xOffset; }
    double yOffset() const { return m_look.yOffset; }
    int stacking() const { return m_look.stacking; }
    bool hintShown() const { return m_look.hint.shown; }
    bool hintPrio() const { return m_look.hint.prio; }
    QColor hintFill() const;
    bool highlighted() const { return m_look.highlighted; }
    QString checkSymbol() const;
    QColor checkColor() const;
    double textOpacity() const { return m_done ? 0.35 : 0.9; }
    bool showNote() const { return m_look.expanded && m_sourceNote.has_value(); }
    QString noteText() const { return m_sourceNote.value_or(QString()); }
    bool showBell() const { return m_remindAt.has_value() && !m_done; }
    QString bellSymbol() const;
    QString bellTooltip() const;
    QString reminderTooltip() const { return m_look.reminderTooltip; }
    bool showInCalendar() const { return m_eventID.has_value(); }
    bool showChip() const { return !m_eventID && m_look.chipDate.has_value(); }
    double minimumHeightValue() const { return minimumHeight; }
    QString inCalendarTextValue() const { return inCalendarText; }
    QString chipTooltip() const { return m_look.chipTooltip; }
    const std::optional<RowDate>& chipDate() const { return m_look.chipDate; }
    QColor fill() const;
    double shadowOpacity() const { return m_look.expanded || m_look.lifted ? 0.35 : 0; }
    double horizontalMargin() const { return m_look.expanded || m_look.lifted ? 6 : 4; }
    double verticalMargin() const { return m_look.expanded ? 5 : 2; }
    double scale() const { return m_look.lifted ? 1.04 : m_look.expanded ? 1.02 : 1; }
    bool showPrioBar() const { return m_prio && !m_done; }
    QString accessibleName() const;

    double xValue() const { return motion(Motion::x); }
    double yValue() const { return motion(Motion::y); }
    double scaleValue() const { return motion(Motion::scale); }
    double shadowValue() const { return motion(Motion::shadow); }
    double ringValue() const { return motion(Motion::ring); }
    double prioBarValue() const { return motion(Motion::prioBar); }
    double noteValue() const { return motion(Motion::note); }
    double checkScale() const { return motion(Motion::check); }
    bool decorated() const { return m_decorated; }

    bool isEditing() const { return m_isEditing; }
    const QString& editText() const { return m_editText; }
    void setEditText(const QString& text);
    bool editFocused() const { return m_editFocused; }
    // The editor's focus; losing it while editing saves.
    void setEditFocused(bool focused);

    // Ticks the todo off (its reminder cancelled first) or opens it again.
    Q_INVOKABLE void toggle();
    Q_INVOKABLE void beginEdit();
    Q_INVOKABLE void commitEdit();
    Q_INVOKABLE void endEditSession();
    Q_INVOKABLE void clearReminder();
    // Adds an event for the found date; a click while an earlier one's task runs does nothing.
    Q_INVOKABLE void addToCalendar();
    // Evaluates the row again at the runtime's now (a chip whose date passed goes).
    Q_INVOKABLE void evaluate();
    // content: the todo's fields or the clock matter (date detection, texts); else only the
    // column's gestures and the highlight do. The column calls it for the rows a change touches.
    void refresh(bool content);

    // Made in QML, a row waits for its frame to tell it that it is near the list's view before
    // it looks for dates in its text (made in C++, it looks at once).
    void classBegin() override {
        m_creating = true;
        m_onScreen = false;
    }
    void setOnScreen(bool on);
    void componentComplete() override;

signals:
    void inputChanged();
    void lookChanged();
    void motionChanged();
    void decoratedChanged();
    void editingChanged();
    void editTextChanged();
    void editFocusedChanged();

protected:
    void attach(NotchEnvironment* environment) override;

private slots:
    void readModel();

private:
    struct Look {
        bool expanded = false;
        bool lifted = false;
        double xOffset = 0;
        double yOffset = 0;
        int stacking = 0;
        RowHint hint;
        bool highlighted = false;
        std::optional<RowDate> chipDate;
        QString chipTooltip;
        QString reminderTooltip;
        // The inputs the look was made from, so that a change of any of them shows.
        QString text;
        bool done = false;
        bool prio = false;
        std::optional<Instant> remindAt;
        std::optional<QString> remindRepeat;
        std::optional<QString> eventID;
        std::optional<QString> sourceNote;
        bool operator==(const Look&) const = default;
    };

    enum class Motion { x, y, scale, shadow, ring, prioBar, note, check, count };
    // One moving value: a plain number until a change animates it.
    struct Moving {
        double value = 0;
        std::unique_ptr<AnimatedValue> spring;
    };

    TodoStore* store() const;
    void inputsChanged(bool content);
    void joinColumn(TodoColumnState* column, const std::optional<QUuid>& id);
    double motion(Motion m) const;
    void move(Motion m, double target);
    void bounceCheckbox();
    void updateDecorated();

    QPointer<TodoColumnState> m_column;
    QVariant m_model;
    QPointer<QObject> m_modelObject;
    std::optional<QUuid> m_id;
    QString m_idText;
    QString m_text;
    bool m_done = false;
    bool m_prio = false;
    std::optional<Instant> m_remindAt;
    std::optional<QString> m_remindRepeat;
    std::optional<QString> m_eventID;
    std::optional<QString> m_sourceNote;

    Look m_look;
    bool m_creating = false;
    bool m_onScreen = true;
    enum class Batch { none, collecting, changed } m_batch = Batch::none;
    std::array<Moving, static_cast<size_t>(Motion::count)> m_motion;
    bool m_decorated = false;

    bool m_isEditing = false;
    QString m_editText;
    bool m_editFocused = false;
    std::unique_ptr<ReminderUIGuard> m_editGuard;  // made when an edit begins
};

}  // namespace morvelle
