/*
 * Checks the embedded onboarding texts down to the byte, the prompts built from them, and the
 * writing of the first brief. Table rows pair static accessors with expected values, and the
 * prompt tests reuse the same prefix and suffix texts to see what surrounds a folder path. The
 * brief tests share a fixture that installs an in-memory store as the process-wide defaults and
 * names a folder that does not exist yet. The writer takes folder and flag from that store and the
 * date from a manual clock and a scoped time zone, so repeated runs need both folder and flag
 * cleared first.
 */
#include "Solvane/Welcome/Onboarding.h"

#include "Foundation/Dates.h"
#include "Foundation/Text.h"
#include "MorvelleCore/Briefs/Briefing.h"
#include "MorvelleCore/Briefs/FolderBriefingProvider.h"
#include "PlatformCore/Defaults/UserDefaults.h"

#include "Support/Doubles/InMemoryUserDefaults.h"
#include "Support/TestEnvironment.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>

using namespace morvelle;
using platform::InMemoryUserDefaults;
using platform::UserDefaults;

namespace {

// An edit to a text means updating its byte count, character count, newline count and digest
// together. Characters are code points, so the count falls below the bytes once a text leaves
// ASCII: deliveryPrefix has 205 characters in 207 bytes.
struct TextCase {
    const char* name;
    const QString& (*text)();
    qsizetype bytes;
    qsizetype characters;
    qsizetype newlines;
    const char* sha256;
    const char* begins;
    const char* ends;
};

// Some sizes recur below and must change with these: 447 + 3137 gives the 3584 fixed bytes of the
// morning prompt, and 1046 is also the expected size of the written welcome file.
const std::array<TextCase, 7> kTexts{{
    {"morningPrefix", Onboarding::morningPrefix, 447, 447, 5,
     "39ef20ea8347fde33d6825ebd3d538a5de7f8f8506fae03f254c7576f7bf7509",
     "You are the user's personal assistant writing their MORNING BRIEF.", "=== THE MORVELLE FOLDER ===\n"},
    {"morningSuffix", Onboarding::morningSuffix, 3137, 3121, 32,
     "9e2b585ff9f5793b3732a6ef90d32e05d4c7a2d58f2554ac96d5b4e5d8d4b4bd", "/\n(Morvelle's watched folder",
     "connectors were missing or failed."},
    {"eveningPrefix", Onboarding::eveningPrefix, 567, 567, 6,
     "e135f29b1d323d8449081fce9957ba0743ebef8f2fab5d9ab364c1c827adb002",
     "You are the user's personal assistant writing the END-OF-DAY recap.", "1. Morvelle folder:\n   "},
    {"eveningSuffix", Onboarding::eveningSuffix, 2986, 2976, 31,
     "4eb92566187e6552472820795a87e0f4277b8f50d3cce16961e63d68f446bd96", "/\n2. Today's file is YYYY-MM-DD.md",
     "connectors were missing or failed."},
    {"deliveryPrefix", Onboarding::deliveryPrefix, 207, 205, 4,
     "41bc2b4b22a42f3a49949eccb34b7be5f085e0b7f14a3932fa1f133a72ba6dd9", "=== DELIVER TO MORVELLE ===\n\n",
     "appears instantly on every device:\n\n"},
    {"deliverySuffix", Onboarding::deliverySuffix, 1969, 1938, 13,
     "32ddbd7c40fd430aee598194d35842df409524e6c8a2e93b3438f8c595485f0e", "/\n\nRULES:\n",
     "continue with your other outputs.\n\n=== END MORVELLE ==="},
    {"welcomeBrief", Onboarding::welcomeBrief, 1046, 1026, 21,
     "b0029b12b0ad69262bc72430cd7ea8e8330bf9a1ca890486a16306fc481f59b7", "# 👋 Welcome to Morvelle\n\n",
     "drop a YYYY-MM-DD.md file into the folder yourself"},
}};

}  // namespace

