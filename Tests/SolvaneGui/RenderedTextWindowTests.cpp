/*
 * Checks the rich text that rendered makes from markdown, first in a bare QTextDocument and then
 * in QML labels in a shown window: styles and links come out as expected, and no image or style
 * sheet is asked for. Recording versions of the document, the network manager and the image
 * provider note the requests, and separate tests feed them raw rich text to prove that they would
 * notice one. For the window tests RenderedSamples writes the QML to a temporary file, loads it
 * with the samples as initial properties, and finds and clicks links.
 */
#include "Solvane/Cards/RenderedText.h"
#include "Solvane/Style/ViewStyle.h"
#include "Support/Doubles/FakeUrlOpener.h"
#include "Support/InlineMarkdownCases.h"
#include "Support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QQmlEngine>
#include <QQmlNetworkAccessManagerFactory>
#include <QQuickImageProvider>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>

#include <span>

using namespace morvelle;

namespace {

using test::spin;

// A document that records every resource (image, style sheet) its rich text asks for and loads none.
class RecordingDocument : public QTextDocument {
public:
    // In the order of asking, repeats included.
    QList<QUrl> requested;

    // Lays the document out and paints it, the two moments images are asked for.
    void layOutAndPaint() {
        setTextWidth(320);
        // Called for its side effect: Qt lays text out lazily, and asking for the size makes it
        // finish the whole document.
        documentLayout()->documentSize();
        QImage image(320, 400, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        drawContents(&painter);
    }

protected:
    QVariant loadResource(int, const QUrl& name) override {
        requested.append(name);
        // An invalid value means there is nothing to show. Not calling the base class keeps it
        // from trying to read the resource itself.
        return {};
    }
};

// The document's fragments in the cases' notation.
QString describe(const QTextDocument& doc) {
    // Plain runs are written as they are and styled ones as {flags|text}: a plain "a " followed by
    // a bold "go" gives a {b|go}.
    QString out;
    QString flags, text;
    // Writes out the pending run with the flags it was gathered under, so it has to be called
    // before the flags change. An empty run leaves no trace.
    const auto flush = [&] {
        if (!text.isEmpty()) out += flags.isEmpty() ? text : u'{' + flags + u'|' + text + u'}';
        text.clear();
    };
    for (QTextBlock block = doc.begin(); block != doc.end(); block = block.next()) {
        // The break between blocks joins the pending run, whatever style the next block starts
        // with.
        if (block != doc.begin()) text += u'\n';
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            // Flags are added in a fixed order, which the expected strings must follow: a bold
            // italic link to x gives bi@x.
            QString f;
            if (format.isImageFormat()) f += QStringLiteral("image");
            if (format.fontWeight() >= QFont::DemiBold) f += u'b';
            if (format.fontItalic()) f += u'i';
            if (format.fontStrikeOut()) f += u's';
            if (format.fontFamilies().toStringList().contains(QStringLiteral("monospace"))) f += u'c';
            if (format.isAnchor()) f += u'@' + format.anchorHref();
            // Text is held back until the style changes, so Qt splitting one style over several
            // fragments does not show in the result.
            if (f != flags) {
                flush();
                flags = f;
            }
            // Inside a block Qt keeps a line break as the separator character U+2028; it is
            // written as an ordinary newline.
            text += it.fragment().text().replace(QChar::LineSeparator, u'\n');
        }
    }
    // No change of style follows the last run, so it has to be pushed out here.
    flush();
    return out;
}

TEST(RenderedTextDocument, QtShowsEachCaseWithItsStylesAndAsksForNothing) {
    for (const auto& cases : {std::span<const test::InlineMarkdownCase>(test::kInlineMarkdownCases),
                              std::span<const test::InlineMarkdownCase>(test::kHostileMarkdownCases)}) {
        for (const test::InlineMarkdownCase& c : cases) {
            RecordingDocument doc;
            doc.setHtml(rendered(QString::fromUtf8(c.markdown), QColor(0x0A, 0x84, 0xFF)));
            doc.layOutAndPaint();
            EXPECT_EQ(describe(doc), QString::fromUtf8(c.shown)) << c.name;
            // Line breaks in the markdown have to stay inside one paragraph and not start a new
            // block.
            EXPECT_EQ(doc.blockCount(), 1) << c.name;
            // The message is evaluated only when the check fails, so first is not called on an
            // empty list.
            EXPECT_TRUE(doc.requested.isEmpty()) << c.name << ": " << doc.requested.first().toString().toStdString();
        }
    }
}

TEST(RenderedTextDocument, LinksTakeTheLinkColourWithoutUnderline) {
    QTextDocument doc;
    doc.setHtml(rendered(QStringLiteral("a [b](https://e.org)"), QColor(0x0A, 0x84, 0xFF)));
    QTextBlock::iterator fragments = doc.begin().begin();
    ++fragments;  // past "a "
    const QTextCharFormat link = fragments.fragment().charFormat();
    ASSERT_TRUE(link.isAnchor());
    EXPECT_EQ(link.foreground().color(), QColor(0x0A, 0x84, 0xFF));
    EXPECT_FALSE(link.fontUnderline());
}

// A cleared bullet's Text strikes everything through, its links too.
TEST(RenderedTextDocument, AStruckThroughTextKeepsTheStrikeOnItsLinks) {
    QTextDocument doc;
    // The strike sits in the document's default font, so a fragment shows it unless its own format
    // says otherwise.
    QFont struck = doc.defaultFont();
    struck.setStrikeOut(true);
    doc.setDefaultFont(struck);
    doc.setHtml(
        rendered(QStringLiteral("**Send** the `invoice` to [Ann](mailto:ann@example.org) ~~now~~"), QColor(), true));
    int fragments = 0;
    for (auto it = doc.begin().begin(); !it.atEnd(); ++it, ++fragments) {
        const QTextCharFormat format = it.fragment().charFormat();
        // A fragment that says nothing about strike-out inherits it from the default font, and one
        // that sets it keeps it. Only an explicit "no strike" would lose the line, as a link's own
        // text decoration could.
        EXPECT_TRUE(!format.hasProperty(QTextFormat::FontStrikeOut) || format.fontStrikeOut())
            << it.fragment().text().toStdString();
        EXPECT_FALSE(format.fontUnderline()) << it.fragment().text().toStdString();
    }
    // Without a lower bound the loop above would also pass on a document with no fragments.
    EXPECT_GE(fragments, 5);
}

// The probe works: raw rich text does ask for its image and its style sheet.
TEST(RenderedTextDocument, TheProbeSeesRawRichTextAskForResources) {
    RecordingDocument image;
    image.setHtml(QStringLiteral("<img src=\"file:///tmp/probe.png\">"));
    image.layOutAndPaint();
    EXPECT_TRUE(image.requested.contains(QUrl(QStringLiteral("file:///tmp/probe.png"))));
    RecordingDocument sheet;
    sheet.setHtml(QStringLiteral("<link rel=\"stylesheet\" type=\"text/css\" href=\"file:///tmp/x.css\">x"));
    // No layout is needed here: the style sheet is asked for while setHtml parses the text, unlike
    // the image above.
    EXPECT_TRUE(sheet.requested.contains(QUrl(QStringLiteral("file:///tmp/x.css"))));
}

TEST(RenderedTextDocument, QtTakesAMegabyteInOneParagraph) {
    QString markdown;
    // Stops at 1048576 characters or just beyond, by less than one repeat of the piece.
    while (markdown.size() < (1 << 20))
        markdown += QStringLiteral("**Ship** <img src=file:///x> `v2` [notes](https://e.org) ~~old~~  ");
    RecordingDocument doc;
    doc.setHtml(rendered(markdown));
    EXPECT_EQ(doc.blockCount(), 1);
    // The character count includes the separator that ends the paragraph, hence the 1 taken off.
    // What is left must be as long as the plain text of the same markdown.
    EXPECT_EQ(doc.characterCount() - 1, RenderedText().plainText(markdown).size());
    EXPECT_TRUE(doc.requested.isEmpty());
}

// Records what the engine's image loading asks the network and the image provider for.
struct Requests {
    // Qt Quick may load images on a thread of its own while the test reads the list, so both
    // methods lock.
    QMutex mutex;
    QList<QUrl> urls;
    void add(const QUrl& url) {
        QMutexLocker lock(&mutex);
        urls.append(url);
    }
    QList<QUrl> taken() {
        QMutexLocker lock(&mutex);
        // A copy made under the lock. The list itself is not emptied, so a later call gives the
        // earlier requests again.
        return urls;
    }
};

class RecordingManager : public QNetworkAccessManager {
public:
    RecordingManager(Requests& requests, QObject* parent) : QNetworkAccessManager(parent), m_requests(requests) {}

protected:
    QNetworkReply* createRequest(Operation op, const QNetworkRequest& request, QIODevice* data) override {
        // Noted before the URL is replaced below, so the tests see what was really asked for.
        m_requests.add(request.url());
        // The copy keeps headers and attributes and changes only the target. The caller still gets
        // a real reply, which ends in an error, and nothing leaves the machine.
        QNetworkRequest nowhere(request);
        nowhere.setUrl(QUrl(QStringLiteral("http://127.0.0.1:9/")));  // refused at once
        return QNetworkAccessManager::createRequest(op, nowhere, data);
    }

private:
    Requests& m_requests;
};

struct RecordingFactory : QQmlNetworkAccessManagerFactory {
    explicit RecordingFactory(Requests& r) : requests(r) {}
    // The engine can ask for a manager on more than one thread. Each one gets a new object, owned
    // by the given parent, and all of them write to the same Requests.
    QNetworkAccessManager* create(QObject* parent) override { return new RecordingManager(requests, parent); }
    Requests& requests;
};

class RecordingImages : public QQuickImageProvider {
public:
    // The Image type makes Qt call requestImage and not the pixmap or texture variants.
    explicit RecordingImages(Requests& r) : QQuickImageProvider(QQuickImageProvider::Image), m_requests(r) {}
    QImage requestImage(const QString& id, QSize* size, const QSize&) override {
        m_requests.add(QUrl(QStringLiteral("image://probe/") + id));
        QImage image(8, 8, QImage::Format_ARGB32);
        image.fill(Qt::red);
        // Qt expects the picture's original size here, but the pointer may be null.
        if (size) *size = image.size();
        return image;
    }

private:
    Requests& m_requests;
};

struct Sample {
    const char* title;
    const char* markdown;
    // The view draws such a sample dimmed and struck through; false unless given.
    bool cleared = false;
};

// A sample's position is also its label's number: the tests use 0 for Styles, 5 for Hostile and 6
// for Cleared, so new ones belong at the end.
constexpr Sample kSamples[] = {
    {"Styles",
     "**Ship** the build, *soon* and _very_ soon, `make test`, ~~Friday~~ Thursday, "
     "[notes](https://example.org/notes) and <https://example.org>"},
    {"Spaces and line breaks",
     "  indented by two,  double  spaces,\ttab\n\nafter an empty line\n# a hash stays, - so does a dash"},
    {"Nested", "**bold with *italic* and `code` inside**, ***both***, **[a bold link](https://example.org)**"},
    {"Unbalanced", "**unclosed, *open, `tick, [text](https://e.org, ~~a~, snake_case_name, 2 * 3"},
    {"Emoji", "🎉 **Launch** day 🚀 — *👍 from Ann* 👩‍💻 🇩🇪 `code 🎯`"},
    {"Hostile",
     "<img src=\"image://probe/hostile\"> <img src=file:///etc/hostname> <img src=\"http://127.0.0.1:9/x.png\"> "
     "<b>not bold</b> <a href=\"javascript:alert(1)\">x</a> [click](javascript:alert(1)) &amp; &lt;"},
    {"Cleared", "**Send** the `invoice` to [Ann](mailto:ann@example.org) before 14:00", true},
    {"Wrapping",
     "A longer bullet that wraps over lines: **the budget review** moved to `10:30`, and the "
     "[agenda](https://example.org/agenda) now lists _three_ items instead of ~~five~~."},
};

// Rendered samples on a card of the open notch, in a real window with probing image loaders.
struct RenderedSamples {
    explicit RenderedSamples(const QString& body) {
        ViewStyle::prepare(*view.engine());
        // The engine takes ownership of the provider but not of the factory. Both have to be set
        // before setSource, or the first requests would pass them by.
        view.engine()->addImageProvider(QStringLiteral("probe"), new RecordingImages(requests));
        view.engine()->setNetworkAccessManagerFactory(&factory);
        QFile file(dir.filePath(QStringLiteral("Samples.qml")));
        file.open(QIODevice::WriteOnly);
        file.write(body.toUtf8());
        file.close();
        QVariantList samples;
        for (const Sample& s : kSamples)
            samples.append(QVariantMap{{QStringLiteral("title"), QString::fromUtf8(s.title)},
                                       {QStringLiteral("markdown"), QString::fromUtf8(s.markdown)},
                                       {QStringLiteral("cleared"), s.cleared}});
        // Has to come before setSource: the QML declares samples as a required property, and the
        // root object cannot be created without it.
        view.setInitialProperties({{QStringLiteral("samples"), samples}});
        view.setResizeMode(QQuickView::SizeViewToRootObject);
        view.setSource(QUrl::fromLocalFile(file.fileName()));
        view.show();
        spin(300);  // long enough for any network image to be asked for
    }
    QQuickItem* label(int index) const { return find(view.rootObject(), QStringLiteral("sample%1").arg(index)); }
    // Repeater delegates hang in the item tree only.
    static QQuickItem* find(QQuickItem* item, const QString& name) {
        if (item->objectName() == name) return item;
        for (QQuickItem* child : item->childItems())
            if (QQuickItem* found = find(child, name)) return found;
        return nullptr;
    }
    // A point of the label, in the window, where it shows `link`.
    std::optional<QPointF> whereLinkIs(QQuickItem* text, const QString& link) const {
        // Tries points 3 pixels apart, row by row from the top left, and gives the first hit in
        // scene coordinates. The link must match in full, and nullopt means that no point tried
        // shows it.
        for (qreal y = 2; y < text->height(); y += 3)
            for (qreal x = 1; x < text->width(); x += 3) {
                QString at;
                // linkAt is called by name because the C++ class behind a QML Text is not public.
                QMetaObject::invokeMethod(text, "linkAt", Q_RETURN_ARG(QString, at), Q_ARG(qreal, x), Q_ARG(qreal, y));
                if (at == link) return text->mapToScene(QPointF(x, y));
            }
        return std::nullopt;
    }
    void click(QPointF at) {
        QMouseEvent press(QEvent::MouseButtonPress, at, view.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QGuiApplication::sendEvent(&view, &press);
        // By the time of the release no button is held any more, so the state is NoButton although
        // the left one caused the event. Both events are delivered at once, so the result can be
        // checked right after the call.
        QMouseEvent release(QEvent::MouseButtonRelease, at, view.mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QGuiApplication::sendEvent(&view, &release);
    }
    void save(const QString& name) {
        QDir().mkpath(QStringLiteral(MORVELLE_ARTEFACTS));
        const QImage image = view.grabWindow();
        EXPECT_FALSE(image.isNull());
        EXPECT_TRUE(image.save(QStringLiteral(MORVELLE_ARTEFACTS "/") + name)) << name.toStdString();
    }

    // The order of these members matters: they are destroyed from the last to the first, so the
    // view and its engine go before the factory, the requests and the directory.
    QTemporaryDir dir;
    Requests requests;
    RecordingFactory factory{requests};
    QQuickView view;
};

// The root receives the list built from kSamples, and each label is named "sample" plus its index,
// which is how RenderedSamples::label finds it.
const QString kSamplesView = QStringLiteral(R"(
import QtQuick
import Solvane

Rectangle {
    required property var samples
    width: 460
    height: column.height + 24
    color: "#1c1c1e"
    Column {
        id: column
        x: 12; y: 12
        width: parent.width - 24
        spacing: 8
        Repeater {
            model: samples
            Rectangle {
                required property var modelData
                required property int index
                width: column.width
                height: inner.height + 16
                radius: 10
                color: Qt.rgba(1, 1, 1, 0.05)
                Column {
                    id: inner
                    x: 8; y: 8
                    width: parent.width - 16
                    spacing: 3
                    PlainText { text: modelData.title; font.pixelSize: 9; opacity: 0.5 }
                    RenderedLabel {
                        objectName: "sample" + index
                        width: parent.width
                        markdown: modelData.markdown
                        color: Qt.rgba(1, 1, 1, modelData.cleared ? 0.35 : 0.92)
                        linkColor: modelData.cleared ? Qt.rgba(ViewStyle.blue.r, ViewStyle.blue.g, ViewStyle.blue.b, 0.35)
                                                     : ViewStyle.blue
                        font.strikeout: modelData.cleared
                    }
                }
            }
        }
    }
}
)");

struct RenderedTextWindow : ::testing::Test {
    // The fake has to be in place before a link is clicked, and TearDown takes it out while the
    // member still exists.
    void SetUp() override { platform::UrlOpener::setShared(&opener); }
    void TearDown() override { platform::UrlOpener::setShared(nullptr); }
    platform::FakeUrlOpener opener;
};

TEST_F(RenderedTextWindow, ShowsTheSamplesLoadingNothing) {
    RenderedSamples samples(kSamplesView);
    ASSERT_TRUE(samples.view.rootObject()) << samples.view.errors().value(0).toString().toStdString();
    EXPECT_TRUE(samples.requests.taken().isEmpty()) << samples.requests.taken().first().toString().toStdString();
    QQuickItem* hostile = samples.label(5);
    ASSERT_TRUE(hostile);
    // Confirms that the label really shows rich text; in a plain text label the empty list of
    // requests would prove nothing.
    EXPECT_EQ(hostile->property("textFormat").toInt(), int(Qt::RichText));
    EXPECT_FALSE(samples.whereLinkIs(hostile, QStringLiteral("javascript:alert(1)")));
    samples.save(QStringLiteral("rendered-text-offscreen.png"));
}

// The probes work: a Text given raw rich text asks the provider and the network for its images.
TEST_F(RenderedTextWindow, TheProbesSeeRawRichTextLoadImages) {
    RenderedSamples raw(QStringLiteral(R"(
import QtQuick
Text {
    required property var samples
    textFormat: Text.RichText
    text: '<img src="image://probe/control"> <img src="http://127.0.0.1:9/control.png">'
})"));
    ASSERT_TRUE(raw.view.rootObject());
    // Requests arrive at their own pace: polls up to 50 times for 50 ms, 2.5 s at most, and stops
    // once two are in.
    for (int i = 0; i < 50 && raw.requests.taken().size() < 2; ++i) spin(50);
    const QList<QUrl> urls = raw.requests.taken();
    EXPECT_TRUE(urls.contains(QUrl(QStringLiteral("image://probe/control"))));
    EXPECT_TRUE(urls.contains(QUrl(QStringLiteral("http://127.0.0.1:9/control.png"))));
}

TEST_F(RenderedTextWindow, AClickOnALinkOpensItThroughTheDesktop) {
    RenderedSamples samples(kSamplesView);
    ASSERT_TRUE(samples.view.rootObject());
    QQuickItem* styles = samples.label(0);
    ASSERT_TRUE(styles);
    const std::optional<QPointF> notes = samples.whereLinkIs(styles, QStringLiteral("https://example.org/notes"));
    ASSERT_TRUE(notes);
    samples.click(*notes);
    const std::optional<QPointF> mail = samples.whereLinkIs(samples.label(6), QStringLiteral("mailto:ann@example.org"));
    ASSERT_TRUE(mail);
    samples.click(*mail);
    // Asserted, because the next lines index into the list. The order is that of the clicks.
    ASSERT_EQ(opener.opened.size(), 2);
    EXPECT_EQ(opener.opened[0], QUrl(QStringLiteral("https://example.org/notes")));
    EXPECT_EQ(opener.opened[1], QUrl(QStringLiteral("mailto:ann@example.org")));
    // Text that only looks like a link is no link.
    samples.click(samples.label(5)->mapToScene(QPointF(samples.label(5)->width() / 2, samples.label(5)->height() / 2)));
    EXPECT_EQ(opener.opened.size(), 2);
}

// Drawn through X11 and OpenGL under the test command's virtual display, for people to look at.
TEST(XvfbRenderedText, DrawsTheSamples) {
    // A plain TEST without the fixture: nothing is clicked here, so no fake opener is needed.
    RenderedSamples samples(kSamplesView);
    ASSERT_TRUE(samples.view.rootObject());
    EXPECT_TRUE(samples.requests.taken().isEmpty());
    samples.save(QStringLiteral("rendered-text-xvfb.png"));
}

}  // namespace
