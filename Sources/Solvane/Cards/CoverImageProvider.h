#pragma once

#include <QImage>
#include <QQuickImageProvider>

#include <memory>
#include <mutex>

namespace morvelle {

class NowPlaying;

// The cover of the current track for Image items: "image://cover/<n>", where n changes with
// every new cover so that the view asks again. Keeps its own copy of the cover, so a load on
// the image loader's thread never reads the service.
class CoverImageProvider final : public QQuickImageProvider {
public:
    static inline const QString providerName = QStringLiteral("cover");

    explicit CoverImageProvider(NowPlaying& nowPlaying);
    ~CoverImageProvider() override;

    // A null image while there is no cover.
    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

private:
    struct Shared {
        std::mutex mutex;
        QImage image;
    };
    std::shared_ptr<Shared> m_shared;
    std::unique_ptr<QObject> m_context;  // ends the subscription with the provider
};

}  // namespace morvelle