TEST(OnboardingTexts, AreEmbeddedByteForByte) {
    for (const TextCase& c : kTexts) {
        // Failed EXPECT checks do not end the loop, so the trace tells which text a failure
        // belongs to.
        SCOPED_TRACE(c.name);
        const QString& text = c.text();
        const QByteArray utf8 = text.toUtf8();
        EXPECT_EQ(utf8.size(), c.bytes);
        EXPECT_EQ(text.toUcs4().size(), c.characters);
        // Code points and user-perceived characters must agree, which rules out combining marks
        // and emoji made of several code points in these texts.
        EXPECT_EQ(text::graphemeCount(text), c.characters);
        EXPECT_EQ(text.count(u'\n'), c.newlines);
        // The newline counts and digests hold for bare \n line ends; a carriage return would alter
        // the bytes while leaving the newline count as it was.
        EXPECT_FALSE(text.contains(u'\r'));
        EXPECT_FALSE(text.contains(u'\t'));
        // toHex() produces lowercase digits, so the digests in the table have to be lowercase as
        // well.
        EXPECT_EQ(QCryptographicHash::hash(utf8, QCryptographicHash::Sha256).toHex(), QByteArray(c.sha256));
        EXPECT_TRUE(text.startsWith(QString::fromUtf8(c.begins)));
        EXPECT_TRUE(text.endsWith(QString::fromUtf8(c.ends)));
    }
}

TEST(OnboardingTexts, KeepTheirSignificantWhitespace) {
    // The evening path is indented under its item: the prefix ends in a newline and three spaces.
    EXPECT_TRUE(Onboarding::eveningPrefix().endsWith(QStringLiteral(":\n   ")));
    EXPECT_FALSE(Onboarding::eveningPrefix().endsWith(QStringLiteral("    ")));
    // Wrapped lines keep their inner runs of spaces.
    EXPECT_TRUE(Onboarding::morningSuffix().contains(QStringLiteral("kills the TOPIC,   not the phrasing")));
    EXPECT_TRUE(Onboarding::deliverySuffix().contains(QStringLiteral("(today's real date).    Overwrite")));
    for (const TextCase& c : kTexts) {
        // The row's name picks the check. Prefixes are left out because they end in the line break
        // or indentation that the path follows.
        if (QByteArray(c.name).endsWith("Suffix") || QByteArray(c.name) == "welcomeBrief") {
            EXPECT_FALSE(c.text().endsWith(u'\n')) << c.name;
        }
    }
}

namespace {

struct PromptCase {
    const char* name;
    QString (*build)(const QString&);
    const QString& (*prefix)();
    const QString& (*suffix)();
    // Bytes of prefix plus suffix without a path, for example 567 + 2986 = 3553 for the evening
    // prompt.
    qsizetype fixedBytes;
    const char* before;  // what stands right before the path
    const char* after;   // what follows it
};

const std::array<PromptCase, 3> kPrompts{{
    {"morning", Onboarding::morningTaskPrompt, Onboarding::morningPrefix, Onboarding::morningSuffix, 3584,
     "=== THE MORVELLE FOLDER ===\n", "/\n(Morvelle's watched folder"},
    {"evening", Onboarding::eveningTaskPrompt, Onboarding::eveningPrefix, Onboarding::eveningSuffix, 3553,
     "=== STEP 0: READ CONTEXT FIRST ===\n1. Morvelle folder:\n   ", "/\n2. Today's file"},
    {"delivery", Onboarding::deliveryBlock, Onboarding::deliveryPrefix, Onboarding::deliverySuffix, 2176,
     "on every device:\n\n", "/\n\nRULES:\n1. One markdown file"},
}};

// Paths that would suffer if they were treated as more than plain text: %1 would be filled in by
// chained QString::arg calls, and $HOME, quotes, backslashes and %20 by expansion, escaping or
// decoding. The empty path must leave prefix and suffix directly joined.
const std::array<const char*, 8> kFolderPaths{{
    "/Users/ana/Library/Mobile Documents/iCloud~quenlo~morvelle/Documents",
    "~/Briefs",
    "/home/zoë/Брифинги/日報 📁",
    "/tmp/%1 and %2",
    "/tmp/$HOME/${USER}",
    "/tmp/\"quoted\" and 'single' and `tick`",
    "/tmp/back\\slash/a%20b",
    "",
}};

}  // namespace

