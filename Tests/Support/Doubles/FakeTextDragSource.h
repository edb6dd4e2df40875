#pragma once

#include "Platform/Desktop/TextDragSource.h"

#include <QList>
#include <QObject>
#include <QPointer>

namespace morvelle::platform {

// Keeps every drag it was asked to start, with the item it started from.
class FakeTextDragSource final : public TextDragSource {
public:
    struct Drag {
        QPointer<QObject> source;
        QString text;
    };
    void startDrag(QObject* source, const QString& text) override { drags.append({source, text}); }
    QList<Drag> drags;
};

}  // namespace morvelle::platform
