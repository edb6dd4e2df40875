/*
 * Drives the image downloader from outside, once with file and refused URLs and once against small
 * HTTP servers on the loopback interface. fetchAndWait turns the asynchronous completion into a
 * plain Outcome by running a nested event loop, and that same loop serves the TinyServer sockets,
 * as client and server share the thread. An Outcome without bytes means that the fetch was refused
 * or failed, with no reason given.
 */
#include "Platform/Media/NetworkImageDownloader.h"
#include "PlatformCore/FileSystem/XdgPaths.h"

#include "Support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <array>

namespace morvelle::platform {
namespace {

struct Outcome {
    bool finished = false;
    std::optional<QByteArray> bytes;
};

// The completion writes to locals of this frame by reference, so the wait has to be longer than
// the downloader's own time limit: 3000 ms here against the 1000 and 300 that the tests configure.
Outcome fetchAndWait(NetworkImageDownloader& downloader, const QUrl& url, int timeoutMs = 3000) {
    Outcome outcome;
    QEventLoop loop;
    bool calledInline = true;
    downloader.fetch(url, [&](std::optional<QByteArray> bytes) {
        outcome.finished = true;
        outcome.bytes = std::move(bytes);
        loop.quit();
    });
    // Read before the loop runs: a completion that ran inside fetch would already have set
    // finished.
    calledInline = outcome.finished;
    EXPECT_FALSE(calledInline) << "the completion must come later";
    // A quit sent before exec has no effect, so entering the loop after an inline completion would
    // just sit out the timer.
    if (!outcome.finished) {
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    EXPECT_TRUE(outcome.finished) << url.toString().toStdString();
    return outcome;
}

// A one-answer web server on the loopback interface.
class TinyServer {
public:
    explicit TinyServer(QByteArray response, bool answer = true) : m_response(std::move(response)) {
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this, answer] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                if (!answer) continue;  // keeps the client waiting
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    if (!socket->readAll().contains("\r\n\r\n")) return;
                    socket->write(m_response);
                    // Closes after the pending bytes are written; for a response without
                    // Content-Length the close is also what ends the body.
                    socket->disconnectFromHost();
                });
            }
        });
    }
    QUrl url(const QString& path = QStringLiteral("/cover.png")) const {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
    }

private:
    QTcpServer m_server;
    QByteArray m_response;
};

QByteArray response(const QByteArray& head, const QByteArray& body) {
    return head + "\r\n\r\n" + body;
}

TEST(NetworkImageDownloader, CacheFilesAreReadOnlyFromInsideTheCacheFolder) {
    const QString cache = xdg::cacheHome() + QStringLiteral("/player");
    test::writeFile(cache + QStringLiteral("/cover.jpg"), "cover bytes");
    const QString outside = test::makeTempFolder(QStringLiteral("outside")) + QStringLiteral("/secret");
    test::writeFile(outside, "secret");
    // The link's own path lies in the cache folder, so it takes following the link to see that it
    // leads outside.
    QFile::link(outside, cache + QStringLiteral("/link.jpg"));
    test::writeFile(cache + QStringLiteral("/big.jpg"), QByteArray(64, 'x'));

    // The limit of 32 lets the 11 bytes of cover.jpg through and refuses the 64 of big.jpg.
    NetworkImageDownloader downloader(NetworkImageDownloader::Options{32, 1000, {QStringLiteral("https")}});
    struct Case {
        QUrl url;
        std::optional<QByteArray> bytes;
    };
    // The path with /../player/ leaves the folder and comes back, so it has to be judged by where
    // it ends, not by its dots. The https URL has an allowed scheme but no host.
    const std::array cases{
        Case{QUrl::fromLocalFile(cache + QStringLiteral("/cover.jpg")), QByteArray("cover bytes")},
        Case{QUrl::fromLocalFile(cache + QStringLiteral("/../player/cover.jpg")), QByteArray("cover bytes")},
        Case{QUrl::fromLocalFile(outside), std::nullopt},
        Case{QUrl::fromLocalFile(cache + QStringLiteral("/link.jpg")), std::nullopt},
        Case{QUrl::fromLocalFile(cache), std::nullopt},
        Case{QUrl::fromLocalFile(cache + QStringLiteral("/missing.jpg")), std::nullopt},
        Case{QUrl::fromLocalFile(cache + QStringLiteral("/big.jpg")), std::nullopt},
        Case{QUrl(QStringLiteral("file://otherhost") + cache + QStringLiteral("/cover.jpg")), std::nullopt},
        Case{QUrl(QStringLiteral("http://127.0.0.1:9/cover.jpg")), std::nullopt},
        Case{QUrl(QStringLiteral("data:image/png;base64,AAAA")), std::nullopt},
        Case{QUrl(QStringLiteral("https:///cover.jpg")), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url.toString().toStdString());
        EXPECT_EQ(fetchAndWait(downloader, c.url).bytes, c.bytes);
    }
}

TEST(NetworkImageDownloader, DownloadsAreBoundedInSizeAndTime) {
    NetworkImageDownloader downloader(NetworkImageDownloader::Options{1000, 300, {QStringLiteral("http")}});

    TinyServer small(response("HTTP/1.1 200 OK\r\nContent-Length: 5\r\nConnection: close", "image"));
    EXPECT_EQ(fetchAndWait(downloader, small.url()).bytes, QByteArray("image"));

    TinyServer declaredHuge(
        response("HTTP/1.1 200 OK\r\nContent-Length: 5000\r\nConnection: close", QByteArray(5000, 'x')));
    EXPECT_FALSE(fetchAndWait(downloader, declaredHuge.url()).bytes);

    // No length is announced here, so the limit of 1000 can take effect only by counting what
    // arrives.
    TinyServer undeclaredHuge(response("HTTP/1.1 200 OK\r\nConnection: close", QByteArray(5000, 'x')));
    EXPECT_FALSE(fetchAndWait(downloader, undeclaredHuge.url()).bytes);

    // Four bytes fit the limit, so it is the status that must cause the refusal.
    TinyServer missing(response("HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\nConnection: close", "gone"));
    EXPECT_FALSE(fetchAndWait(downloader, missing.url()).bytes);

    TinyServer toFile(
        response("HTTP/1.1 302 Found\r\nLocation: file:///etc/passwd\r\nContent-Length: 0\r\nConnection: close", ""));
    EXPECT_FALSE(fetchAndWait(downloader, toFile.url()).bytes);

    // Accepts the connection and sends nothing, so the fetch has to end by its limit of 300, well
    // before the 3000 ms wait.
    TinyServer silent(QByteArray(), false);
    EXPECT_FALSE(fetchAndWait(downloader, silent.url()).bytes);
}

}  // namespace
}  // namespace morvelle::platform
