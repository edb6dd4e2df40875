#include "Foundation/Dates.h"
#include "Harness/NotchScene.h"
#include "MorvelleCore/Briefs/FolderBriefingProvider.h"
#include "Platform/Media/MediaScripts.h"
#include "SolvaneGui/CardSceneTest.h"
#include "Support/Doubles/ManualRuntime.h"
#include "Support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QQuickItem>

using namespace morvelle;

namespace {

// Used as a file name, so the brief written under it is the newest and belongs to the day the
// virtual clock shows.
const QString kToday = QStringLiteral("2026-12-18");  // the scene's day

// The open card in a real window, drawn through X11 and OpenGL under the test command's virtual
// display, on a virtual clock at 09:41 on a Friday. Pictures go to the build's artefacts folder
// for people to look at; nothing compares them.
struct XvfbBriefingCard : test::CardSceneTest {
    void SetUp() override {
        CardSceneTest::SetUp();
        QDir().mkpath(QStringLiteral(MORVELLE_ARTEFACTS));
    }
    // Briefs written as files and read the way the folder provider reads them, newest first.
    void deliverFiles(const QList<std::pair<QString, QByteArray>>& files) {
        const QString folder = test::makeTempFolder(QStringLiteral("card-briefs"));
        for (const auto& [day, bytes] : files) {
            QFile f(folder + u'/' + day + QStringLiteral(".md"));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            // The file closes at the end of each pass, so the bytes are on disk before the folder
            // is read.
            f.write(bytes);
        }
        // The whole folder is loaded and delivered as one list, replacing the brief that make put
        // there.
        scene->world().providers.last()->deliver(FolderBriefingProvider::loadBriefings(folder));
        scene->settle(runtime);
    }
    // Gives empty bytes when the fixture cannot be opened.
    static QByteArray fixture(const char* name) {
        QFile f(QStringLiteral(MORVELLE_FIXTURES "/briefs/") + QString::fromLatin1(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QString headerTitle() const { return named("headerTitle")->property("text").toString(); }
    // Settles before grabbing, so a picture never catches a spring halfway.
    void shoot(const QString& name) {
        scene->settle(runtime);
        const QImage image = scene->grab();
        ASSERT_FALSE(image.isNull());
        EXPECT_TRUE(image.save(QStringLiteral(MORVELLE_ARTEFACTS "/") + name)) << name.toStdString();
    }
    // A playing track with a cover, the cover delivered.
    void playWithCover() {
        const QString cover = QStringLiteral("https://i.scdn.co/image/weightless");
        scene->integrations().setTrack(true, QStringLiteral("playing|||Weightless|||Marconi Union|||") + cover);
        scene->integrations().nowPlaying.setActive(true);
        // Lets the track be read and its cover requested. The image is finished by URL below, so
        // the request has to be out first.
        runtime.runUntilIdle();
        QImage art(120, 120, QImage::Format_RGB32);
        QPainter p(&art);
        QLinearGradient g(0, 0, 120, 120);
        g.setColorAt(0, QColor(0x2b, 0x5d, 0x8a));
        g.setColorAt(1, QColor(0xe0, 0x8a, 0x5a));
        p.fillRect(art.rect(), g);
        // Painting has to be finished before the image is encoded.
        p.end();
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        art.save(&buffer, "PNG");
        // Answers under the same URL that the track named, which ties the bytes to this cover.
        scene->integrations().images.finish(QUrl(cover), bytes);
        scene->settle(runtime);
    }
};

// The file's heading says Thursday Briefing, but the card titles this brief Evening wrap-up, after
// its recap section and without the emoji.
const QByteArray kRecapBrief =
    "# Thursday Briefing\n\n### \xF0\x9F\x8C\x99 Evening wrap-up\nShipped the notch; the budget waits for Dana.\n"
    "- Reply to Dana about the launch date\n\n### \xF0\x9F\x93\x85 Tomorrow\n- Standup 9:30\n";
const QByteArray kOldBrief = "# Wednesday Briefing\n\n### Today\n- Book the offsite\n";

}  // namespace

TEST_F(XvfbBriefingCard, ShowsTheRealBriefAndTheOlderButtonMovesToTheOlderBrief) {
    make();
    deliverFiles({{kToday, fixture("2025-06-02-morning.md")},
                  {QStringLiteral("2026-12-17"), kRecapBrief},
                  {QStringLiteral("2026-12-16"), kOldBrief}});
    // One brief per file. Index 0 is the newest, and older counts upwards from there.
    ASSERT_EQ(scene->viewModel().briefingCount(), 3);
    ASSERT_TRUE(scene->viewModel().current());
    EXPECT_EQ(headerTitle(), scene->viewModel().current()->title);
    EXPECT_EQ(named("headerDate")->property("text").toString(), QStringLiteral("Friday 18 December"));
    QQuickItem* older = named("olderButton");
    QQuickItem* newer = named("newerButton");
    ASSERT_TRUE(older && newer);
    EXPECT_TRUE(older->isEnabled());
    // At index 0 there is nothing newer, so only the older button is enabled.
    EXPECT_FALSE(newer->isEnabled());
    shoot(QStringLiteral("card-brief.png"));

    click(older);
    EXPECT_EQ(scene->viewModel().currentIndex(), 1);
    EXPECT_EQ(headerTitle(), QStringLiteral("Evening wrap-up"));
    EXPECT_TRUE(newer->isEnabled());
    shoot(QStringLiteral("card-recap.png"));

    click(older);
    click(older);  // already the oldest: nothing
    EXPECT_EQ(scene->viewModel().currentIndex(), 2);
    EXPECT_FALSE(older->isEnabled());
    click(newer);
    EXPECT_EQ(scene->viewModel().currentIndex(), 1);
}

TEST_F(XvfbBriefingCard, TheRightColumnStays232WideWhateverTheCardsWidth) {
    make();
    QQuickItem* card = named("briefingCard");
    QQuickItem* todo = named("todoColumn");
    QQuickItem* left = named("leftColumn");
    ASSERT_TRUE(card && todo && left);
    // At 688 wide the right column starts at 456 and the left one gets 446, which leaves the gap
    // of 10 between them.
    for (double width : {688.0, 500.0, 900.0}) {
        // The bindings follow the new width at once, so the checks need no settling.
        card->setWidth(width);
        EXPECT_EQ(todo->width(), 232) << width;
        EXPECT_EQ(todo->mapToItem(card, QPointF(0, 0)).x(), width - 232) << width;
        EXPECT_EQ(left->width(), width - 232 - 10) << width;
    }
}

TEST_F(XvfbBriefingCard, PicturesWithAMeetingAndATrack) {
    make();
    deliverFiles({{kToday, fixture("2025-06-02-morning.md")}});
    // Imminent: ten minutes to go, so the Join capsule is green.
    scene->integrations().setMeeting(true, runtime.now(), 600);
    // Settles the scene at its end, which also brings the meeting card set just before into place.
    playWithCover();
    ASSERT_TRUE(named("scheduleCard")->isVisible());
    ASSERT_TRUE(named("nowPlayingStrip")->isVisible());
    EXPECT_TRUE(named("joinCapsule")->property("imminent").toBool());
    shoot(QStringLiteral("card-meeting-track.png"));

    // The meeting going and the track stopping take their cards away after the spring.
    scene->integrations().setMeeting(false, runtime.now());
    scene->integrations().setTrack(false);
    // The cards stay visible while they animate away, so the clock has to run past the spring
    // before they are checked.
    runtime.advance(2.5);
    scene->settle(runtime);
    EXPECT_FALSE(named("scheduleCard")->isVisible());
    EXPECT_FALSE(named("nowPlayingStrip")->isVisible());
}

TEST_F(XvfbBriefingCard, PictureWithoutAnyBrief) {
    test::NotchSceneOptions options;
    options.sections = false;
    options.todos = 0;
    make(options);
    // An empty delivery takes away the brief that make supplies by default.
    scene->world().providers.last()->deliver({});
    shoot(QStringLiteral("card-no-brief.png"));
    // With no brief to name it, the header falls back to this title. Paging is disabled, but the
    // settings stay within reach.
    EXPECT_EQ(headerTitle(), QStringLiteral("Morning Briefing"));
    EXPECT_FALSE(named("olderButton")->isEnabled());
    EXPECT_TRUE(named("settingsButton")->isEnabled());
}
