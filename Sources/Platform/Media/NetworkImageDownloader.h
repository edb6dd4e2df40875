#pragma once

#include "Platform/Media/ImageDownloader.h"

#include <QObject>
#include <QStringList>

class QNetworkAccessManager;

namespace morvelle::platform {

// Cover addresses come from any program on the session bus, so only some are fetched: https
// (never redirected to a less safe scheme), and file:// for a regular file inside the user's cache
// folder, where players keep their covers. Every fetch is bounded in size and time.
class NetworkImageDownloader final : public QObject, public ImageDownloader {
    Q_OBJECT
public:
    struct Options {
        qint64 maxBytes = 8 * 1024 * 1024;
        int timeoutMs = 10000;
        QStringList networkSchemes{QStringLiteral("https")};  // tests add "http" for a local server
    };

    explicit NetworkImageDownloader(Options options, QObject* parent = nullptr);
    explicit NetworkImageDownloader(QObject* parent = nullptr);
    ~NetworkImageDownloader() override;

    void fetch(const QUrl& url, std::function<void(std::optional<QByteArray>)> completion) override;

    // The local file a file:// address may be read from: a regular file below the cache folder,
    // after resolving links; absent otherwise.
    static std::optional<QString> allowedCacheFile(const QUrl& url);

private:
    void finishLater(std::function<void(std::optional<QByteArray>)> completion, std::optional<QByteArray> bytes);
    void fetchFromNetwork(const QUrl& url, std::function<void(std::optional<QByteArray>)> completion);

    Options m_options;
    QNetworkAccessManager* m_network = nullptr;  // made on first network fetch
};

}  // namespace morvelle::platform
