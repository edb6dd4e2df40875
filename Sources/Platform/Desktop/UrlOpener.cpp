/*
 * Passes URLs to the desktop's handler through a shared opener that setShared can replace.
 */
#include "Platform/Desktop/UrlOpener.h"

#include <QDesktopServices>

#include <atomic>

namespace morvelle::platform {

namespace {
std::atomic<UrlOpener*> g_shared{nullptr};
}

UrlOpener& UrlOpener::shared() {
    if (UrlOpener* o = g_shared.load()) return *o;
    static DesktopUrlOpener desktop;
    return desktop;
}

void UrlOpener::setShared(UrlOpener* opener) {
    g_shared.store(opener);
}

bool DesktopUrlOpener::open(const QUrl& url) {
    // An invalid URL answers false without reaching the desktop.
    return url.isValid() && QDesktopServices::openUrl(url);
}

}  // namespace morvelle::platform
