#pragma once

#include "Solvane/Panel/BackdropHostView.h"
#include "Solvane/Panel/BackdropLayer.h"
#include "Support/Doubles/FakeBlurBehind.h"

#include <gtest/gtest.h>

namespace morvelle::test {

// Backdrop layers made on demand and counted, the pinned space's generation set by the test,
// and requests going to a fake window manager.
struct BackdropTest : ::testing::Test {
    void SetUp() override { platform::BlurBehind::setShared(&blur); }
    void TearDown() override { platform::BlurBehind::setShared(nullptr); }

    BackdropHostView::LayerFactory factory() {
        return [this]() -> std::unique_ptr<BackdropLayer> {
            ++made;
            return available ? std::make_unique<BackdropLayer>() : nullptr;
        };
    }
    BackdropHostView::GenerationSource generationSource() {
        return [this] { return generation; };
    }

    platform::FakeBlurBehind blur;
    bool available = true;
    int made = 0;
    int generation = 3;
};

}  // namespace morvelle::test
