#pragma once

#include "Foundation/Instant.h"

#include <QtQml/qqmlregistration.h>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QVariant>

#include <optional>

namespace morvelle {

class NotchEnvironment;

// The C++ half of a card view: made in QML with the panel's environment, it computes what the
// view shows and carries out what it does; QML lays out and binds.
//
//   ScheduleBentoState { id: state; environment: root.environment }
//
// A subclass follows the environment's objects in attach() with follow(), whose connections
// end when the environment is replaced or goes away.
class CardState : public QObject {
    Q_OBJECT
    Q_MOC_INCLUDE("Solvane/Panel/NotchEnvironment.h")
    QML_ANONYMOUS
    Q_PROPERTY(morvelle::NotchEnvironment* environment READ environment WRITE setEnvironment NOTIFY environmentChanged)

public:
    explicit CardState(QObject* parent = nullptr);
    ~CardState() override;

    NotchEnvironment* environment() const { return m_environment; }
    void setEnvironment(NotchEnvironment* environment);

signals:
    void environmentChanged();

protected:
    // Called with the new environment after the old one's connections ended (null: none now).
    virtual void attach(NotchEnvironment* environment) = 0;

    template <typename Sender, typename Signal, typename Slot>
    void follow(const Sender* sender, Signal signal, Slot&& slot) {
        if (sender) m_connections.append(connect(sender, signal, this, std::forward<Slot>(slot)));
    }

private:
    void detach();

    QPointer<NotchEnvironment> m_environment;
    QList<QMetaObject::Connection> m_connections;
};

// An instant handed over from QML, where null and undefined mean none.
std::optional<Instant> instantFromQml(const QVariant& value);

}  // namespace morvelle
