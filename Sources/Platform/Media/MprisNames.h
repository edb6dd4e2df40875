#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

namespace morvelle::platform {

// The session-bus names behind the media sources (tests use names of their own).
struct MprisNames {
    // Spotify's player.
    QString spotify = QStringLiteral("org.mpris.MediaPlayer2.spotify");
    // Each media session of a Chromium-based browser: this prefix followed by a number.
    QString browserPrefix = QStringLiteral("org.mpris.MediaPlayer2.chromium.instance");

    static inline const QString spotifyBundle = QStringLiteral("com.spotify.client");
    static inline const QString musicBundle = QStringLiteral("com.apple.Music");
    static inline const QString browserBundle = QStringLiteral("com.google.Chrome");

    static inline const QString objectPath = QStringLiteral("/org/mpris/MediaPlayer2");
    static inline const QString rootInterface = QStringLiteral("org.mpris.MediaPlayer2");
    static inline const QString playerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");

    bool isBrowserSession(const QString& name) const { return browserSession(name).has_value(); }

    // The session's number (the tab id the scripts use), absent for other names.
    std::optional<qint64> browserSession(const QString& name) const {
        if (!name.startsWith(browserPrefix)) return std::nullopt;
        const QString digits = name.mid(browserPrefix.size());
        if (digits.isEmpty() || digits.size() > 18) return std::nullopt;
        for (const QChar c : digits)
            if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
        return digits.toLongLong();
    }

    QString browserSessionName(qint64 id) const { return browserPrefix + QString::number(id); }
};

}  // namespace morvelle::platform
