#pragma once

#include <QUrl>

namespace morvelle::platform {

// Hands a link or a folder to the desktop's handler for it (the browser, the mail program, the
// file manager). Main thread.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // Whether a handler took it.
    virtual bool open(const QUrl& url) = 0;

    static UrlOpener& shared();
    // Replaces the shared opener (tests); nullptr restores the desktop's.
    static void setShared(UrlOpener* opener);
};

// QDesktopServices: xdg-open, or the desktop's portal.
class DesktopUrlOpener final : public UrlOpener {
public:
    bool open(const QUrl& url) override;
};

}  // namespace morvelle::platform
