/*
 * Fixture that shows the notch scene on a virtual clock and finds its items by object name.
 * SetUp() makes the manual runtime the shared one, a test then calls make() with its options, and
 * TearDown() removes the scene before the runtime stops being shared.
 */
#pragma once

#include "Foundation/Dates.h"
#include "Harness/NotchScene.h"
#include "Support/Doubles/ManualRuntime.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QMouseEvent>
#include <QQuickItem>

#include <memory>

namespace morvelle::test {

// The open card in the harness's scene on a virtual clock at 09:41 on Friday 18 December 2026.
struct CardSceneTest : ::testing::Test {
    void SetUp() override { Runtime::setShared(&runtime); }
    void TearDown() override {
        // The scene was built on the runtime, so it goes first, while the shared pointer is still
        // set.
        scene.reset();
        Runtime::setShared(nullptr);
    }
    void make(NotchSceneOptions options = {}) {
        scene = std::make_unique<NotchScene>(runtime, options);
        scene->view().show();
        scene->settle(runtime);
    }
    // Searches the whole object tree under the root and gives null when nothing has that name, so
    // callers check before use.
    QQuickItem* named(const char* name) const {
        return scene->view().rootObject()->findChild<QQuickItem*>(QString::fromLatin1(name));
    }
    QQuickItem* card() const { return named("briefingCard"); }
    // A left click in the middle of the item.
    void click(QQuickItem* item) {
        const QPointF at = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent e(type, at, scene->view().mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QGuiApplication::sendEvent(&scene->view(), &e);
        }
    }

    // The offset is 32,400 + 2,460 = 34,860 seconds after the start of the day. Declared before
    // the scene, so it also outlives it.
    ManualRuntime runtime{*dates::parseDay(QStringLiteral("2026-12-18")) + 9 * 3600 + 41 * 60};
    std::unique_ptr<NotchScene> scene;
};

}  // namespace morvelle::test
