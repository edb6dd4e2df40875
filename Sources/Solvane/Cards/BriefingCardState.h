#pragma once

#include "MorvelleCore/Briefs/Briefing.h"
#include "Solvane/Cards/CardState.h"

#include <optional>

namespace morvelle {

// What the open card's frame shows and does: the header of the shown brief (recap-aware symbol
// and title, date line) and the older, newer and settings buttons.
class BriefingCardState : public CardState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString dateLabel READ dateLabel NOTIFY changed)
    // The header's moon and lavender, exactly while recapTitle exists.
    Q_PROPERTY(bool recapMode READ recapMode NOTIFY changed)
    Q_PROPERTY(QString symbolName READ symbolName NOTIFY changed)
    Q_PROPERTY(bool canGoOlder READ canGoOlder NOTIFY changed)
    Q_PROPERTY(bool canGoNewer READ canGoNewer NOTIFY changed)
    // The right column's width, whatever the card's.
    Q_PROPERTY(double todoWidth READ todoWidth CONSTANT)

public:
    static inline const QString defaultTitle = QStringLiteral("Morning Briefing");
    static inline const QString fallbackRecapTitle = QStringLiteral("EOD Recap");
    static inline const QString recapSymbol = QStringLiteral("moon.stars.fill");
    static inline const QString briefSymbol = QStringLiteral("sun.max.fill");
    static constexpr double todoColumnWidth = 232;

    explicit BriefingCardState(QObject* parent = nullptr);
    ~BriefingCardState() override;

    // The title of the brief's first recap section from its first letter on ("EOD Recap" when
    // it has none); absent without a recap section or without a brief.
    static std::optional<QString> recapTitle(const std::optional<Briefing>& brief);
    // recapTitle, else the brief's own title, else "Morning Briefing".
    static QString headerTitle(const std::optional<Briefing>& brief);

    QString title() const { return m_title; }
    QString dateLabel() const { return m_dateLabel; }
    bool recapMode() const { return m_recapMode; }
    QString symbolName() const { return m_recapMode ? recapSymbol : briefSymbol; }
    bool canGoOlder() const { return m_canGoOlder; }
    bool canGoNewer() const { return m_canGoNewer; }
    double todoWidth() const { return todoColumnWidth; }

    // One brief older, tested again at the click, so a stale click cannot pass the oldest.
    Q_INVOKABLE void older();
    Q_INVOKABLE void newer();
    Q_INVOKABLE void openSettings();

signals:
    void changed();

protected:
    void attach(NotchEnvironment* environment) override;

private:
    void evaluate();

    QString m_title = defaultTitle;
    QString m_dateLabel;
    bool m_recapMode = false;
    bool m_canGoOlder = false;
    bool m_canGoNewer = false;
};

}  // namespace morvelle
