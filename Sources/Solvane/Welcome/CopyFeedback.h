#pragma once

#include "Foundation/Dispatch.h"
#include "Solvane/Motion/AnimationTransaction.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

#include <optional>

namespace morvelle {

namespace platform {
class Clipboard;
}

// A copy button's confirmation: copy() puts a text on the clipboard and shows "Copied ✓" for
// 2 s. Every press starts its own 2 s timer and none cancels another, so after several quick
// presses the first timer to end clears the confirmation. Time runs on the injected runtime's
// main queue. Main thread only.
class CopyFeedback : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the C++ state of the view that copies.")
    Q_PROPERTY(bool copied READ copied NOTIFY copiedChanged)
    // The button's label at rest; label is this, or the confirmation while it shows.
    Q_PROPERTY(QString idleLabel READ idleLabel WRITE setIdleLabel NOTIFY labelChanged)
    Q_PROPERTY(QString label READ label NOTIFY labelChanged)
    // "doc.on.doc" at rest, "checkmark" while the confirmation shows.
    Q_PROPERTY(QString symbol READ symbol NOTIFY copiedChanged)

public:
    static inline const QString confirmation = QStringLiteral("Copied \u2713");
    static inline const QString idleSymbol = QStringLiteral("doc.on.doc");
    static inline const QString copiedSymbol = QStringLiteral("checkmark");
    static constexpr double duration = 2.0;

    CopyFeedback(Runtime& runtime, platform::Clipboard& clipboard, QObject* parent = nullptr);
    ~CopyFeedback() override;

    // The confirmation comes and goes inside these animations (none: at once).
    void setAnimations(std::optional<Animation> show, std::optional<Animation> hide);

    bool copied() const { return m_copied; }
    QString idleLabel() const { return m_idleLabel; }
    void setIdleLabel(const QString& label);
    QString label() const { return m_copied ? confirmation : m_idleLabel; }
    QString symbol() const { return m_copied ? copiedSymbol : idleSymbol; }

    // The text becomes the clipboard's only content, as plain text; then the confirmation shows.
    Q_INVOKABLE void copy(const QString& text);

signals:
    void copiedChanged();
    void labelChanged();

private:
    void setCopied(bool copied, const std::optional<Animation>& animation);

    Runtime& m_runtime;
    platform::Clipboard& m_clipboard;
    std::optional<Animation> m_show;
    std::optional<Animation> m_hide;
    QString m_idleLabel;
    bool m_copied = false;
};

}  // namespace morvelle
