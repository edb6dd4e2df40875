/*
 * Starts plain-text drags through Qt, behind a shared instance that setShared can replace;
 * startDrag only queues the drag and returns.
 */
#include "Platform/Desktop/TextDragSource.h"

#include <QDrag>
#include <QMimeData>
#include <QPointer>
#include <QTimer>

#include <atomic>

namespace morvelle::platform {

namespace {
std::atomic<TextDragSource*> g_shared{nullptr};
}

TextDragSource& TextDragSource::shared() {
    if (TextDragSource* s = g_shared.load()) return *s;
    static QtTextDragSource desktop;
    return desktop;
}

void TextDragSource::setShared(TextDragSource* source) {
    g_shared.store(source);
}

QMimeData* QtTextDragSource::mimeData(const QString& text) {
    auto* data = new QMimeData;
    data->setText(text);
    return data;
}

void QtTextDragSource::startDrag(QObject* source, const QString& text) {
    // QDrag::exec runs an event loop of its own: not inside the pointer event that asked for it.
    QTimer::singleShot(0, [guard = QPointer<QObject>(source), text] {
        // The view may be destroyed between the request and this turn; the guard is then null and
        // no drag starts.
        if (!guard) return;
        auto* drag = new QDrag(guard.data());
        // The drag takes ownership of the data, so nothing here deletes it.
        drag->setMimeData(mimeData(text));
        drag->exec(Qt::CopyAction, Qt::CopyAction);
        drag->deleteLater();
    });
}

}  // namespace morvelle::platform
