/*
 * Shows the watched folder from a kept copy and changes it by one route, setFolder(), which both
 * the chooser and the reset end in.
 */
#include "Solvane/Settings/BriefingsSettings.h"

#include "MorvelleCore/Briefs/FolderBriefingProvider.h"
#include "Platform/Desktop/UrlOpener.h"
#include "PlatformCore/Defaults/Settings.h"
#include "Solvane/ViewModel/LocalNotificationCenter.h"

#include <QDir>

namespace morvelle {

BriefingsSettings::BriefingsSettings(LocalNotificationCenter& center, QObject* parent)
    : QObject(parent), m_center(center), m_watchedFolder(FolderBriefingProvider::currentDirectory()) {}

// Both paths are cleaned first, so "/data/in" and "/data/./in/" count as the same folder.
bool BriefingsSettings::showsReset() const {
    return QDir::cleanPath(m_watchedFolder) != QDir::cleanPath(FolderBriefingProvider::defaultDirectory());
}

void BriefingsSettings::openInFileManager() {
    (void)platform::UrlOpener::shared().open(QUrl::fromLocalFile(m_watchedFolder));
}

void BriefingsSettings::confirmFolder(const QUrl& folder) {
    if (!folder.isLocalFile()) return;
    // Trailing slashes are cut, so "/data/in//" becomes "/data/in"; the size check keeps the root
    // "/" intact.
    QString path = folder.toLocalFile();
    while (path.size() > 1 && path.endsWith(u'/')) path.chop(1);
    if (!path.startsWith(u'/')) return;
    setFolder(path);
}

void BriefingsSettings::resetToDefault() {
    setFolder(std::nullopt);
}

void BriefingsSettings::setFolder(const std::optional<QString>& path) {
    if (path)
        settings::briefingsFolderPath.write(*path);
    else
        settings::briefingsFolderPath.remove();
    // Read back after the write, so the copy holds what the provider resolves, and before the
    // signal and the post, so listeners find the new folder.
    m_watchedFolder = FolderBriefingProvider::currentDirectory();
    emit watchedFolderChanged();
    m_center.post(notifications::briefingsFolderChanged);
}

}  // namespace morvelle
