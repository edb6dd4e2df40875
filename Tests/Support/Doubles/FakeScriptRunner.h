#pragma once

#include "Platform/Media/ScriptRunner.h"

#include <QHash>
#include <QStringList>

#include <functional>

namespace morvelle::platform {

// Answers scripts from a table that tests fill; any other script fails. Keeps every script it ran.
class FakeScriptRunner final : public ScriptRunner {
public:
    std::optional<ScriptResult> execute(const QString& source) override {
        executed << source;
        if (onExecute) onExecute(source);
        const auto it = replies.constFind(source);
        if (it == replies.constEnd()) return std::nullopt;
        return *it;
    }

    void reply(const QString& source, const QString& text) { replies.insert(source, ScriptResult{text, false}); }
    void replyBoolean(const QString& source, bool value) { replies.insert(source, ScriptResult{std::nullopt, value}); }
    void fail(const QString& source) { replies.remove(source); }
    qsizetype count(const QString& source) const { return executed.count(source); }

    QHash<QString, ScriptResult> replies;
    QStringList executed;
    // Runs before each reply: lets a test change the world while a script "runs".
    std::function<void(const QString& source)> onExecute;
};

}  // namespace morvelle::platform
