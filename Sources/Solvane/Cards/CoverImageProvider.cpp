/*
 * Hands the current cover to image loads from a copy guarded by a mutex. The copy is taken once at
 * construction and again on each artworkChanged.
 */
#include "Solvane/Cards/CoverImageProvider.h"

#include "Solvane/Integrations/NowPlaying.h"

namespace morvelle {

CoverImageProvider::CoverImageProvider(NowPlaying& nowPlaying)
    : QQuickImageProvider(QQuickImageProvider::Image),
      m_shared(std::make_shared<Shared>()),
      m_context(std::make_unique<QObject>()) {
    // Holds the shared state itself, not the provider, and reads the service before locking.
    auto copy = [shared = m_shared, np = &nowPlaying] {
        const QImage image = np->artworkImage();
        std::lock_guard lock(shared->mutex);
        shared->image = image;
    };
    copy();
    QObject::connect(&nowPlaying, &NowPlaying::artworkChanged, m_context.get(), copy);
}

CoverImageProvider::~CoverImageProvider() = default;

QImage CoverImageProvider::requestImage(const QString&, QSize* size, const QSize& requestedSize) {
    QImage image;
    {
        std::lock_guard lock(m_shared->mutex);
        // QImage shares its pixels, so the lock is brief and scaling happens outside it.
        image = m_shared->image;
    }
    // Reports the unscaled size.
    if (size) *size = image.size();
    if (!image.isNull() && requestedSize.isValid() && requestedSize.width() > 0 && requestedSize.height() > 0)
        image = image.scaled(requestedSize, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    return image;
}

}  // namespace morvelle
