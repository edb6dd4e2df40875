/*
 * Checks the replaceable desktop services: fakes take the place of the shared clipboard and link
 * opener and receive what callers send, and passing null brings the earlier objects back. It also
 * checks that an invalid link is refused and that dragged text offers a single format.
 */
#include "Platform/Desktop/Clipboard.h"
#include "Platform/Desktop/TextDragSource.h"
#include "Platform/Desktop/UrlOpener.h"
#include "Support/Doubles/FakeClipboard.h"
#include "Support/Doubles/FakeUrlOpener.h"

#include <gtest/gtest.h>

#include <QMimeData>

#include <memory>

using namespace morvelle::platform;

namespace {

TEST(DesktopSeams, TheSharedOnesCanBeReplacedAndRestored) {
    Clipboard& desktopClipboard = Clipboard::shared();
    UrlOpener& desktopOpener = UrlOpener::shared();
    FakeClipboard clipboard;
    FakeUrlOpener opener;
    Clipboard::setShared(&clipboard);
    UrlOpener::setShared(&opener);
    Clipboard::shared().setText(QStringLiteral("copied"));
    EXPECT_TRUE(UrlOpener::shared().open(QUrl(QStringLiteral("https://example.org"))));
    EXPECT_EQ(clipboard.copied, QStringList{QStringLiteral("copied")});
    EXPECT_EQ(opener.opened.size(), 1);
    // The fakes are locals registered by address, so they must be taken out before the test
    // returns.
    Clipboard::setShared(nullptr);
    UrlOpener::setShared(nullptr);
    // Comparing addresses shows that the very same objects return, not fresh ones.
    EXPECT_EQ(&Clipboard::shared(), &desktopClipboard);
    EXPECT_EQ(&UrlOpener::shared(), &desktopOpener);
}

TEST(DesktopSeams, AnInvalidLinkIsNotHandedOn) {
    DesktopUrlOpener opener;
    EXPECT_FALSE(opener.open(QUrl()));
}

}  // namespace

TEST(TextDragSource, OffersPlainTextOnlyForCopying) {
    // The caller owns the returned object, hence the unique_ptr.
    std::unique_ptr<QMimeData> data(morvelle::platform::QtTextDragSource::mimeData(QStringLiteral("Ship \u2014 it")));
    EXPECT_EQ(data->formats(), QStringList{QStringLiteral("text/plain")});
    EXPECT_EQ(data->text(), QStringLiteral("Ship \u2014 it"));
}
