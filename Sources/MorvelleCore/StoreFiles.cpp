#include "TodoStore.h"

// Placeholder bodies: the store file helpers land here.
namespace morvelle {

SerialQueue& TodoStore::ioQueue() {
    return Runtime::shared().namedQueue(QStringLiteral("perlane.store.io"));
}
void TodoStore::coordinatedWrite(const QByteArray&, const QString&) {}
void TodoStore::coordinatedWriteAsync(const QByteArray&, const QString&, std::function<void()>) {}
void TodoStore::ensureDownloaded(const QString&, double) {}

}  // namespace morvelle