TEST(OnboardingPrompts, InsertThePathVerbatimBetweenPrefixAndSuffix) {
    for (const PromptCase& p : kPrompts) {
        for (const char* raw : kFolderPaths) {
            const QString path = QString::fromUtf8(raw);
            SCOPED_TRACE(std::string(p.name) + " " + raw);
            const QString prompt = p.build(path);
            EXPECT_EQ(prompt, p.prefix() + path + p.suffix());
            // Counted in UTF-8, because a path such as the one with Cyrillic and Japanese letters
            // takes more bytes than QString units. For the empty path the prompt is exactly
            // fixedBytes long.
            EXPECT_EQ(prompt.toUtf8().size(), p.fixedBytes + path.toUtf8().size());
            const QString around = QString::fromUtf8(p.before) + path + QString::fromUtf8(p.after);
            // Locates the first match, so the surroundings may not occur earlier in the prompt.
            // For the morning prompt that is 447 - 28 = 419. Subtracting qstrlen, a byte count,
            // from a QString size works because the "before" strings are pure ASCII.
            EXPECT_EQ(prompt.indexOf(around), p.prefix().size() - qsizetype(qstrlen(p.before)));
        }
    }
}

TEST(OnboardingPrompts, FollowTheFolderOfTheMoment) {
    const QString first = Onboarding::morningTaskPrompt(QStringLiteral("/a/one"));
    // A second call with another folder must build its text from the new argument; a prompt kept
    // from the first call would still hold /a/one.
    const QString second = Onboarding::morningTaskPrompt(QStringLiteral("/b/two"));
    EXPECT_TRUE(first.contains(QStringLiteral("\n/a/one/\n")));
    EXPECT_FALSE(first.contains(QStringLiteral("/b/two")));
    EXPECT_TRUE(second.contains(QStringLiteral("\n/b/two/\n")));
}

namespace {

// Records, at the moment the flag is stored, whether today's file already existed.
class WatchingDefaults final : public UserDefaults {
public:
    bool hasStoredValue(const QString& key) const override { return m_values.contains(key); }
    void setValue(const QString& key, const QVariant& value) override {
        // Looks at the disk before storing the value, so the result describes the moment of the
        // call and not a later one. Other keys, such as the folder path, pass through without
        // touching the record.
        if (key == u"didWriteWelcomeBrief") fileExistedWhenFlagged = QFile::exists(watchedPath);
        m_values.insert(key, value);
    }
    void remove(const QString& key) override { m_values.remove(key); }

    QString watchedPath;
    // Stays empty until the flag is stored, which lets the test tell "flag never set" from "file
    // was not there".
    std::optional<bool> fileExistedWhenFlagged;

protected:
    QVariant storedValue(const QString& key) const override { return m_values.value(key); }

private:
    QVariantMap m_values;
};

// 2025-06-01 22:30 UTC: already 2 June in Berlin, still 1 June in New York.
constexpr Instant kLateEvening = 770509800.0;

// Gives each brief test its own store, clock and folder. The store is a member but is reached
// through a process-wide pointer, so SetUp and TearDown have to install and remove it around the
// test body.
class WelcomeBrief : public ::testing::Test {
protected:
    void SetUp() override {
        UserDefaults::setStandard(&defaults);
        // The two nested levels are not created here, so a successful write also shows that
        // missing parent folders are made.
        folder = test::makeTempFolder(QStringLiteral("briefs")) + QStringLiteral("/nested/Briefings");
        defaults.setValue(QStringLiteral("briefingsFolderPath"), folder);
    }
    void TearDown() override { UserDefaults::setStandard(nullptr); }

