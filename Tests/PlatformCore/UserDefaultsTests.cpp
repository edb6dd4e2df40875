/*
 * Checks how the defaults stores keep the kinds of their values, layer registered defaults under
 * set ones, and survive files that do not parse. The file-backed tests write through one
 * JsonFileUserDefaults and read through a second one on the same path, so the answers must come
 * from disk. The tests that need no file use the in-memory store. A damaged file takes one of two
 * paths: its settings are recovered and the original is copied aside, or it reads as empty.
 */
#include "PlatformCore/Defaults/JsonFileUserDefaults.h"
#include "PlatformCore/Defaults/Settings.h"

#include "Support/Doubles/InMemoryUserDefaults.h"
#include "Support/TestEnvironment.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace morvelle::platform;

TEST(UserDefaults, KeepsKindsExactlyAcrossAReload) {
    const QString path = morvelle::test::makeTempFolder() + QStringLiteral("/defaults.json");
    {
        // The scope ends this object before the next one opens the file, so nothing can be
        // answered from its memory.
        JsonFileUserDefaults d(path);
        d.setValue(QStringLiteral("calendarTodosEnabled"), false);
        d.setValue(QStringLiteral("textFalse"), QStringLiteral("false"));
        // An empty list has to come back as a stored empty list, not as an absent value.
        d.setValue(QStringLiteral("todoCalendarIDs"), QStringList());
        d.setValue(QStringLiteral("glassTint"), 0.25);
        d.setValue(QStringLiteral("briefingsFolderPath"), QStringLiteral("/home/u/Briefs"));
    }
    JsonFileUserDefaults d(path);
    EXPECT_EQ(d.boolValue(QStringLiteral("calendarTodosEnabled")), false);
    // The kind survives the file: text that spells a bool stays text, and asking for it as a bool
    // gives nothing.
    EXPECT_EQ(d.boolValue(QStringLiteral("textFalse")), std::nullopt);
    EXPECT_EQ(d.stringValue(QStringLiteral("textFalse")), QStringLiteral("false"));
    EXPECT_EQ(d.stringListValue(QStringLiteral("todoCalendarIDs")), QStringList());
    EXPECT_TRUE(d.hasStoredValue(QStringLiteral("todoCalendarIDs")));
    EXPECT_EQ(d.numberValue(QStringLiteral("glassTint")), 0.25);
    EXPECT_EQ(d.stringValue(QStringLiteral("briefingsFolderPath")), QStringLiteral("/home/u/Briefs"));
    EXPECT_EQ(d.stringListValue(QStringLiteral("glassTint")), std::nullopt);
}

TEST(UserDefaults, RegisteredDefaultsAnswerUntilSetAndAreNotStored) {
    InMemoryUserDefaults d;
    d.registerDefaults({{QStringLiteral("glassTint"), 0.0}});
    EXPECT_EQ(d.numberValue(QStringLiteral("glassTint")), 0.0);
    EXPECT_FALSE(d.hasStoredValue(QStringLiteral("glassTint")));
    int changes = 0;
    // Connected after registerDefaults(), so the count covers just the set and the remove, which
    // makes 2.
    QObject::connect(&d, &UserDefaults::changed, [&](const QString&) { ++changes; });
    d.setValue(QStringLiteral("glassTint"), 0.5);
    EXPECT_EQ(d.numberValue(QStringLiteral("glassTint")), 0.5);
    d.remove(QStringLiteral("glassTint"));
    // Removing the set value uncovers the registered 0.0 again.
    EXPECT_EQ(d.numberValue(QStringLiteral("glassTint")), 0.0);
    EXPECT_EQ(changes, 2);
}

TEST(UserDefaults, BrokenFileReadsEmptyAndIsReplacedOnWrite) {
    const QString path = morvelle::test::makeTempFolder() + QStringLiteral("/defaults.json");
    // The text stops in the middle of a value, so not even the key "a" is recovered.
    morvelle::test::writeFile(path, "{\"a\": tru");
    JsonFileUserDefaults d(path);
    EXPECT_FALSE(d.hasStoredValue(QStringLiteral("a")));
    d.setValue(QStringLiteral("a"), true);
    // The first object is still alive here, so the write must have reached the file without
    // waiting for its destructor.
    JsonFileUserDefaults again(path);
    EXPECT_EQ(again.boolValue(QStringLiteral("a")), true);
}

