#pragma once

#include "Solvane/Cards/CardState.h"

#include <QPointer>

namespace morvelle {

class NotchViewModel;

// One popover or inline editor of the card in the view model's count of open menus
// (reminderUIOpen), which keeps the notch from folding: opening adds 1, closing takes it back,
// the same state twice changes nothing, and a guard that goes away while open gives its 1 back,
// so a card removed with its popover open cannot hold the notch open for good.
//
//   ReminderUIGuard { environment: root.environment; open: popover.visible }
class ReminderUIGuard : public CardState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool open READ open WRITE setOpen NOTIFY openChanged)

public:
    explicit ReminderUIGuard(QObject* parent = nullptr);
    ~ReminderUIGuard() override;

    bool open() const { return m_open; }
    void setOpen(bool open);

signals:
    void openChanged();

protected:
    void attach(NotchEnvironment* environment) override;

private:
    void count(int delta);

    bool m_open = false;
    QPointer<NotchViewModel> m_counted;  // where this guard's 1 stands, while open
};

}  // namespace morvelle
