#pragma once

#include "Platform/Desktop/UrlOpener.h"

#include <QList>

namespace morvelle::platform {

// Keeps every link it was handed; answers `handled`.
class FakeUrlOpener final : public UrlOpener {
public:
    bool open(const QUrl& url) override {
        opened.append(url);
        return handled;
    }
    QList<QUrl> opened;
    bool handled = true;
};

}  // namespace morvelle::platform
