import QtQuick
import Solvane

// A rounded card on a tour page; its children stack in a column, 16 inside every edge.
Rectangle {
    id: bento

    default property alias content: column.data
    property alias spacing: column.spacing

    implicitHeight: column.implicitHeight + 32
    radius: 14
    color: OB.bento
    antialiasing: true

    Column {
        id: column

        x: 16
        y: 16
        width: bento.width - 32
        spacing: 12
    }
}
