/*
 * Gives out one process-wide login service: the replacement held in an atomic pointer when one is
 * set, otherwise an autostart service built on first use.
 */
#include "Platform/Login/LoginService.h"

#include "Platform/Login/XdgAutostartLoginService.h"

#include <atomic>

namespace morvelle::platform {

namespace {
std::atomic<LoginService*> g_override{nullptr};
}

LoginService& LoginService::shared() {
    if (LoginService* service = g_override.load()) return *service;
    static XdgAutostartLoginService autostart;
    return autostart;
}

void LoginService::setShared(LoginService* service) {
    g_override.store(service);
}

}  // namespace morvelle::platform
