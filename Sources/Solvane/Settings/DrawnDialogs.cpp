#include "Solvane/Settings/DrawnDialogs.h"

#include <QChildEvent>
#include <QColor>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>

namespace morvelle {

namespace {
// The parts of Qt's own dialogs, as its implementation names them.
const char* const kColorDialog = "QQuickColorDialogImpl";
const char* const kFolderDialog = "QQuickFolderDialogImpl";
const char* const kPathBar = "QQuickFolderBreadcrumbBar";
const QString kPicker = QStringLiteral("colorPicker");

QColor paletteColor(QObject* control, const char* role) {
    auto* palette = control->property("palette").value<QObject*>();
    return palette ? palette->property(role).value<QColor>() : QColor();
}
}  // namespace

void DrawnDialogs::install(QQuickWindow& window) {
    window.installEventFilter(new DrawnDialogs(window));
}

DrawnDialogs::DrawnDialogs(QQuickWindow& window) : QObject(&window), m_window(window) {}

bool DrawnDialogs::eventFilter(QObject* watched, QEvent* event) {
    // A dialog is made on its first opening and then becomes a child of the window; it is
    // looked at once it is complete.
    if (watched == &m_window && event->type() == QEvent::ChildAdded) {
        QPointer<QObject> child = static_cast<QChildEvent*>(event)->child();
        QMetaObject::invokeMethod(
            this,
            [this, child] {
                if (child) adopt(child);
            },
            Qt::QueuedConnection);
    }
    return false;
}

void DrawnDialogs::adopt(QObject* dialog) {
    if (dialog->inherits(kColorDialog)) {
        // Its height follows its width and its fields; each change is fitted again.
        connect(dialog, SIGNAL(implicitHeightChanged()), this, SLOT(refit()), Qt::UniqueConnection);
        connect(dialog, SIGNAL(aboutToShow()), this, SLOT(refit()), Qt::UniqueConnection);
        fit(dialog);
    } else if (dialog->inherits(kFolderDialog)) {
        paintPathBar(dialog);
    }
}

void DrawnDialogs::refit() {
    if (QObject* dialog = sender()) fit(dialog);
}

void DrawnDialogs::fit(QObject* dialog) {
    auto* content = qobject_cast<QQuickItem*>(dialog->property("contentItem").value<QObject*>());
    if (!content) return;
    auto* picker = content->findChild<QQuickItem*>(kPicker);
    if (!picker) return;
    const double room = m_window.height() - 2 * margin;
    const double excess = dialog->property("implicitHeight").toDouble() - room;
    if (excess <= 0) return;
    const double shorter = std::min(excess, picker->implicitHeight() - minimumPickerHeight);
    picker->setImplicitHeight(picker->implicitHeight() - shorter);
    // The dialog keeps its first implicit height, so its height is set to match.
    dialog->setProperty("height", dialog->property("implicitHeight").toDouble() - shorter);
}

void DrawnDialogs::paintPathBar(QObject* dialog) {
    for (QObject* bar : dialog->findChildren<QObject*>()) {
        if (!bar->inherits(kPathBar)) continue;
        auto* barItem = qobject_cast<QQuickItem*>(bar);
        if (!barItem) continue;
        // The bar's own backdrop: the rectangle behind its content.
        for (QQuickItem* child : barItem->childItems()) {
            if (child->z() >= 0 || !child->inherits("QQuickRectangle")) continue;
            child->setProperty("color", paletteColor(bar, "base"));
            child->setProperty("border.color", paletteColor(bar, "mid"));
        }
    }
}

}  // namespace morvelle
