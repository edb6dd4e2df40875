import QtQuick
import QtQuick.Controls.Fusion
import QtQuick.Layouts
import Solvane

// A row with a label at the leading edge and its content at the trailing edge.
FormRow {
    id: root

    property string label
    default property alias content: holder.data

    contentItem: RowLayout {
        spacing: 16

        PlainText {
            Layout.alignment: Qt.AlignTop
            text: root.label
            color: SettingsStyle.primaryText
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        ColumnLayout {
            id: holder

            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            spacing: 0
        }
    }
}
