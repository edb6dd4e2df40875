#pragma once

#include "MorvelleCore/Briefs/Briefing.h"
#include "MorvelleCore/StoreFiles/StoreFile.h"

#include "Foundation/Dispatch.h"
#include "Foundation/Instant.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace morvelle {

// The user's flags on brief bullets, keyed by item key: priority (PRIO), cleared (CLEAR) and
// hidden. Persisted to itemflags.json in the briefings folder and mirrored for the user's AI into
// feedback.json. Main thread only; keys are compared in NFC, whatever form callers or files use.
class ItemFlagStore : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariantMap prio READ prioMap NOTIFY prioChanged)
    Q_PROPERTY(QVariantMap cleared READ clearedMap NOTIFY clearedChanged)
    Q_PROPERTY(QStringList hidden READ hiddenList NOTIFY hiddenChanged)

public:
    using TextMap = QHash<QString, QString>;  // item key -> text
    using DateMap = QHash<QString, Instant>;  // item key -> time
    using KeySet = QSet<QString>;
    using WordSet = QSet<QString>;

    static constexpr double prioTTL = 172800.0;      // 2 days after a priority's last date
    static constexpr double prioMaxAge = 1209600.0;  // 14 days after its first flag
    static constexpr double clearedTTL = 1209600.0;  // 14 days after a clear's last date

    // The flag state, as itemflags.json holds it ("hidden" is a list in the file).
    struct Persisted {
        TextMap prio;
        TextMap cleared;
        KeySet hidden;
        DateMap dates;         // last flag, clear, hide or renewal; shared by prio and cleared
        DateMap firstFlagged;  // start of the current priority; renewals leave it

        // Strict: a missing "prio" or "cleared", or any value of the wrong type, rejects the file.
        static std::optional<Persisted> decode(const QByteArray& bytes);
        // Compact JSON.
        QByteArray encode() const;
        bool operator==(const Persisted&) const = default;
    };

    explicit ItemFlagStore(const QString& directory, QObject* parent = nullptr);
    ~ItemFlagStore() override;

    const TextMap& prio() const { return m_state.prio; }
    const TextMap& cleared() const { return m_state.cleared; }
    const KeySet& hidden() const { return m_state.hidden; }
    const DateMap& dates() const { return m_state.dates; }
    const DateMap& firstFlagged() const { return m_state.firstFlagged; }
    const QStringList& untouched() const { return m_untouched; }
    const QStringList& reminders() const { return m_reminders; }
    QString fileURL() const { return m_file.path(); }
    QString feedbackURL() const { return m_feedbackURL; }
    std::optional<Instant> lastKnownMtime() const { return m_file.lastKnownMtime(); }

    Q_INVOKABLE bool isPrio(const QString& key) const;
    Q_INVOKABLE bool isCleared(const QString& key) const;
    Q_INVOKABLE bool isHidden(const QString& key) const;

    void togglePrio(const BriefingItem& item);
    // Flags the key with the text as given, or removes its flag (a linked todo's priority).
    void setPrio(const QString& key, const QString& text, bool on);
    void toggleCleared(const BriefingItem& item);
    // Clears the bullet when it is not cleared, and hides it.
    void hide(const BriefingItem& item);
    void unhide(const BriefingItem& item);
    void unclear(const BriefingItem& item);
    // Renews priorities whose topic one of the texts (open todos, today's events) is about.
    void refreshPrioReferences(const QStringList& texts);
    // Bullets shown but not acted on; feedback.json is rewritten only when the cleaned list changed.
    void updateUntouched(const QStringList& texts);
    // One line per todo with a reminder; feedback.json is rewritten only when the list changed.
    void updateReminders(const QStringList& lines);

    // The words that count for the topic rule: lower-cased, split at every scalar that is not a
    // letter, mark or number, pieces of 4 or more characters.
    static WordSet significantWords(const QString& text);
    // False when either set is empty; else whether the overlap covers at least 60% of the smaller.
    static bool sameTopic(const WordSet& a, const WordSet& b);
    // A bullet's markdown without "**" and backticks, trimmed of whitespace and line breaks.
    static QString cleanedText(const QString& markdown);

    // The expiry pass over a state at a time.
    static void prune(Persisted& state, Instant now);
    // The bytes of feedback.json for a state, the two handed-in lists and the time of writing.
    static QByteArray feedbackJson(const Persisted& state, const QStringList& untouched, const QStringList& reminders,
                                   Instant now);
    // The note of feedback.json, word for word.
    static const QString& feedbackNote();

signals:
    void prioChanged();
    void clearedChanged();
    void hiddenChanged();
    // After the file written by another writer was reloaded.
    void changed();

private:
    class Notifier;

    QVariantMap prioMap() const;
    QVariantMap clearedMap() const;
    QStringList hiddenList() const;

    enum class Saving { Always, WhenApplied };
    template <typename Change>
    void edit(Saving saving, Change&& change);
    void flag(const QString& key, const QString& text);
    void retireDismissals(const QString& text);
    void prune();
    bool load();
    void save();
    void reloadIfChangedExternally();
    // Builds and writes feedback.json; pruned: the state was pruned just before, at the same time.
    void writeFeedback(bool pruned = false);

    Runtime& m_runtime;
    Persisted m_state;
    QStringList m_untouched;
    QStringList m_reminders;
    StoreFile m_file;
    QString m_feedbackURL;
    Cancellable m_reloadTimer;
};

}  // namespace morvelle
