#pragma once

#include "Foundation/Dispatch.h"
#include "Solvane/Motion/AnimatedValue.h"
#include "Solvane/Motion/AnimationTransaction.h"
#include "Solvane/Panel/NotchBodyPainter.h"
#include "Solvane/Panel/NotchMetrics.h"
#include "Solvane/Panel/NotchShape.h"
#include "Solvane/ViewModel/NotchTheme.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace morvelle {

class NotchViewModel;
class ThemeStore;

// What NotchRootView shows, computed here so that every number, rule and timer of the view is
// reachable without a window: the open card's height, the outline, the drawn layers' values,
// the delayed hide, the unread dot, the hover close and the context menu's actions. One per
// panel; QML lays out and binds to it. The animated values follow the spring of the change that
// moved them (the animation transaction) or, for the body's frame, the spring keyed to the value
// that changed (todo count, measured brief height, track presence). Main thread only.
class NotchRootState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the composition root for each panel.")

    // Fed by the composition root from stores not owned here.
    Q_PROPERTY(int todoCount READ todoCount WRITE setTodoCount NOTIFY todoCountChanged)
    Q_PROPERTY(
        bool currentHasSections READ currentHasSections WRITE setCurrentHasSections NOTIFY currentHasSectionsChanged)
    Q_PROPERTY(bool hasNextMeeting READ hasNextMeeting WRITE setHasNextMeeting NOTIFY hasNextMeetingChanged)
    Q_PROPERTY(bool hasTrack READ hasTrack WRITE setHasTrack NOTIFY hasTrackChanged)

    // Fed by the view.
    Q_PROPERTY(double panelWidth READ panelWidth WRITE setPanelWidth NOTIFY bodyRectChanged)
    Q_PROPERTY(QRectF menuRect READ menuRect WRITE setMenuRect NOTIFY bodyRectChanged)
    Q_PROPERTY(bool contextMenuOpen READ contextMenuOpen WRITE setContextMenuOpen NOTIFY contextMenuOpenChanged)

    Q_PROPERTY(double notchWidth READ notchWidth CONSTANT)
    Q_PROPERTY(double notchHeight READ notchHeight CONSTANT)
    Q_PROPERTY(double cardWidth READ cardWidth CONSTANT)

    Q_PROPERTY(bool expanded READ expanded NOTIFY expandedChanged)
    Q_PROPERTY(double expandedHeight READ expandedHeight NOTIFY expandedHeightChanged)
    Q_PROPERTY(bool blobVisible READ blobVisible NOTIFY blobVisibleChanged)
    Q_PROPERTY(bool dotVisible READ dotVisible NOTIFY dotVisibleChanged)
    Q_PROPERTY(double backdropCornerRadius READ backdropCornerRadius NOTIFY expandedChanged)
    Q_PROPERTY(double translucency READ translucency NOTIFY lookChanged)
    // The body's current frame with its flares, in panel coordinates (and the open menu).
    Q_PROPERTY(QRectF bodyRect READ bodyRect NOTIFY bodyRectChanged)

    Q_PROPERTY(AnimatedValue* bodyWidth READ bodyWidth CONSTANT)
    Q_PROPERTY(AnimatedValue* bodyHeight READ bodyHeight CONSTANT)
    Q_PROPERTY(AnimatedValue* bottomRadius READ bottomRadius CONSTANT)
    Q_PROPERTY(AnimatedValue* topRadius READ topRadius CONSTANT)
    // 0 closed, 1 open: the card's opacity and the fade of the open layers.
    Q_PROPERTY(AnimatedValue* openProgress READ openProgress CONSTANT)
    Q_PROPERTY(AnimatedValue* cardFrameHeight READ cardFrameHeight CONSTANT)
    Q_PROPERTY(AnimatedValue* cardOffset READ cardOffset CONSTANT)
    Q_PROPERTY(AnimatedValue* dotOpacity READ dotOpacity CONSTANT)

    Q_PROPERTY(QString settingsMenuTitle READ settingsMenuTitle CONSTANT)
    Q_PROPERTY(QString openFolderMenuTitle READ openFolderMenuTitle CONSTANT)
    Q_PROPERTY(QString quitMenuTitle READ quitMenuTitle CONSTANT)

