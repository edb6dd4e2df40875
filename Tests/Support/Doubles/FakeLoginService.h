#pragma once

#include "Platform/Login/LoginService.h"

#include <QStringList>

#include <functional>

namespace morvelle::platform {

// In memory: records every call ("register", "unregister") and refuses while `failure` is set.
// A successful call moves the status as the real service would.
class FakeLoginService final : public LoginService {
public:
    bool isInstalledProgram() const override { return installed; }
    LoginItemStatus status() const override { return currentStatus; }
    std::optional<LoginServiceError> registerApp() override {
        return record(QStringLiteral("register"), LoginItemStatus::Enabled);
    }
    std::optional<LoginServiceError> unregisterApp() override {
        return record(QStringLiteral("unregister"), LoginItemStatus::NotRegistered);
    }

    bool installed = true;
    LoginItemStatus currentStatus = LoginItemStatus::NotRegistered;
    std::optional<LoginServiceError> failure;
    QStringList calls;
    // Runs at every call before it answers (tests look at what the caller did first).
    std::function<void(const QString& call)> onCall;

private:
    std::optional<LoginServiceError> record(const QString& call, LoginItemStatus after) {
        calls.append(call);
        if (onCall) onCall(call);
        if (failure) return failure;
        currentStatus = after;
        return std::nullopt;
    }
};

}  // namespace morvelle::platform
