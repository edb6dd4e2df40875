#pragma once

#include "MorvelleCore/Todos/TodoStore.h"

#include "Foundation/Dates.h"
#include "Foundation/Dispatch.h"
#include "Support/Doubles/ManualRuntime.h"
#include "Support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

namespace morvelle {

// Readable failures: the JSON form of the todo.
inline void PrintTo(const Todo& todo, std::ostream* os) {
    TodoStore::Persisted p{{todo}, {}, std::nullopt};
    *os << p.encode().value_or("(not encodable)").constData();
}

}  // namespace morvelle

namespace morvelle::test {

// 09:00 Berlin time on the named day.
inline Instant morningOf(const char* day) {
    // The day must be one parseDay accepts, as its result is dereferenced directly.
    return *dates::parseDay(QString::fromLatin1(day), QStringLiteral("Europe/Berlin")) + 9 * 3600;
}

inline BriefingActionItem actionItem(const QString& text, bool done = false,
                                     std::optional<QString> tag = std::nullopt) {
    BriefingActionItem item;
    item.text = text;
    item.done = done;
    item.tag = std::move(tag);
    return item;
}

inline QStringList textsOf(const TodoStore& store) {
    QStringList out;
    for (const Todo& t : store.todos()) out.append(t.text);
    return out;
}

inline QUuid idOf(const TodoStore& store, const QString& text) {
    for (const Todo& t : store.todos())
        if (t.text == text) return t.id;
    ADD_FAILURE() << "no todo " << text.toStdString();
    return {};
}

inline const Todo& todoOf(const TodoStore& store, const QString& text) {
    for (const Todo& t : store.todos())
        if (t.text == text) return t;
    // Static, so the returned reference stays valid after a miss.
    static const Todo none;
    ADD_FAILURE() << "no todo " << text.toStdString();
    return none;
}

// A store on a fresh folder in virtual time (Berlin), counting the saves handed to the write.
class TodoStoreFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Runtime::setShared(&runtime);
        folder = makeTempFolder(QStringLiteral("todos"));
        path = folder + QStringLiteral("/todos.json");
    }
    void TearDown() override {
        // The store goes while the runtime is still the shared one.
        store.reset();
        Runtime::setShared(nullptr);
    }

    TodoStore& open() {
        // When called again, the new store is built on the same folder before the old one is
        // destroyed, and saves keeps the entries of both.
        store = std::make_unique<TodoStore>(folder);
        store->setSaveObserver([this](const QByteArray& bytes) { saves.append(bytes); });
        return *store;
    }

    ManualRuntime runtime{770000000.0};
    dates::ScopedTimeZone zone{QStringLiteral("Europe/Berlin")};
    QString folder;
    QString path;
    std::unique_ptr<TodoStore> store;
    QList<QByteArray> saves;
};

}  // namespace morvelle::test
