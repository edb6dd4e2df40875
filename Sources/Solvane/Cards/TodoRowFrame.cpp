#include "Solvane/Cards/TodoRowFrame.h"

#include "Solvane/Cards/TodoRowState.h"
#include "Solvane/Panel/NotchEnvironment.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace morvelle {

TodoRowFrame::TodoRowFrame(QQuickItem* parent) : QQuickItem(parent) {
    // Scaling pivots on the middle of the left edge, so a lifted row keeps its left edge at x.
    setTransformOrigin(QQuickItem::Left);
}

TodoRowFrame::~TodoRowFrame() {
    // Dropped before the base classes are torn down, so no signal from the list or an ancestor
    // reaches a half-destroyed frame.
    for (const QMetaObject::Connection& c : m_viewportConnections) disconnect(c);
}

void TodoRowFrame::setRow(TodoRowState* row) {
    if (row == m_row) return;
    m_row = row;
    // checkShown() reports only once, so a state that arrives after the row was shown has to be
    // told here.
    if (m_row && m_shown) m_row->setOnScreen(true);
    follow();
    emit rowChanged();
    layout();
}

void TodoRowFrame::setCheckbox(QQuickItem* item) {
    if (item == m_checkbox) return;
    m_checkbox = item;
    emit rowChanged();
    layout();
}

void TodoRowFrame::setLabel(QQuickItem* item) {
    if (item == m_label) return;
    m_label = item;
    // Forgets what the previous label was given; otherwise layout() would find the text unchanged
    // and leave the new label empty.
    m_shownText.clear();
    emit rowChanged();
    layout();
}

void TodoRowFrame::setTextHeight(double h) {
    if (h == m_textHeight) return;
    m_textHeight = h;
    emit layoutChanged();
    layout();
}

void TodoRowFrame::setTrailingWidth(double w) {
    if (w == m_trailingWidth) return;
    m_trailingWidth = w;
    emit layoutChanged();
    layout();
}

void TodoRowFrame::follow() {
    for (const QMetaObject::Connection& c : m_connections) disconnect(c);
    m_connections.clear();
    if (!m_row) return;
    for (auto signal : {&TodoRowState::lookChanged, &TodoRowState::motionChanged, &TodoRowState::editingChanged})
        m_connections.append(connect(m_row, signal, this, &TodoRowFrame::layout));
}

void TodoRowFrame::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // Only the width feeds the layout. The position and the height are written by layout() itself.
    if (newGeometry.width() != oldGeometry.width()) layout();
}

void TodoRowFrame::componentComplete() {
    QQuickItem::componentComplete();
    watchViewport();
    layout();
}

void TodoRowFrame::itemChange(ItemChange change, const ItemChangeData& value) {
    QQuickItem::itemChange(change, value);
    if (change == ItemParentHasChanged && isComponentComplete()) watchViewport();
}

void TodoRowFrame::watchViewport() {
    if (m_shown) return;
    for (const QMetaObject::Connection& c : m_viewportConnections) disconnect(c);
    m_viewportConnections.clear();
    m_viewport = nullptr;
    // The row's slot may reach its list after it is made: follow each parent's arrival.
    QQuickItem* item = this;
    for (; item; item = item->parentItem()) {
        // The nearest flickable wins. It is matched by class name because Qt keeps that class out
        // of its public headers.
        if (item->inherits("QQuickFlickable")) break;
        // The frame's own change of parent arrives through itemChange(), so only the ancestors are
        // connected.
        if (item != this)
            m_viewportConnections.append(connect(item, &QQuickItem::parentChanged, this, &TodoRowFrame::watchViewport));
    }
    if (!item) {
        // No list around it (a picture of a row, a test): shown at once, unless the row waits
        // for its place in one.
        if (!parentItem() || !parentItem()->parentItem()) return;
        m_shown = true;
        if (m_row) m_row->setOnScreen(true);
        emit shownChanged();
        layout();
        return;
    }
    m_viewport = item;
    QQuickItem* slot = parentItem();
    // The string form is needed because contentYChanged belongs to the flickable, which is known
    // here only as a QQuickItem.
    m_viewportConnections.append(connect(item, SIGNAL(contentYChanged()), this, SLOT(checkShown())));
    m_viewportConnections.append(connect(item, &QQuickItem::heightChanged, this, &TodoRowFrame::checkShown));
    if (slot) m_viewportConnections.append(connect(slot, &QQuickItem::yChanged, this, &TodoRowFrame::checkShown));
    checkShown();
}

