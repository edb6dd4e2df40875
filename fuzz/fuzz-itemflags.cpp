// itemflags.json as the flag store reads it: at its opening, and again when another writer replaces
// it (the 2 s check). Besides "no crash, no hang" it checks what the flags and the feedback file
// rely on: after every read the expiry pass has left no first-flag time without its priority and
// no date without its priority or clear, a file that does not decode leaves the flags as they were
// and is kept as itemflags.json.bak before the store overwrites it, every save decodes to the flags
// saved, and feedback.json is always a JSON object.
//
// Input: the file at the start; after a line "----", the file another writer puts in its place.
#include "FuzzSupport.h"

#include "MorvelleCore/Flags/ItemFlagStore.h"

#include <QJsonDocument>

#include <memory>

namespace {

using namespace morvelle;
using fuzz::check;

ItemFlagStore::Persisted stateOf(const ItemFlagStore& store) {
    return {store.prio(), store.cleared(), store.hidden(), store.dates(), store.firstFlagged()};
}

void checkState(const ItemFlagStore& store) {
    for (auto it = store.firstFlagged().cbegin(); it != store.firstFlagged().cend(); ++it)
        check(store.prio().contains(it.key()), "every first-flag time belongs to a priority");
    for (auto it = store.dates().cbegin(); it != store.dates().cend(); ++it)
        check(store.prio().contains(it.key()) || store.cleared().contains(it.key()),
              "every date belongs to a priority or a clear");
}

void checkFiles(const ItemFlagStore& store, const QString& folder) {
    const std::optional<ItemFlagStore::Persisted> saved =
        ItemFlagStore::Persisted::decode(test::readFile(folder + QStringLiteral("/itemflags.json")));
    check(saved.has_value(), "a save decodes");
    check(*saved == stateOf(store), "a save holds the flags");
    const QJsonDocument feedback = QJsonDocument::fromJson(test::readFile(folder + QStringLiteral("/feedback.json")));
    check(feedback.isObject(), "feedback.json is a JSON object");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Stage& stage = fuzz::Stage::get();
    stage.reset();
    const auto [first, second] = fuzz::twoVersions(fuzz::bytesOf(data, size));
    const QString path = stage.folder() + QStringLiteral("/itemflags.json");
    const QString backup = path + QStringLiteral(".bak");
    stage.writeOutside(path, first);

    auto store = std::make_unique<ItemFlagStore>(stage.folder());
    stage.runtime().runUntilIdle();
    checkState(*store);
    const bool firstDecodes = ItemFlagStore::Persisted::decode(first).has_value();
    if (!firstDecodes) check(stateOf(*store) == ItemFlagStore::Persisted{}, "an undecodable file leaves no flags");
    stage.runtime().advance(2.0);  // the first check only records the file's date

    // A flag of the user's: it is saved, and an undecodable file is kept first.
    store->togglePrio(BriefingItem(QStringLiteral("Fuzz the **flag store** today \u2014 before lunch")));
    stage.runtime().runUntilIdle();
    checkState(*store);
    checkFiles(*store, stage.folder());
    if (!firstDecodes) check(test::readFile(backup) == first, "an undecodable file is kept before the first save");

    // Another writer replaces the file; the next check reads it.
    const ItemFlagStore::Persisted before = stateOf(*store);
    stage.writeOutside(path, second);
    stage.runtime().advance(2.0);
    checkState(*store);
    const bool secondDecodes = ItemFlagStore::Persisted::decode(second).has_value();
    if (!secondDecodes) check(stateOf(*store) == before, "an undecodable outside change leaves the flags");

    // Flags on what the file held: a clear, a hide and an unflag, each saved.
    const QString text = !store->cleared().isEmpty() ? store->cleared().cbegin().value()
                         : !store->prio().isEmpty()  ? store->prio().cbegin().value()
                                                     : QStringLiteral("Another bullet about the flag store");
    const BriefingItem item(text);
    store->toggleCleared(item);
    store->hide(item);
    store->setPrio(item.id, text, false);
    store->refreshPrioReferences({text, QStringLiteral("the flag store again")});
    stage.runtime().runUntilIdle();
    checkState(*store);
    checkFiles(*store, stage.folder());
    if (!secondDecodes)
        check(test::readFile(backup) == second, "an undecodable outside change is kept before the next save");

    store.reset();
    stage.runtime().runUntilIdle();
    return 0;
}
