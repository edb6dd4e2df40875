#pragma once

#include "Foundation/Instant.h"
#include "MorvelleCore/Briefs/Briefing.h"
#include "Solvane/Cards/CardState.h"
#include "Solvane/Cards/HoldGesture.h"
#include "Solvane/Cards/MouseMonitor.h"
#include "Solvane/Cards/ReminderSheet.h"
#include "Solvane/Cards/ReminderUIGuard.h"

#include <QMap>
#include <QPointer>
#include <QRectF>
#include <QStringList>
#include <QUuid>
#include <QVariant>
#include <QWindow>

#include <optional>

class QMouseEvent;

namespace morvelle {

class TodoStore;

// The quick menu of a bullet card or a todo row, opened by press and hold (the hold gesture
// with its ring) or, on a todo, by a right click, and its custom reminder sheet. Rows are
// chosen by a click, or by press-drag-release: while the menu is open two mouse monitors follow
// the pointer across the application, highlight the row under it (from the frames the rows
// report in the menu window's coordinates) and choose it when the button goes up over it; left
// drags are swallowed meanwhile, so dragging onto a row moves nothing else. The menu and the
// sheet each count 1 in the view model's reminderUIOpen while shown, given back however they
// close, also when the card goes away with them open (its monitors go with it).
//
//   QuickMenuState { environment: root.environment; kind: QuickMenuState.Todo; todoID: ...; text: ... }
class QuickMenuState : public CardState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Kind kind READ kind WRITE setKind NOTIFY menuChanged)
    // A bullet: its key and markdown.
    Q_PROPERTY(QString itemKey READ itemKey WRITE setItemKey NOTIFY inputChanged)
    Q_PROPERTY(QString markdown READ markdown WRITE setMarkdown NOTIFY inputChanged)
    // A todo: its id, the row's copy of its text, PRIO, and remindAt (seconds since 2001, or
    // undefined).
    Q_PROPERTY(QString todoID READ todoID WRITE setTodoID NOTIFY inputChanged)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY inputChanged)
    Q_PROPERTY(bool prio READ prio WRITE setPrio NOTIFY inputChanged)
    Q_PROPERTY(QVariant remindAt READ remindAtValue WRITE setRemindAt NOTIFY inputChanged)
    // The window the menu's rows are in; held weakly.
    Q_PROPERTY(QWindow* menuWindow READ menuWindow WRITE setMenuWindow NOTIFY menuWindowChanged)

    Q_PROPERTY(bool open READ isOpen NOTIFY openChanged)
    Q_PROPERTY(Mode mode READ mode NOTIFY menuChanged)
    Q_PROPERTY(QString header READ header NOTIFY menuChanged)
    Q_PROPERTY(QStringList options READ options NOTIFY menuChanged)
    Q_PROPERTY(int highlight READ highlightValue NOTIFY highlightChanged)  // -1: none
    Q_PROPERTY(double menuWidth READ menuWidth NOTIFY menuChanged)
    Q_PROPERTY(double ringRadius READ ringRadius NOTIFY menuChanged)
    Q_PROPERTY(bool monitoring READ monitoring NOTIFY monitoringChanged)
    Q_PROPERTY(morvelle::HoldGesture* hold READ hold CONSTANT)
    Q_PROPERTY(morvelle::ReminderSheet* sheet READ sheet CONSTANT)

