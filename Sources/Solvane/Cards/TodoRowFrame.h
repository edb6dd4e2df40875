#pragma once

#include <QtQml/qqmlregistration.h>
#include <QPointer>
#include <QQuickItem>
#include <QQuickPaintedItem>

namespace morvelle {

class TodoRowState;

// The frame of one todo row: it takes its place, scale and height from the row's state and lays
// out the checkbox and the one-line text inside it. A list of hundreds of rows is built whole, so
// what every row needs is laid out here rather than through many bindings each.
//
//   TodoRowFrame { row: rowState; width: parent.width; checkbox: box; label: text; ... }
class TodoRowFrame : public QQuickItem {
    Q_OBJECT
    Q_MOC_INCLUDE("Solvane/Cards/TodoRowState.h")
    QML_ELEMENT
    Q_PROPERTY(morvelle::TodoRowState* row READ row WRITE setRow NOTIFY rowChanged)
    Q_PROPERTY(QQuickItem* checkbox READ checkbox WRITE setCheckbox NOTIFY rowChanged)
    Q_PROPERTY(QQuickItem* label READ label WRITE setLabel NOTIFY rowChanged)
    // The text block's height while the decorations draw it (wrapped text, note); 0: the label's.
    Q_PROPERTY(double textHeight READ textHeight WRITE setTextHeight NOTIFY layoutChanged)
    // The room the bell and the calendar mark take after the text.
    Q_PROPERTY(double trailingWidth READ trailingWidth WRITE setTrailingWidth NOTIFY layoutChanged)
    // The row has come within a screen of the list's visible part (and stays so): only then are
    // its text laid out and its decorations made. In a long list most rows start far below.
    Q_PROPERTY(bool shown READ shown NOTIFY shownChanged)
    // The row's index in the list, for where it will stand before the list has placed it.
    Q_PROPERTY(int listIndex READ listIndex WRITE setListIndex NOTIFY layoutChanged)

public:
    static constexpr double checkboxSize = 13;
    static constexpr double checkboxGap = 6;

    explicit TodoRowFrame(QQuickItem* parent = nullptr);
    ~TodoRowFrame() override;

    TodoRowState* row() const { return m_row; }
    void setRow(TodoRowState* row);
    QQuickItem* checkbox() const { return m_checkbox; }
    void setCheckbox(QQuickItem* item);
    QQuickItem* label() const { return m_label; }
    void setLabel(QQuickItem* item);
    double textHeight() const { return m_textHeight; }
    void setTextHeight(double h);
    double trailingWidth() const { return m_trailingWidth; }
    void setTrailingWidth(double w);
    bool shown() const { return m_shown; }
    int listIndex() const { return m_listIndex; }
    void setListIndex(int index) {
        if (index == m_listIndex) return;
        m_listIndex = index;
        emit layoutChanged();
        checkShown();
    }

signals:
    void rowChanged();
    void layoutChanged();
    void shownChanged();

protected:
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void componentComplete() override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    void layout();
    void follow();
    // Finds the scrolling list around the row and checks whether the row is near its view.
    void watchViewport();
    Q_SLOT void checkShown();

    QPointer<TodoRowState> m_row;
    QPointer<QQuickItem> m_checkbox;
    QPointer<QQuickItem> m_label;
    QList<QMetaObject::Connection> m_connections;
    double m_textHeight = 0;
    double m_trailingWidth = 2;
    QString m_shownText;
    bool m_laying = false;
    bool m_shown = false;
    int m_listIndex = 0;
    QPointer<QQuickItem> m_viewport;
    QList<QMetaObject::Connection> m_viewportConnections;
};

// The checkbox of a todo row: a ring in the row's colour, filled with its check mark once done.
class TodoCheckbox : public QQuickPaintedItem {
    Q_OBJECT
    Q_MOC_INCLUDE("Solvane/Cards/TodoRowState.h")
    QML_ELEMENT
    Q_PROPERTY(morvelle::TodoRowState* row READ row WRITE setRow NOTIFY rowChanged)

public:
    explicit TodoCheckbox(QQuickItem* parent = nullptr);

    TodoRowState* row() const { return m_row; }
    void setRow(TodoRowState* row);
    void paint(QPainter* painter) override;

signals:
    void rowChanged();

private:
    QPointer<TodoRowState> m_row;
    QMetaObject::Connection m_connection;
    bool m_done = false;
    QColor m_color;
};

}  // namespace morvelle
