/*
 * Creates a PromptBox from inline QML, puts it in a shown window and checks that the text comes
 * out unchanged in a read-only, mouse-selectable monospace field, with no Qt warnings on the way.
 */
#include "Solvane/Style/ViewStyle.h"
#include "Support/QtPrinters.h"
#include "Support/QtWarnings.h"

#include <gtest/gtest.h>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <memory>

using namespace morvelle;

// The box shows what it is given character for character: tags and markdown stay text.
TEST(PromptBox, ShowsItsTextAsPlainSelectableText) {
    // Stands before the engine so that it already exists while the component loads and is shown;
    // it is read last.
    test::QtWarnings warnings;
    QQmlEngine engine;
    ViewStyle::prepare(engine);
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Solvane\nPromptBox { width: 400; height: 150 }", QUrl());
    const QString text = QStringLiteral("/home/a b/<b>x</b>/ **bold** `code`\n- [ ] task &amp;");
    std::unique_ptr<QObject> object(component.createWithInitialProperties({{QStringLiteral("text"), text}}));
    ASSERT_TRUE(object) << component.errorString().toStdString();
    QQuickWindow window;
    auto* box = qobject_cast<QQuickItem*>(object.get());
    // An item created from C++ has no visual parent, and without one it would not belong to the
    // window's scene.
    box->setParentItem(window.contentItem());
    window.resize(400, 150);
    window.show();

    EXPECT_EQ(box->property("shownText").toString(), text);
    auto* edit = box->findChild<QQuickItem*>(QStringLiteral("promptText"));
    ASSERT_TRUE(edit);
    // As rich text "<b>x</b>" would be one character long and "&amp;" one.
    EXPECT_EQ(edit->property("length").toInt(), text.size());
    EXPECT_TRUE(edit->property("readOnly").toBool());
    EXPECT_TRUE(edit->property("selectByMouse").toBool());
    EXPECT_EQ(edit->property("font").value<QFont>().family(), ViewStyle::monospaceFontFamily);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.text();
}