void TodoRowFrame::checkShown() {
    if (m_shown || !m_viewport) return;
    const double view = m_viewport->height();
    const double top = m_viewport->property("contentY").toDouble();
    // Mapped into the content item, so the row and contentY share one coordinate space however the
    // row is nested.
    QRectF inList = mapRectToItem(m_viewport->property("contentItem").value<QQuickItem*>(), boundingRect());
    // A row the list has not placed yet stands at 0: it will stand about a row step per index.
    if (parentItem() && parentItem()->y() == 0 && m_listIndex > 0)
        inList.moveTop(m_listIndex * (TodoRowState::minimumHeight + 2));
    // One view height of slack on either side: with a height of 300 and contentY at 600, a row
    // touching 300 to 1200 counts as near.
    if (inList.bottom() < top - view || inList.top() > top + 2 * view) return;
    m_shown = true;
    for (const QMetaObject::Connection& c : m_viewportConnections) disconnect(c);
    m_viewportConnections.clear();
    if (m_row) m_row->setOnScreen(true);
    emit shownChanged();
    layout();
}

void TodoRowFrame::layout() {
    // Sizes set below can lead back here, for instance through a textHeight that follows them; the
    // nested call returns at once.
    if (!m_row || !isComponentComplete() || m_laying) return;
    m_laying = true;
    const TodoRowState& r = *m_row;
    setX(r.xValue());
    setY(r.yValue());
    setScale(r.scaleValue());
    const double margin = r.horizontalMargin();
    const double minimum = TodoRowState::minimumHeight;
    if (m_checkbox) {
        m_checkbox->setSize({checkboxSize, checkboxSize});
        // Expanded, the box stays by the first line; otherwise it is centred in the one-line
        // height.
        m_checkbox->setPosition({margin, r.expanded() ? r.verticalMargin() + 1 : (minimum - checkboxSize) / 2});
        m_checkbox->setScale(r.checkScale());
    }
    double text = m_textHeight;
    if (m_label) {
        const QString shownText = m_shown ? r.text() : QString();
        // layout() runs on every motion step, so the text is written only when it differs from
        // what the label last got.
        if (m_shownText != shownText) {
            m_shownText = shownText;
            m_label->setProperty("text", m_shownText);
        }
        const double x = margin + checkboxSize + checkboxGap;
        m_label->setX(x);
        // With a width of 300, a margin of 10 and a trailing width of 2, x is 29 and the label
        // gets 259. A row too narrow for its parts gives 0.
        m_label->setWidth(std::max(0.0, width() - x - margin - m_trailingWidth));
        m_label->setY(std::round((minimum - m_label->height()) / 2));
        m_label->setVisible(!r.isEditing() && !r.expanded());
        m_label->setOpacity(r.textOpacity());
        QFont font = m_label->property("font").value<QFont>();
        if (font.strikeOut() != r.done()) {
            font.setStrikeOut(r.done());
            m_label->setProperty("font", font);
        }
        if (text <= 0) text = m_label->height();
    }
    setHeight(std::max(minimum, text + 2 * r.verticalMargin()));
    m_laying = false;
}

// --- Checkbox

TodoCheckbox::TodoCheckbox(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

void TodoCheckbox::setRow(TodoRowState* row) {
    if (row == m_row) return;
    disconnect(m_connection);
    m_row = row;
    if (row) {
        m_connection = connect(row, &TodoRowState::lookChanged, this, [this] {
            // lookChanged also fires for hover and offsets, so a repaint is asked for only when
            // one of the two values last painted differs.
            if (m_row && (m_row->done() != m_done || m_row->checkColor() != m_color)) update();
        });
    }
    emit rowChanged();
    update();
}

void TodoCheckbox::paint(QPainter* p) {
    if (!m_row) return;
    m_done = m_row->done();
    m_color = m_row->checkColor();
    p->setRenderHint(QPainter::Antialiasing);
    const QRectF box = boundingRect();
    if (m_done) {
        p->setPen(Qt::NoPen);
        p->setBrush(m_color);
        p->drawEllipse(box);
        // The mark cut into the disc, as the symbol draws it.
        QPainterPath mark;
        mark.moveTo(box.left() + box.width() * 0.28, box.top() + box.height() * 0.52);
        mark.lineTo(box.left() + box.width() * 0.44, box.top() + box.height() * 0.68);
        mark.lineTo(box.left() + box.width() * 0.73, box.top() + box.height() * 0.35);
        // Clear erases the disc along the stroke, so the row's background shows through the mark
        // and the pen's colour has no effect.
        p->setCompositionMode(QPainter::CompositionMode_Clear);
        p->setPen(QPen(Qt::black, box.width() * 0.13, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p->setBrush(Qt::NoBrush);
        p->drawPath(mark);
        return;
    }
    const double stroke = 1.4;
    p->setPen(QPen(m_color, stroke));
    p->setBrush(Qt::NoBrush);
    // A pen straddles its path. Half a stroke of inset on each side makes a 13 wide box carry an
    // 11.6 wide ellipse whose outer edge ends at 13.
    p->drawEllipse(box.adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2));
}

}  // namespace morvelle
