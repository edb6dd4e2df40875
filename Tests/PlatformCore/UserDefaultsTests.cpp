#include "PlatformCore/Defaults/JsonFileUserDefaults.h"

#include "Support/Doubles/InMemoryUserDefaults.h"
#include "Support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace morvelle::platform;

TEST(UserDefaults, KeepsKindsExactlyAcrossAReload) {
    const QString path = morvelle::test::makeTempFolder() + QStringLiteral("/defaults.json");
    {
        JsonFileUserDefaults d(path);
        d.setValue(QStringLiteral("calendarTodosEnabled"), false);
        d.setValue(QStringLiteral("textFalse"), QStringLiteral("false"));
        d.setValue(QStringLiteral("todoCalendarIDs"), QStringList());
        d.setValue(QStringLiteral("glassTint"), 0.25);
        d.setValue(QStringLiteral("briefingsFolderPath"), QStringLiteral("/home/u/Briefs"));
    }
    JsonFileUserDefaults d(path);
    EXPECT_EQ(d.boolValue(QStringLiteral("calendarTodosEnabled")), false);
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
    QObject::connect(&d, &UserDefaults::changed, [&](const QString&) { ++changes; });
    d.setValue(QStringLiteral("glassTint"), 0.5);
    EXPECT_EQ(d.numberValue(QStringLiteral("glassTint")), 0.5);
    d.remove(QStringLiteral("glassTint"));
    EXPECT_EQ(d.numberValue(QStringLiteral("glassTint")), 0.0);
    EXPECT_EQ(changes, 2);
}

TEST(UserDefaults, BrokenFileReadsEmptyAndIsReplacedOnWrite) {
    const QString path = morvelle::test::makeTempFolder() + QStringLiteral("/defaults.json");
    morvelle::test::writeFile(path, "{\"a\": tru");
    JsonFileUserDefaults d(path);
    EXPECT_FALSE(d.hasStoredValue(QStringLiteral("a")));
    d.setValue(QStringLiteral("a"), true);
    JsonFileUserDefaults again(path);
    EXPECT_EQ(again.boolValue(QStringLiteral("a")), true);
}

TEST(UserDefaults, ListsOfMixedKindsAreNotTextLists) {
    InMemoryUserDefaults d;
    d.setValue(QStringLiteral("ids"), QVariantList{QStringLiteral("a"), 3});
    EXPECT_EQ(d.stringListValue(QStringLiteral("ids")), std::nullopt);
    d.setValue(QStringLiteral("ids"), QVariantList{QStringLiteral("a"), QStringLiteral("b")});
    EXPECT_EQ(d.stringListValue(QStringLiteral("ids")), (QStringList{"a", "b"}));
}
