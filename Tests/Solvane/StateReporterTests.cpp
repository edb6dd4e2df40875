/*
 * Checks the state report from formatting to disk: rectangles and points become brace text, a
 * snapshot becomes compact JSON, and the bytes are written to a path. The JSON is compared byte
 * for byte, so member order and number format are part of what is fixed here.
 */
#include "Solvane/App/StateReporter.h"

#include "Support/TestEnvironment.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace morvelle;

TEST(StateReporter, TextFormsOfPointsAndRectangles) {
    EXPECT_EQ(StateReporter::rectText(QRectF()), "{{0, 0}, {0, 0}}");
    EXPECT_EQ(StateReporter::rectText(QRectF(570, 106, 780, 974)), "{{570, 106}, {780, 974}}");
    EXPECT_EQ(StateReporter::pointText(QPointF(960.5, -3)), "{960.5, -3}");
    // Negative zero loses its sign, and small values stay in decimal form without an exponent.
    EXPECT_EQ(StateReporter::pointText(QPointF(-0.0, 1e-3)), "{0, 0.001}");
}

TEST(StateReporter, CompactJsonWithTheTwelveMembersInOrder) {
    StateSnapshot s;
    s.expanded = true;
    s.theme = "glass";
    s.briefings = 3;
    // This is the largest unsigned 64-bit value. A double cannot hold it exactly, so it must be
    // written as an integer.
    s.spaceID = 18446744073709551615ull;
    s.spaceType = -1;
    const QByteArray bytes = StateReporter::encode(s);
    EXPECT_EQ(bytes, R"({"expanded":true,"theme":"glass","panelFrame":"{{0, 0}, {0, 0}}","panelVisible":false,)"
                     R"("panelOnScreen":false,"screenFrame":"{{0, 0}, {0, 0}}","briefings":3,"suppressed":false,)"
                     R"("pointer":"{0, 0}","inZone":false,"spaceID":18446744073709551615,"spaceType":-1})");
    EXPECT_TRUE(QJsonDocument::fromJson(bytes).isObject());
}

TEST(StateReporter, ReplacesALinkWithoutWritingThroughIt) {
    const QString dir = test::makeTempFolder();
    const QString target = dir + "/precious.txt";
    test::writeFile(target, "keep me");
    const QString path = dir + "/morvelle-state.json";
    // A link already waits at the report's path. Writing must replace the link itself, so the file
    // it points to keeps its content.
    ASSERT_TRUE(QFile::link(target, path));
    ASSERT_TRUE(StateReporter::write("{\"a\":1}", path));
    EXPECT_FALSE(QFileInfo(path).isSymLink());
    EXPECT_EQ(test::readFile(path), "{\"a\":1}");
    EXPECT_EQ(test::readFile(target), "keep me");
    EXPECT_TRUE(StateReporter::write("{\"a\":2}", path));
    EXPECT_EQ(test::readFile(path), "{\"a\":2}");
    // A missing folder is not created, and the write reports failure.
    EXPECT_FALSE(StateReporter::write("x", dir + "/missing/state.json"));
}
