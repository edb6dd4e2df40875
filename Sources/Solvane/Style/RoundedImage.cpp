/*
 * Fetches an image from one of the QML engine's image providers and paints it clipped to a rounded
 * rectangle. Property changes made while the component is being built are just stored, and
 * componentComplete does the first load. After that a new source loads at once, within the setter,
 * while a new radius merely repaints.
 */
#include "Solvane/Style/RoundedImage.h"

#include <QPainter>
#include <QPainterPath>
#include <QQmlEngine>
#include <QQuickImageProvider>

namespace morvelle {

RoundedImage::RoundedImage(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

RoundedImage::~RoundedImage() = default;

void RoundedImage::setSource(const QUrl& source) {
    if (source == m_source) return;
    m_source = source;
    if (isComponentComplete()) load();
    emit sourceChanged();
}

void RoundedImage::setRadius(double radius) {
    if (radius == m_radius) return;
    m_radius = radius;
    update();
    emit radiusChanged();
}

void RoundedImage::componentComplete() {
    QQuickPaintedItem::componentComplete();
    load();
}

void RoundedImage::load() {
    const bool wasLoaded = loaded();
    m_image = QImage();
    QQmlEngine* engine = qmlEngine(this);
    if (engine && m_source.scheme() == QStringLiteral("image")) {
        auto* provider = dynamic_cast<QQuickImageProvider*>(engine->imageProvider(m_source.host()));
        if (provider && provider->imageType() == QQmlImageProviderBase::Image) {
            QSize size;
            m_image = provider->requestImage(m_source.path().mid(1), &size, QSize());
        }
    }
    update();
    // Swapping one found image for another leaves loaded true and sends no signal.
    if (loaded() != wasLoaded) emit loadedChanged();
}

void RoundedImage::paint(QPainter* painter) {
    if (m_image.isNull() || width() <= 0 || height() <= 0) return;
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(0, 0, width(), height()), m_radius, m_radius);
    painter->setClipPath(clip);
    // Aspect fill: the image's smaller side meets the item, the rest is cut off evenly.
    const QSizeF frame(width(), height());
    // A 200 × 100 image in a 100 × 100 item stays 200 × 100 and starts at x = -50, so 50 is cut
    // from each side.
    QSizeF drawn = QSizeF(m_image.size()).scaled(frame, Qt::KeepAspectRatioByExpanding);
    const QRectF target((frame.width() - drawn.width()) / 2, (frame.height() - drawn.height()) / 2, drawn.width(),
                        drawn.height());
    painter->drawImage(target, m_image);
}

}  // namespace morvelle
