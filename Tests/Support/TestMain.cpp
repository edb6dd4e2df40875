#include <QCoreApplication>
#include <gtest/gtest.h>

#include "Support/TestEnvironment.h"

// Tests run with an application object (Qt's event loop and meta types need one) and with HOME
// and every XDG folder pointed at a fresh temporary folder, so nothing touches the real user.
int main(int argc, char** argv) {
    morvelle::test::isolateUserFolders();
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
