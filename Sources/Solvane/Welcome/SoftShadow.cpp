/*
 * Paints a blurred rounded rectangle into an image and keeps that image until something it depends
 * on changes. A property setter or a resize empties the cache; the next paint() finds the size
 * wrong, has render() produce the coverage at device resolution, tints it and draws it. A plain
 * repaint therefore costs one image draw.
 */
#include "Solvane/Welcome/SoftShadow.h"

#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>

#include <algorithm>
#include <cmath>
#include <vector>

namespace morvelle {

namespace {

// One running-sum box blur of radius r along rows (or columns) of an 8-bit image.
void boxPass(QImage& image, int r, bool horizontal) {
    const int w = image.width(), h = image.height();
    const int lines = horizontal ? h : w;
    const int length = horizontal ? w : h;
    std::vector<int> line(static_cast<size_t>(length));
    const int window = 2 * r + 1;
    for (int l = 0; l < lines; ++l) {
        auto at = [&](int i) -> uchar& { return horizontal ? image.scanLine(l)[i] : image.scanLine(i)[l]; };
        // The line is copied first because the results overwrite the same pixels that the running
        // sum still has to subtract.
        for (int i = 0; i < length; ++i) line[static_cast<size_t>(i)] = at(i);
        int sum = 0;
        // Pixels beyond the ends count as zero, yet the divisor stays the full window, so coverage
        // fades towards the image's edge.
        for (int i = -r; i <= r; ++i) sum += (i >= 0 && i < length) ? line[static_cast<size_t>(i)] : 0;
        for (int i = 0; i < length; ++i) {
            // With r = 1 a lone 255 between zeros becomes 85, 85, 85. The sum then moves on by one
            // pixel: one leaves, one enters.
            at(i) = static_cast<uchar>(sum / window);
            const int out = i - r, in = i + r + 1;
            if (out >= 0) sum -= line[static_cast<size_t>(out)];
            if (in < length) sum += line[static_cast<size_t>(in)];
        }
    }
}

}  // namespace

SoftShadow::SoftShadow(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

void SoftShadow::changed() {
    m_cache = QImage();
    emit shadowChanged();
    update();
}

void SoftShadow::setSpread(double v) {
    if (v != m_spread) {
        m_spread = v;
        changed();
    }
}
void SoftShadow::setCornerRadius(double v) {
    if (v != m_cornerRadius) {
        m_cornerRadius = v;
        changed();
    }
}
void SoftShadow::setBlur(double v) {
    if (v != m_blur) {
        m_blur = v;
        changed();
    }
}
void SoftShadow::setOffsetY(double v) {
    if (v != m_offsetY) {
        m_offsetY = v;
        changed();
    }
}
void SoftShadow::setColor(const QColor& c) {
    if (c != m_color) {
        m_color = c;
        changed();
    }
}

void SoftShadow::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    // A mere move keeps the image, since its content depends on the size alone.
    if (newGeometry.size() != oldGeometry.size()) m_cache = QImage();
}

QImage SoftShadow::render(const QSize& size, const QRectF& shape, double cornerRadius, double blur) {
    // Coverage as gray levels: white where the shape is.
    QImage coverage(size, QImage::Format_Grayscale8);
    coverage.fill(0);
    {
        QPainter p(&coverage);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(shape, cornerRadius, cornerRadius);
        p.fillPath(path, Qt::white);
    }
    // Three box passes of a third of the blur each come close to a Gaussian of that radius.
    const int r = std::max(0, static_cast<int>(std::lround(blur / 3)));
    // A blur of 24 gives r = 8; a blur below 1.5 rounds to 0 and leaves the edge sharp.
    if (r > 0)
        for (int pass = 0; pass < 3; ++pass) {
            boxPass(coverage, r, true);
            boxPass(coverage, r, false);
        }
    return coverage;
}

void SoftShadow::paint(QPainter* painter) {
    const double dpr = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    const QSize pixels(static_cast<int>(std::ceil(width() * dpr)), static_cast<int>(std::ceil(height() * dpr)));
    if (pixels.isEmpty()) return;
    // An emptied cache has size 0 x 0, which never equals the non-empty size wanted here.
    if (m_cache.size() != pixels) {
        // The offset is added to top and bottom alike, so it moves the shape without stretching
        // it: a 640 x 760 item with spread 40 and offset 10 gives 560 x 680 at (40, 50).
        const QRectF shape =
            QRectF(0, 0, width(), height()).adjusted(m_spread, m_spread + m_offsetY, -m_spread, -m_spread + m_offsetY);
        const QRectF scaled(shape.x() * dpr, shape.y() * dpr, shape.width() * dpr, shape.height() * dpr);
        const QImage coverage = render(pixels, scaled, m_cornerRadius * dpr, m_blur * dpr);
        m_cache = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        const QRgb colour = m_color.rgba();
        for (int y = 0; y < pixels.height(); ++y) {
            const uchar* in = coverage.constScanLine(y);
            auto* out = reinterpret_cast<QRgb*>(m_cache.scanLine(y));
            for (int x = 0; x < pixels.width(); ++x) {
                // The colour's own alpha scales the coverage: alpha 128 at coverage 128 gives 64.
                const int a = qAlpha(colour) * in[x] / 255;
                out[x] = qPremultiply(qRgba(qRed(colour), qGreen(colour), qBlue(colour), a));
            }
        }
        // The ratio makes the image draw at the item's logical size.
        m_cache.setDevicePixelRatio(dpr);
    }
    painter->drawImage(QPointF(0, 0), m_cache);
}

}  // namespace morvelle
