/*
 * Builds both task prompts from the current briefings folder and keeps them, so a copy takes the
 * text as refresh() last built it, even if the folder has changed since.
 */
#include "Solvane/Settings/AiSetupSettings.h"

#include "MorvelleCore/Briefs/FolderBriefingProvider.h"
#include "Platform/Desktop/Clipboard.h"
#include "Solvane/Welcome/Onboarding.h"

namespace morvelle {

AiSetupSettings::AiSetupSettings(Runtime& runtime, QObject* parent)
    : QObject(parent),
      m_morningCopy(runtime, platform::Clipboard::shared(), this),
      m_eveningCopy(runtime, platform::Clipboard::shared(), this) {
    m_morningCopy.setIdleLabel(copyLabel);
    m_eveningCopy.setIdleLabel(copyLabel);
    refresh();
}

void AiSetupSettings::refresh() {
    const QString folder = FolderBriefingProvider::currentDirectory();
    const QString morning = Onboarding::morningTaskPrompt(folder);
    const QString evening = Onboarding::eveningTaskPrompt(folder);
    // One signal serves both properties, so it is skipped only when neither text changed; both are
    // stored before it is sent.
    if (morning == m_morningPrompt && evening == m_eveningPrompt) return;
    m_morningPrompt = morning;
    m_eveningPrompt = evening;
    emit promptsChanged();
}

void AiSetupSettings::copyMorning() {
    m_morningCopy.copy(m_morningPrompt);
}

void AiSetupSettings::copyEvening() {
    m_eveningCopy.copy(m_eveningPrompt);
}

}  // namespace morvelle
