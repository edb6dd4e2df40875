import QtQuick
import Solvane

// What follows a todo's text: the bell while a reminder is set (a click clears it), then at most
// one calendar mark, "In your calendar" (no button: a click on it is a click on the row) or the
// chip that adds the date found in the text. Each is a plain symbol that takes its own clicks;
// the column shows their tooltips (tipAt) from its own pointer, so nothing here tracks hover.
Row {
    id: extras

    // In a loader of the row's decorations.
    readonly property TodoRowState row: parent.parent.row

    function tipAt(scenePoint) {
        for (const glyph of [bell, mark]) {
            if (!glyph.visible)
                continue
            const p = glyph.mapFromItem(null, scenePoint.x, scenePoint.y)
            if (glyph.contains(p))
                return { text: glyph.tip, item: glyph }
        }
        return null
    }

    spacing: 6

    SymbolText {
        id: bell

        readonly property string tip: extras.row.bellTooltip

        objectName: "todoBell"
        visible: extras.row.showBell
        name: extras.row.bellSymbol
        size: 9
        color: ViewStyle.bellTint
        Accessible.role: Accessible.Button
        Accessible.name: "Clear reminder"
        Accessible.onPressAction: extras.row.clearReminder()

        MouseArea {
            anchors.fill: parent
            anchors.margins: -2
            onClicked: extras.row.clearReminder()
        }
    }
    SymbolText {
        id: mark

        readonly property bool chip: !extras.row.showInCalendar
        readonly property string tip: chip ? extras.row.chipTooltip : extras.row.inCalendarText

        objectName: chip ? "todoCalendarChip" : "todoInCalendar"
        visible: extras.row.showInCalendar || extras.row.showChip
        name: chip ? "calendar.badge.plus" : "calendar.badge.checkmark"
        size: chip ? 9.5 : 9
        color: chip ? ViewStyle.bellTint : Qt.rgba(ViewStyle.green.r, ViewStyle.green.g, ViewStyle.green.b, 0.8)
        Accessible.role: chip ? Accessible.Button : Accessible.StaticText
        Accessible.name: chip ? "Add to Calendar" : extras.row.inCalendarText
        Accessible.onPressAction: if (chip) extras.row.addToCalendar()

        MouseArea {
            anchors.fill: parent
            anchors.margins: -2
            enabled: mark.chip
            onClicked: extras.row.addToCalendar()
        }
    }
}
