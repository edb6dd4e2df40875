#pragma once

#include "Foundation/Dispatch.h"

#include <QtQml/qqmlregistration.h>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>
#include <mutex>

namespace morvelle {

// In-process notification names; each string equals its name.
namespace notifications {
inline const QString collapseNotch = QStringLiteral("collapseNotch");
inline const QString revealTodo = QStringLiteral("revealTodo");
inline const QString briefingsFolderChanged = QStringLiteral("briefingsFolderChanged");
inline const QString quickCapture = QStringLiteral("quickCapture");
inline const QString quickCaptureFocus = QStringLiteral("quickCaptureFocus");
inline const QString makeNotchKey = QStringLiteral("makeNotchKey");
}  // namespace notifications

struct Notification {
    QString name;
    QVariant object;  // invalid when none was given
};

// The process's in-process notifications. Observers run on the main queue, each delivery as a
// task of its own after the posting code has returned, so a handler never runs inside the code
// that posted. Owners are held weakly: an observer whose owner is gone is skipped and dropped.
// Observers are never removed otherwise. Posting is allowed from any thread.
class LocalNotificationCenter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("One for the process.")
public:
    using Block = std::function<void(const Notification&)>;

    // runtime: whose main queue runs the observers; null means the shared runtime at each post.
    explicit LocalNotificationCenter(Runtime* runtime = nullptr, QObject* parent = nullptr);
    static LocalNotificationCenter& defaultCenter();

    // owner may be null for an observer that lives as long as the centre.
    void addObserver(const QString& name, QObject* owner, Block block);
    Q_INVOKABLE void post(const QString& name, const QVariant& object = {});

private:
    struct Entry {
        QString name;
        bool owned = false;
        QPointer<QObject> owner;
        std::shared_ptr<Block> block;
    };

    Runtime* m_runtime;
    std::mutex m_mutex;
    QList<Entry> m_entries;
};

}  // namespace morvelle