    // A missing value counts as false, the same as a flag that was never set.
    bool flag() const { return defaults.boolValue(QStringLiteral("didWriteWelcomeBrief")).value_or(false); }
    QStringList entries() const {
        // Hidden entries are listed so that a leftover temporary file would show up, and System is
        // needed because QDir otherwise leaves out dangling links.
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    InMemoryUserDefaults defaults;
    // The starting instant counts seconds from 2001-01-01 UTC: 770509800 + 978307200 = 1748817000
    // in Unix time, which is 2025-06-01 22:30 UTC.
    ManualClock clock{kLateEvening};
    dates::ScopedTimeZone zone{QStringLiteral("Europe/Berlin")};
    QString folder;
};

}  // namespace

TEST_F(WelcomeBrief, FreshRunCreatesTheFolderAndWritesTodaysFile) {
    Onboarding::writeWelcomeBriefIfNeeded(clock);
    // The clock reads 22:30 UTC on 1 June, which is 00:30 on 2 June in Berlin, hence the name.
    const QByteArray written = test::readFile(folder + QStringLiteral("/2025-06-02.md"));
    EXPECT_EQ(written.size(), 1046);
    EXPECT_EQ(written, Onboarding::welcomeBrief().toUtf8());
    EXPECT_FALSE(written.endsWith('\n'));
    EXPECT_TRUE(flag());
    EXPECT_EQ(entries(), QStringList{QStringLiteral("2025-06-02.md")});  // no temporary file left
}

TEST_F(WelcomeBrief, IsWrittenOncePerInstallation) {
    Onboarding::writeWelcomeBriefIfNeeded(clock);
    ASSERT_TRUE(QFile::remove(folder + QStringLiteral("/2025-06-02.md")));
    // One day on, today's name would be 2025-06-03.md, so an existing file cannot be what prevents
    // the second write; the stored flag is.
    clock.advance(86400);
    Onboarding::writeWelcomeBriefIfNeeded(clock);
    EXPECT_TRUE(entries().isEmpty());
}

TEST_F(WelcomeBrief, ASetFlagStopsBeforeTheFolderIsTouched) {
    defaults.setValue(QStringLiteral("didWriteWelcomeBrief"), true);
    Onboarding::writeWelcomeBriefIfNeeded(clock);
    EXPECT_FALSE(QFileInfo::exists(folder));
}

TEST_F(WelcomeBrief, SetsTheFlagBeforeWriting) {
    // This store starts without the flag and replaces the fixture's one, so it needs its own copy
    // of the folder path.
    WatchingDefaults watching;
    watching.setValue(QStringLiteral("briefingsFolderPath"), folder);
    watching.watchedPath = folder + QStringLiteral("/2025-06-02.md");
    UserDefaults::setStandard(&watching);
    Onboarding::writeWelcomeBriefIfNeeded(clock);
    // Put back before the ASSERT below, which may leave the test early; the standard pointer must
    // not outlive the local store.
    UserDefaults::setStandard(&defaults);
    ASSERT_TRUE(watching.fileExistedWhenFlagged.has_value());
    EXPECT_FALSE(*watching.fileExistedWhenFlagged);
    EXPECT_TRUE(QFile::exists(watching.watchedPath));
}

TEST_F(WelcomeBrief, NeverReplacesAnEntryOfTodaysName) {
    const QString today = folder + QStringLiteral("/2025-06-02.md");
    struct Case {
        const char* what;
        std::function<void()> make;
        std::function<void()> check;
    };
    // Three kinds of entry that can already occupy the day's name: a file, a folder and a link to
    // nowhere. In each case the entry must survive as it was and the flag must still end up set.
    const std::array<Case, 3> cases{{
        {"the AI's brief", [&] { test::writeFile(today, "# Morning Briefing\n- real"); },
         [&] { EXPECT_EQ(test::readFile(today), QByteArray("# Morning Briefing\n- real")); }},
        {"a folder", [&] { QDir().mkpath(today); }, [&] { EXPECT_TRUE(QFileInfo(today).isDir()); }},
        {"a dangling link",
         [&] {
             QDir().mkpath(folder);
             QFile::link(folder + "/missing", today);
         },
         [&] {
             // QFile::exists follows links and reports false for this one, so a plain existence
             // test would miss it. Writing through the link would create the "missing" file, which
             // the next check excludes.
             EXPECT_TRUE(QFileInfo(today).isSymLink());
             EXPECT_FALSE(QFile::exists(folder + "/missing"));
         }},
    }};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both resets are needed: without the first, the previous entry would still hold the name,
        // and without the second, the flag from the previous pass would stop the writer at once.
        QDir(folder).removeRecursively();
        defaults.remove(QStringLiteral("didWriteWelcomeBrief"));
        c.make();
        Onboarding::writeWelcomeBriefIfNeeded(clock);
        c.check();
        EXPECT_TRUE(flag());
        EXPECT_EQ(entries(), QStringList{QStringLiteral("2025-06-02.md")});
    }
}

TEST_F(WelcomeBrief, AnUncreatableFolderIsSilentAndNotRetried) {
    // A regular file in the place of a parent folder makes creating the path below it fail.
    const QString blocker = test::makeTempFolder() + QStringLiteral("/plain-file");
    test::writeFile(blocker, "not a folder");
    folder = blocker + QStringLiteral("/Briefings");
    defaults.setValue(QStringLiteral("briefingsFolderPath"), folder);
    Onboarding::writeWelcomeBriefIfNeeded(clock);
    EXPECT_TRUE(flag());
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_EQ(test::readFile(blocker), QByteArray("not a folder"));

    // Even once the folder could be made, the failed first attempt stays the only one.
    folder = test::makeTempFolder();
    // The flag from the failed attempt is deliberately left set here, unlike in the loops that
    // clear it before another run.
    defaults.setValue(QStringLiteral("briefingsFolderPath"), folder);
    Onboarding::writeWelcomeBriefIfNeeded(clock);
    EXPECT_TRUE(entries().isEmpty());
}