public:
    enum class Kind { Bullet, Todo };
    Q_ENUM(Kind)
    enum class Mode { Remind, Actions };
    Q_ENUM(Mode)

    static constexpr double rowAppearStagger = 0.055;
    static inline const QString bulletHeader = QStringLiteral("Remind me \u00B7 adds to todos");
    static inline const QString todoActionsHeader = QStringLiteral("Todo");
    static inline const QString todoRemindHeader = QStringLiteral("Remind me");

    explicit QuickMenuState(QObject* parent = nullptr);
    ~QuickMenuState() override;

    Kind kind() const { return m_kind; }
    void setKind(Kind kind);
    const QString& itemKey() const { return m_itemKey; }
    void setItemKey(const QString& key);
    const QString& markdown() const { return m_markdown; }
    void setMarkdown(const QString& markdown);
    QString todoID() const;
    void setTodoID(const QString& id);
    const QString& text() const { return m_text; }
    void setText(const QString& text);
    bool prio() const { return m_prio; }
    void setPrio(bool prio);
    QVariant remindAtValue() const;
    void setRemindAt(const QVariant& value);
    QWindow* menuWindow() const { return m_menuWindow; }
    void setMenuWindow(QWindow* window);

    bool isOpen() const { return m_open; }
    Mode mode() const { return m_mode; }
    QString header() const;
    // The current page's row titles, in order.
    QStringList options() const;
    std::optional<int> highlight() const { return m_highlight; }
    int highlightValue() const { return m_highlight.value_or(-1); }
    double menuWidth() const { return m_kind == Kind::Bullet ? 182 : 172; }
    double ringRadius() const { return m_kind == Kind::Bullet ? 10 : 8; }
    bool monitoring() const { return m_monitors.installed(); }
    HoldGesture* hold() { return &m_hold; }
    ReminderSheet* sheet() { return m_sheet; }
    const QMap<int, QRectF>& rowFrames() const { return m_frames; }

    // The hold completed: the reminder page, monitors installed.
    Q_INVOKABLE void openFromHold();
    // A right click on a todo: the actions page at once.
    Q_INVOKABLE void openFromRightClick();
    // A shown row's frame in the menu window's coordinates.
    Q_INVOKABLE void setRowFrame(int index, const QRectF& frame);
    // Chooses row index of the current page.
    Q_INVOKABLE void select(int index);
    // A click on a row (or a screen reader's press): chooses it once the click is over, unless
    // the monitors chose on that release already.
    Q_INVOKABLE void rowClicked(int index);
    // The popover closed another way (Escape, a press outside it).
    Q_INVOKABLE void dismiss();
    Q_INVOKABLE bool isDestructive(int index) const;
    Q_INVOKABLE double appearDelay(int index) const { return index * rowAppearStagger; }

    // The sheet's "Set Reminder", "Clear", and its closing by the platform (nothing stored).
    Q_INVOKABLE void setReminderFromSheet();
    Q_INVOKABLE void clearFromSheet();
    Q_INVOKABLE void dismissSheet();

    // The row whose frame, grown by 2 pt to the left and right and 1 pt at the top and bottom,
    // holds the point (left and top edges in, right and bottom edges out); the first by index.
    static std::optional<int> optionIndex(QPointF point, const QMap<int, QRectF>& frames);
    // The row under a mouse event that reached eventWindow; none without a known menu window.
    std::optional<int> optionIndexAt(const QMouseEvent& event, const QWindow* eventWindow) const;

signals:
    void inputChanged();
    void menuChanged();
    void openChanged();
    void highlightChanged();
    void menuWindowChanged();
    void monitoringChanged();
    // "Edit…" on a todo: the row starts its inline edit.
    void editRequested();

protected:
    void attach(NotchEnvironment* environment) override;

private:
    void setOpen(bool open);
    void setHighlight(std::optional<int> index);
    void installMonitors();
    void removeMonitors();
    void chooseReminder(int index);
    void openSheetAfterDelay();
    void makePanelKey();
    TodoStore* store() const;
    BriefingItem item() const;
    bool bulletPrio() const;

    Kind m_kind = Kind::Todo;
    QString m_itemKey;
    QString m_markdown;
    std::optional<QUuid> m_todoID;
    QString m_text;
    bool m_prio = false;
    std::optional<Instant> m_remindAt;
    QPointer<QWindow> m_menuWindow;

    bool m_open = false;
    Mode m_mode = Mode::Remind;
    std::optional<int> m_highlight;
    QMap<int, QRectF> m_frames;
    MonitorBox m_monitors;
    bool m_releaseTaken = false;  // the up monitor swallowed a release; its grabs not yet let go
    HoldGesture m_hold;
    ReminderSheet* m_sheet;
    ReminderUIGuard m_menuGuard;
    ReminderUIGuard m_sheetGuard;
};

}  // namespace morvelle
