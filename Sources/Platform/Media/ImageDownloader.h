#pragma once

#include <QByteArray>
#include <QUrl>

#include <functional>
#include <optional>

namespace morvelle::platform {

// Fetches the bytes of a cover image. Main thread; the completion always comes later, on the
// main thread, with the bytes or absent on any failure.
class ImageDownloader {
public:
    virtual ~ImageDownloader() = default;
    virtual void fetch(const QUrl& url, std::function<void(std::optional<QByteArray>)> completion) = 0;
};

}  // namespace morvelle::platform
