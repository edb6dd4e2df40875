#pragma once

#include "Platform/Media/ImageDownloader.h"

#include <QList>

namespace morvelle::platform {

// Holds every request until the test finishes it.
class FakeImageDownloader final : public ImageDownloader {
public:
    struct Request {
        QUrl url;
        std::function<void(std::optional<QByteArray>)> completion;
    };

    void fetch(const QUrl& url, std::function<void(std::optional<QByteArray>)> completion) override {
        pending.append(Request{url, std::move(completion)});
        requested.append(url);
    }

    // Completes the oldest pending request for url; false when there is none.
    bool finish(const QUrl& url, std::optional<QByteArray> bytes) {
        for (qsizetype i = 0; i < pending.size(); ++i) {
            if (pending[i].url != url) continue;
            Request request = pending.takeAt(i);
            request.completion(std::move(bytes));
            return true;
        }
        return false;
    }

    QList<Request> pending;
    QList<QUrl> requested;
};

}  // namespace morvelle::platform
