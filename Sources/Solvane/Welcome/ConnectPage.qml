import QtQuick
import Solvane

// Step 1: the text for the user's AI, for the folder set now: the delivery block for an
// existing brief task, or the morning or evening task; shown as it is and copied.
Column {
    id: page

    required property OnboardingState tour

    spacing: 14

    PageTitle {
        width: page.width
        text: page.tour.connectTitle
    }
    PlainText {
        width: page.width
        text: page.tour.connectText
        font.family: ViewStyle.fontFamily
        font.pixelSize: 13
        color: OB.secondary
        wrapMode: Text.Wrap
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    SegmentedPills {
        objectName: "pathPills"
        width: page.width
        titles: [page.tour.haveBriefTitle, page.tour.needBriefTitle]
        selected: page.tour.pathIndex
        onChosen: index => page.tour.choosePath(index)
    }
    PlainText {
        width: page.width
        text: page.tour.pathExplanation
        font.family: ViewStyle.fontFamily
        font.pixelSize: 12
        color: OB.secondary
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    SegmentedPills {
        objectName: "briefPills"
        width: page.width
        visible: page.tour.showsBriefTabs
        titles: [page.tour.morningTabTitle, page.tour.eveningTabTitle]
        selected: page.tour.briefTab === 0 ? 0 : 1
        onChosen: index => page.tour.selectBriefTab(index)
    }
    PromptBox {
        objectName: "promptBox"
        width: page.width
        height: 150
        text: page.tour.currentPrompt
        accessibleName: page.tour.promptName
    }
    PillButton {
        objectName: "copyPrompt"
        width: page.width
        prominent: true
        text: page.tour.copyFeedback.label
        symbol: page.tour.copyFeedback.symbol
        onClicked: page.tour.copyPrompt()
    }
    TourFooter {
        width: page.width
        tour: page.tour
        nextTitle: page.tour.footerNextTitle
    }
}
