#pragma once

#include "Solvane/Cards/CardState.h"
#include "Solvane/Integrations/NowPlaying.h"

#include <QUrl>

#include <optional>

namespace morvelle {

// The now-playing strip's decisions and actions: what the current track shows (cover or the
// player's placeholder symbol, title, artist, the source button's tooltip), which transport
// buttons exist with which symbols, the hovered button, and each button's NowPlaying operation.
// While the track goes away the strip keeps showing it.
class NowPlayingStripState : public CardState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool present READ present NOTIFY presentChanged)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString artist READ artist NOTIFY changed)
    Q_PROPERTY(QString sourceTooltip READ sourceTooltip NOTIFY changed)
    Q_PROPERTY(QString coverSymbol READ coverSymbol NOTIFY changed)
    // The transport buttons "prev" and "next" exist.
    Q_PROPERTY(bool showsSkipButtons READ showsSkipButtons NOTIFY changed)
    Q_PROPERTY(QString playSymbol READ playSymbol NOTIFY changed)
    Q_PROPERTY(QString muteSymbol READ muteSymbol NOTIFY changed)
    // What the play and mute buttons do now, for screen readers.
    Q_PROPERTY(QString playButtonName READ playButtonName NOTIFY changed)
    Q_PROPERTY(QString muteButtonName READ muteButtonName NOTIFY changed)
    Q_PROPERTY(bool hasArtwork READ hasArtwork NOTIFY changed)
    // "image://cover/<n>" while there is a cover, a new n for each new one; empty otherwise.
    Q_PROPERTY(QUrl coverSource READ coverSource NOTIFY changed)
    // "prev", "play", "next", "mute" or empty.
    Q_PROPERTY(QString hoverButton READ hoverButton NOTIFY hoverButtonChanged)

public:
    using Player = NowPlaying::Player;

    explicit NowPlayingStripState(QObject* parent = nullptr);
    ~NowPlayingStripState() override;

    static QString sourceTooltip(Player player);
    static QString coverSymbol(Player player);
    static bool showsSkipButtons(Player player) { return player != Player::youtube; }
    static QString playSymbol(bool playing);
    static QString muteSymbol(bool muted);

    bool present() const { return m_present; }
    QString title() const { return m_shown ? m_shown->title : QString(); }
    QString artist() const { return m_shown ? m_shown->artist : QString(); }
    QString sourceTooltip() const { return m_shown ? sourceTooltip(m_shown->player) : QString(); }
    QString coverSymbol() const { return coverSymbol(m_shown ? m_shown->player : Player::spotify); }
    bool showsSkipButtons() const { return !m_shown || showsSkipButtons(m_shown->player); }
    QString playSymbol() const { return playSymbol(m_shown && m_shown->playing); }
    QString muteSymbol() const { return muteSymbol(m_muted); }
    QString playButtonName() const {
        return m_shown && m_shown->playing ? QStringLiteral("Pause") : QStringLiteral("Play");
    }
    QString muteButtonName() const { return m_muted ? QStringLiteral("Unmute") : QStringLiteral("Mute"); }
    bool hasArtwork() const { return m_hasArtwork; }
    QUrl coverSource() const;
    QString hoverButton() const { return m_hoverButton; }

    // The pointer entered or left a transport button. Leaving clears the hover only when it
    // still names that button: a neighbour entered first keeps its own.
    Q_INVOKABLE void setButtonHovered(const QString& id, bool inside);

    Q_INVOKABLE void openSource();
    Q_INVOKABLE void previous();
    Q_INVOKABLE void playPause();
    Q_INVOKABLE void next();
    Q_INVOKABLE void toggleMute();

signals:
    void presentChanged();
    void changed();
    void hoverButtonChanged();

protected:
    void attach(NotchEnvironment* environment) override;

private:
    void evaluate();
    NowPlaying* service() const;

    bool m_present = false;
    std::optional<NowPlaying::Track> m_shown;  // the track, or the last one while it leaves
    bool m_muted = false;
    bool m_hasArtwork = false;
    quint64 m_coverGeneration = 0;
    QString m_hoverButton;
};

}  // namespace morvelle
