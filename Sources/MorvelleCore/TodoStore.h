#pragma once

#include "Foundation/Dispatch.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>

namespace morvelle {

// The observable todo list. Its static store-file helpers are shared with ItemFlagStore.
class TodoStore : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // One serial queue for the process ("perlane.store.io"): every store file is written on it.
    static SerialQueue& ioQueue();
    // Writes the bytes to the file now, on the calling thread; failures are ignored.
    static void coordinatedWrite(const QByteArray& data, const QString& path);
    // The same write later on ioQueue; completion (if any) runs on the main thread afterwards,
    // in write order, whether the write succeeded or not.
    static void coordinatedWriteAsync(const QByteArray& data, const QString& path,
                                      std::function<void()> completion = {});
    // Waits up to timeout seconds while only the file's cloud placeholder exists.
    static void ensureDownloaded(const QString& path, double timeout);
};

}  // namespace morvelle
