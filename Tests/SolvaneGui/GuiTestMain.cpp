#include <gtest/gtest.h>
#include <QGuiApplication>

#include "Support/TestEnvironment.h"

#include <cstdlib>
#include <cstring>

// Tests of views in real windows. Each test names its platform in CTest (offscreen, or X11
// under the test command's virtual display); without a display the X11 ones report skipped.
int main(int argc, char** argv) {
    morvelle::test::isolateUserFolders();
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform && std::strcmp(platform, "xcb") == 0 && !std::getenv("DISPLAY")) {
        std::fprintf(stderr, "no X display: skipped\n");
        return 77;
    }
    QGuiApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