TEST_F(WelcomeBrief, NamesTheFileByTheLocalDate) {
    struct Case {
        const char* zone;
        const char* name;
    };
    // At 22:30 UTC it is 00:30 on 2 June in Berlin and 04:00 in Kolkata, but 18:30 on 1 June in
    // New York and 12:30 in Honolulu.
    const std::array<Case, 4> cases{{
        {"Europe/Berlin", "2025-06-02.md"},
        {"America/New_York", "2025-06-01.md"},
        {"Asia/Kolkata", "2025-06-02.md"},
        {"Pacific/Honolulu", "2025-06-01.md"},
    }};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone);
        // Overrides the fixture's Berlin zone for this pass; the clock itself stays at the same
        // instant.
        dates::ScopedTimeZone local{QString::fromLatin1(c.zone)};
        QDir(folder).removeRecursively();
        defaults.remove(QStringLiteral("didWriteWelcomeBrief"));
        Onboarding::writeWelcomeBriefIfNeeded(clock);
        EXPECT_EQ(entries(), QStringList{QString::fromLatin1(c.name)});
    }
}

TEST_F(WelcomeBrief, UsesTheDefaultFolderWithoutAUsableChoice) {
    const QString defaultFolder =
        test::testHome() + QStringLiteral("/Library/Mobile Documents/iCloud~quenlo~morvelle/Documents");
    // The outer optional separates an absent key from stored but unusable values: an empty string,
    // a relative path and a number. All four must lead to the default folder.
    const std::array<std::optional<QVariant>, 4> choices{
        {std::nullopt, QVariant(QString()), QVariant(QStringLiteral("relative/Briefs")), QVariant(42.0)}};
    for (const auto& choice : choices) {
        SCOPED_TRACE(choice ? choice->toString().toStdString() : "absent");
        // A file left by the previous pass has the same name and content, so without this the read
        // below could succeed even if nothing was written.
        QDir(defaultFolder).removeRecursively();
        defaults.remove(QStringLiteral("didWriteWelcomeBrief"));
        if (choice) {
            defaults.setValue(QStringLiteral("briefingsFolderPath"), *choice);
        } else {
            defaults.remove(QStringLiteral("briefingsFolderPath"));
        }
        Onboarding::writeWelcomeBriefIfNeeded(clock);
        EXPECT_EQ(test::readFile(defaultFolder + QStringLiteral("/2025-06-02.md")),
                  Onboarding::welcomeBrief().toUtf8());
    }
    QDir(test::testHome() + QStringLiteral("/Library")).removeRecursively();
}

// What the card makes of the welcome brief: its title and the four todos it imports.
TEST_F(WelcomeBrief, ReadsAsABriefWithFourActionItems) {
    Onboarding::writeWelcomeBriefIfNeeded(clock);
    const QList<Briefing> briefs = FolderBriefingProvider::loadBriefings(folder);
    ASSERT_EQ(briefs.size(), 1);
    EXPECT_EQ(briefs[0].id, QStringLiteral("2025-06-02.md"));
    EXPECT_EQ(briefs[0].title, QStringLiteral("👋 Welcome to Morvelle"));
    // The lists are compared as wholes, so a missing, extra or reordered item in the welcome text
    // fails too.
    const QList<BriefingActionItem> expected{
        {QStringLiteral("Hover the notch and poke around"), std::nullopt, false},
        {QStringLiteral("Swipe a bullet right, then swipe one left"), std::nullopt, false},
        {QStringLiteral("Check one of these todos off"), std::nullopt, false},
        {QStringLiteral("Connect your AI (the setup window has everything)"), std::nullopt, false},
    };
    EXPECT_EQ(briefs[0].actionItems(), expected);
    QStringList titles;
    for (const BriefingSection& s : briefs[0].sections()) titles.append(s.title);
    EXPECT_EQ(titles, (QStringList{QStringLiteral("📅 Getting Started"), QStringLiteral("🔴 Try the swipes"),
                                   QStringLiteral("👀 On your radar")}));
}