public:
    // What the context menu does, supplied by the composition root.
    struct Actions {
        std::function<void()> showSettings;
        std::function<QString()> currentDirectory;  // the briefings folder in force
        std::function<void(const QUrl&)> openUrl;   // shows a folder in the file manager
        std::function<void()> quit;

        // The settings window controller, the desktop's URL opener and the application's quit.
        static Actions standard(std::function<QString()> currentDirectory);
    };

    // The plain numbers expandedHeight depends on.
    struct HeightInputs {
        int todoCount = 0;
        bool currentHasSections = false;
        double briefContentHeight = 0;
        bool hasNextMeeting = false;
        bool hasTrack = false;
        double notchHeight = 32;
        double maxCardHeight = 0;
    };

    static constexpr double hideDelay = 0.34;
    static constexpr double cardInset = 16;
    static constexpr double cardBottomInset = 14;
    static constexpr double closedCardShift = -0.45;
    static constexpr NotchShape openShape{22, 10};
    static constexpr NotchShape closedShape{8, 6};
    static constexpr Spring todoCountSpring{0.35, 0.88};
    static constexpr Spring briefHeightSpring{0.35, 0.9};
    static constexpr Spring trackSpring{0.35, 0.85};
    static inline const QString settingsTitle = QStringLiteral("Settings\u2026");
    static inline const QString openFolderTitle = QStringLiteral("Open Briefings Folder");
    static inline const QString quitTitle = QStringLiteral("Quit Solvane");

    // Starts blobVisible at the view model's expanded, as the view appears.
    NotchRootState(NotchViewModel& viewModel, ThemeStore& themes, const NotchMetrics& metrics, Actions actions,
                   Runtime& runtime = Runtime::shared(), QObject* parent = nullptr);
    ~NotchRootState() override;

    static double expandedHeight(const HeightInputs& in);
    static NotchShape shape(bool expanded) { return expanded ? openShape : closedShape; }
    static QList<OpacityStop> veilStops(bool expanded, NotchTheme theme, double translucency);
    static double washOpacity(double strength, double translucency);
    // A stored translucency outside 0...1 is drawn as its nearest end.
    static double drawnTranslucency(double translucency);
    static bool dotVisible(bool expanded, bool hasUnread) { return !expanded && hasUnread; }

    int todoCount() const { return m_todoCount; }
    void setTodoCount(int count);
    bool currentHasSections() const { return m_currentHasSections; }
    void setCurrentHasSections(bool has);
    bool hasNextMeeting() const { return m_hasNextMeeting; }
    void setHasNextMeeting(bool has);
    bool hasTrack() const { return m_hasTrack; }
    void setHasTrack(bool has);
    double panelWidth() const { return m_panelWidth; }
    void setPanelWidth(double width);
    QRectF menuRect() const { return m_menuRect; }
    void setMenuRect(const QRectF& rect);
    bool contextMenuOpen() const { return m_contextMenuOpen; }
    void setContextMenuOpen(bool open);

    double notchWidth() const { return m_metrics.notchSize.width(); }
    double notchHeight() const { return m_metrics.notchSize.height(); }
    double cardWidth() const { return m_metrics.cardWidth; }
    const NotchMetrics& metrics() const { return m_metrics; }

    bool expanded() const;
    double expandedHeight() const { return m_expandedHeight; }
    bool blobVisible() const { return m_blobVisible; }
    bool dotVisible() const;
    double backdropCornerRadius() const { return expanded() ? 22 : 8; }
    double translucency() const;
    QRectF bodyRect() const { return m_bodyRect; }

    AnimatedValue* bodyWidth() { return &m_bodyWidth; }
    AnimatedValue* bodyHeight() { return &m_bodyHeight; }
    AnimatedValue* bottomRadius() { return &m_bottomRadius; }
    AnimatedValue* topRadius() { return &m_topRadius; }
    AnimatedValue* openProgress() { return &m_openProgress; }
    AnimatedValue* cardFrameHeight() { return &m_cardFrameHeight; }
    AnimatedValue* cardOffset() { return &m_cardOffset; }
    AnimatedValue* dotOpacity() { return &m_dotOpacity; }

    QString settingsMenuTitle() const { return settingsTitle; }
    QString openFolderMenuTitle() const { return openFolderTitle; }
    QString quitMenuTitle() const { return quitTitle; }

    // The outline at this moment, in the body frame's coordinates.
    NotchShape currentShape() const;
    // What the painted layers draw at this moment.
    NotchBodyLook bodyLook() const;

    // The containment test of the hover and click region: the current outline, in the body
    // frame's coordinates.
    Q_INVOKABLE bool contains(const QPointF& point) const;
    // The pointer entered or left the region.
    Q_INVOKABLE void hoverChanged(bool inside);
    // Closes the notch exactly as the view model's setExpanded(false) does.
    Q_INVOKABLE void collapse();
    Q_INVOKABLE void openSettings();
    Q_INVOKABLE void openBriefingsFolder();
    Q_INVOKABLE void quit();

    // Moves every animated value to the clock's now (tests, screenshots).
    void tick();
    bool isAnimating() const;

signals:
    void todoCountChanged();
    void currentHasSectionsChanged();
    void hasNextMeetingChanged();
    void hasTrackChanged();
    void contextMenuOpenChanged();
    void expandedChanged();
    void expandedHeightChanged();
    void blobVisibleChanged();
    void dotVisibleChanged();
    void bodyRectChanged();
    // The theme's values changed.
    void lookChanged();
    // Anything the painted layers draw changed.
    void bodyLookChanged();

private:
    // What caused a refresh: a value with a spring of its own, or anything else.
    enum class Cause { other, todoCount, briefHeight, track };
    void refresh(Cause cause);
    void onExpandedChanged();
    void setBlobVisible(bool visible);
    void updateBodyRect();

    NotchViewModel& m_vm;
    ThemeStore& m_themes;
    NotchMetrics m_metrics;
    Actions m_actions;
    Runtime& m_runtime;

    int m_todoCount = 0;
    bool m_currentHasSections = false;
    bool m_hasNextMeeting = false;
    bool m_hasTrack = false;
    double m_panelWidth;
    QRectF m_menuRect;
    bool m_contextMenuOpen = false;

    double m_expandedHeight = 0;
    bool m_blobVisible = false;
    bool m_dotVisible = false;
    QRectF m_bodyRect;

    AnimatedValue m_bodyWidth;
    AnimatedValue m_bodyHeight;
    AnimatedValue m_bottomRadius;
    AnimatedValue m_topRadius;
    AnimatedValue m_openProgress;
    AnimatedValue m_cardFrameHeight;
    AnimatedValue m_cardOffset;
    AnimatedValue m_dotOpacity;
};

}  // namespace morvelle
