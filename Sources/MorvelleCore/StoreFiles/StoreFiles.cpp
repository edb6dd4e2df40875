#include "MorvelleCore/Todos/TodoStore.h"

#include "PlatformCore/FileSystem/CloudDrive.h"
#include "PlatformCore/FileSystem/Files.h"

#include <QDir>
#include <QFileInfo>

namespace morvelle {

SerialQueue& TodoStore::ioQueue() {
    return Runtime::shared().namedQueue(QStringLiteral("perlane.store.io"));
}

// Desktop Linux has no file coordinator; a rename over the target is what other writers of the
// folder can rely on: they see the old file or the new one, never a torn one.
void TodoStore::coordinatedWrite(const QByteArray& data, const QString& path) {
    platform::files::writeAtomically(path, data);
}

void TodoStore::coordinatedWriteAsync(const QByteArray& data, const QString& path, std::function<void()> completion) {
    Runtime& runtime = Runtime::shared();
    runtime.namedQueue(QStringLiteral("perlane.store.io"))
        .async([&runtime, data, path, completion = std::move(completion)] {
            coordinatedWrite(data, path);
            // Posted from the serial queue, so completions reach the main queue in write order.
            if (completion) runtime.main().async(completion);
        });
}

void TodoStore::ensureDownloaded(const QString& path, double timeout) {
    namespace files = platform::files;
    if (files::exists(path)) return;
    const QFileInfo info(path);
    const QString placeholder = info.dir().filePath(u'.' + info.fileName() + QStringLiteral(".icloud"));
    if (!files::exists(placeholder)) return;
    platform::CloudDrive::shared().startDownloading(placeholder);
    Runtime& runtime = Runtime::shared();
    const Instant deadline = runtime.now() + timeout;
    if (files::exists(path)) return;
    for (;;) {
        if (!(runtime.now() < deadline)) return;
        runtime.sleep(0.1);
        if (files::exists(path)) return;
    }
}

}  // namespace morvelle