TEST(UserDefaults, ListsOfMixedKindsAreNotTextLists) {
    InMemoryUserDefaults d;
    // One number among the texts disqualifies the whole list; the result is no list at all, not a
    // shortened one holding "a".
    d.setValue(QStringLiteral("ids"), QVariantList{QStringLiteral("a"), 3});
    EXPECT_EQ(d.stringListValue(QStringLiteral("ids")), std::nullopt);
    d.setValue(QStringLiteral("ids"), QVariantList{QStringLiteral("a"), QStringLiteral("b")});
    EXPECT_EQ(d.stringListValue(QStringLiteral("ids")), (QStringList{"a", "b"}));
}

TEST(UserDefaults, AFileWithATrailingCommaKeepsItsSettingsAndIsKeptOnceBeforeTheFirstWrite) {
    using namespace morvelle;
    const QString path = morvelle::test::makeTempFolder() + QStringLiteral("/defaults.json");
    // The comma after the last member is not valid JSON, yet the complete members before it are
    // still read, unlike the truncated file above.
    const QByteArray handEdited =
        "{\n  \"notchTheme\": \"dusk\",\n  \"briefingsFolderPath\": \"/home/u/Briefs\",\n"
        "  \"didCompleteOnboarding\": true,\n  \"todoCalendarIDs\": [\"work\", \"home\"],\n}\n";
    morvelle::test::writeFile(path, handEdited);
    {
        JsonFileUserDefaults d(path);
        EXPECT_EQ(settings::notchTheme.read(d), QStringLiteral("dusk"));
        EXPECT_EQ(settings::briefingsFolderPath.read(d), QStringLiteral("/home/u/Briefs"));
        EXPECT_TRUE(settings::didCompleteOnboarding.read(d));
        EXPECT_EQ(settings::todoCalendarIDs.read(d), (QStringList{"work", "home"}));
        EXPECT_EQ(morvelle::test::readFile(path), handEdited) << "reading writes nothing";

        // This write replaces the hand-edited text, so the copy must hold the original byte for
        // byte.
        settings::glassTint.write(0.5, d);
        EXPECT_EQ(morvelle::test::readFile(path + QStringLiteral(".bak")), handEdited);
        // Only before the first write: the copy stays as it was after the next one.
        morvelle::test::writeFile(path + QStringLiteral(".bak"), "kept");
        // The copy now holds a marker text; if this second write made another copy, the marker
        // would be overwritten.
        settings::quickCaptureEnabled.write(false, d);
        EXPECT_EQ(morvelle::test::readFile(path + QStringLiteral(".bak")), QByteArray("kept"));
    }
    // The recovered settings must have been written out together with the two new ones, or they
    // would be lost on this reload.
    JsonFileUserDefaults again(path);
    EXPECT_EQ(settings::notchTheme.read(again), QStringLiteral("dusk"));
    EXPECT_EQ(settings::briefingsFolderPath.read(again), QStringLiteral("/home/u/Briefs"));
    EXPECT_TRUE(settings::didCompleteOnboarding.read(again));
    EXPECT_EQ(settings::glassTint.read(again), 0.5);
    EXPECT_FALSE(settings::quickCaptureEnabled.read(again));
}

TEST(UserDefaults, AFileThatReadsWholeIsNotCopied) {
    const QString path = morvelle::test::makeTempFolder() + QStringLiteral("/defaults.json");
    morvelle::test::writeFile(path, R"({"notchTheme":"dusk"})");
    JsonFileUserDefaults d(path);
    // The file parsed without any recovery, so replacing it loses nothing and leaves no ".bak"
    // behind.
    d.setValue(QStringLiteral("glassTint"), 0.5);
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral(".bak")));
}
