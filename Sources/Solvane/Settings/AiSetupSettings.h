#pragma once

#include "Foundation/Dispatch.h"
#include "Solvane/Welcome/CopyFeedback.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

namespace morvelle {

// The AI Setup page: the morning and evening task prompts for the briefings folder of the
// moment, each with its copy button and its own "Copied ✓". The confirmations last as long as
// the settings view, so closing the window does not stop them. Main thread only.
class AiSetupSettings : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of the settings view.")
    Q_PROPERTY(QString morningPrompt READ morningPrompt NOTIFY promptsChanged)
    Q_PROPERTY(QString eveningPrompt READ eveningPrompt NOTIFY promptsChanged)
    Q_PROPERTY(morvelle::CopyFeedback* morningCopy READ morningCopy CONSTANT)
    Q_PROPERTY(morvelle::CopyFeedback* eveningCopy READ eveningCopy CONSTANT)

public:
    static inline const QString copyLabel = QStringLiteral("Copy Task Prompt");

    explicit AiSetupSettings(Runtime& runtime, QObject* parent = nullptr);

    QString morningPrompt() const { return m_morningPrompt; }
    QString eveningPrompt() const { return m_eveningPrompt; }
    CopyFeedback* morningCopy() { return &m_morningCopy; }
    CopyFeedback* eveningCopy() { return &m_eveningCopy; }

    // The page is shown: both prompts are built again for the folder in force now.
    Q_INVOKABLE void refresh();
    // The box's text becomes the clipboard's only content, and its button says "Copied ✓" for 2 s.
    Q_INVOKABLE void copyMorning();
    Q_INVOKABLE void copyEvening();

signals:
    void promptsChanged();

private:
    CopyFeedback m_morningCopy;
    CopyFeedback m_eveningCopy;
    QString m_morningPrompt;
    QString m_eveningPrompt;
};

}  // namespace morvelle
