/*
 * Gets the bytes behind an image address and passes them to a completion, which receives an absent
 * value for any refusal or failure. fetch chooses the path by scheme: files are vetted by
 * allowedCacheFile and read at once, permitted network schemes go to fetchFromNetwork, and the
 * rest are refused. File results and refusals go through finishLater, so their completion runs
 * from the event loop and not inside fetch.
 */
#include "Platform/Media/NetworkImageDownloader.h"

#include "PlatformCore/FileSystem/XdgPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

namespace morvelle::platform {

NetworkImageDownloader::NetworkImageDownloader(QObject* parent) : NetworkImageDownloader(Options{}, parent) {}

NetworkImageDownloader::NetworkImageDownloader(Options options, QObject* parent)
    : QObject(parent), m_options(std::move(options)) {}

// Replies still running are aborted without calling back.
NetworkImageDownloader::~NetworkImageDownloader() {
    if (!m_network) return;
    for (QNetworkReply* reply : m_network->findChildren<QNetworkReply*>()) {
        // abort emits finished at once, and that handler would call the completion during
        // destruction, so the reply is disconnected first.
        reply->disconnect(this);
        reply->abort();
    }
}

std::optional<QString> NetworkImageDownloader::allowedCacheFile(const QUrl& url) {
    if (!url.isLocalFile() || !url.host().isEmpty()) return std::nullopt;
    // Both paths are made canonical, so a cache folder that is itself reached through a link still
    // matches. The result is empty when the folder does not exist.
    const QString cache = QFileInfo(xdg::cacheHome()).canonicalFilePath();
    if (cache.isEmpty()) return std::nullopt;
    const QFileInfo file(url.toLocalFile());
    const QString resolved = file.canonicalFilePath();
    // The added slash keeps out siblings that share the prefix: with /home/u/.cache as the cache,
    // /home/u/.cache-old/a.png does not pass.
    if (resolved.isEmpty() || !resolved.startsWith(cache + QLatin1Char('/'))) return std::nullopt;
    if (!QFileInfo(resolved).isFile()) return std::nullopt;
    return resolved;
}

void NetworkImageDownloader::fetch(const QUrl& url, std::function<void(std::optional<QByteArray>)> completion) {
    if (url.scheme() == QStringLiteral("file")) {
        std::optional<QByteArray> bytes;
        if (const std::optional<QString> path = allowedCacheFile(url)) {
            QFile file(*path);
            if (file.size() <= m_options.maxBytes && file.open(QIODevice::ReadOnly)) {
                // Asks for one byte over the limit, so a file that grew after the size check is
                // noticed and refused rather than cut short. By default up to 8388609 bytes are
                // read and at most 8388608 accepted.
                QByteArray data = file.read(m_options.maxBytes + 1);
                if (data.size() <= m_options.maxBytes) bytes = std::move(data);
            }
        }
        finishLater(std::move(completion), std::move(bytes));
        return;
    }
    if (!m_options.networkSchemes.contains(url.scheme()) || url.host().isEmpty()) {
        finishLater(std::move(completion), std::nullopt);
        return;
    }
    fetchFromNetwork(url, std::move(completion));
}

void NetworkImageDownloader::finishLater(std::function<void(std::optional<QByteArray>)> completion,
                                         std::optional<QByteArray> bytes) {
    // With this as the context, the timer does not fire once the downloader is destroyed, so the
    // completion is then dropped.
    QTimer::singleShot(0, this, [completion = std::move(completion), bytes = std::move(bytes)] { completion(bytes); });
}

void NetworkImageDownloader::fetchFromNetwork(const QUrl& url,
                                              std::function<void(std::optional<QByteArray>)> completion) {
    if (!m_network) m_network = new QNetworkAccessManager(this);
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);
    request.setTransferTimeout(m_options.timeoutMs);
    QNetworkReply* reply = m_network->get(request);

    const qint64 maxBytes = m_options.maxBytes;
    const QStringList schemes = m_options.networkSchemes;
    // Shared by the handlers below, which outlive this function. It must be set before abort,
    // because abort runs the finished handler at once and that handler reads it.
    auto refused = std::make_shared<bool>(false);
    auto abortIfTooBig = [reply, maxBytes, refused](qint64 received, qint64 total) {
        // The total is -1 while the length is unknown; then only the bytes received so far can
        // exceed the limit.
        if (received > maxBytes || total > maxBytes) {
            *refused = true;
            reply->abort();
        }
    };
    connect(reply, &QNetworkReply::metaDataChanged, this, [reply, abortIfTooBig] {
        // A declared length over the limit stops the transfer before the body is downloaded.
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid()) abortIfTooBig(0, length.toLongLong());
    });
    connect(reply, &QNetworkReply::downloadProgress, this, abortIfTooBig);
    // A redirect is followed only to a scheme we would fetch ourselves.
    connect(reply, &QNetworkReply::redirected, this, [reply, schemes, refused](const QUrl& target) {
        if (!schemes.contains(target.scheme())) {
            *refused = true;
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, this, [reply, maxBytes, refused, completion = std::move(completion)] {
        reply->deleteLater();
        if (*refused || reply->error() != QNetworkReply::NoError) {
            completion(std::nullopt);
            return;
        }
        // A last check on the body itself, again with one extra byte to tell a full body from one
        // over the limit.
        QByteArray bytes = reply->read(maxBytes + 1);
        if (bytes.size() > maxBytes) {
            completion(std::nullopt);
            return;
        }
        completion(std::move(bytes));
    });
}

}  // namespace morvelle::platform
