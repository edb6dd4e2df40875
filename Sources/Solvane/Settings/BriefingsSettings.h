#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QUrl>

#include <optional>

namespace morvelle {

class LocalNotificationCenter;

// The Briefings page: the watched folder, shown as a path, opened in the file manager, changed
// through the folder chooser or reset to the default. Every confirmed change is announced with
// "briefingsFolderChanged", on which the view model restarts its provider. Main thread only.
class BriefingsSettings : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of the settings view.")
    // A local path, without a trailing slash.
    Q_PROPERTY(QString watchedFolder READ watchedFolder NOTIFY watchedFolderChanged)
    // The same as a file URL, where the folder chooser starts.
    Q_PROPERTY(QUrl watchedFolderUrl READ watchedFolderUrl NOTIFY watchedFolderChanged)
    // "Reset to Default" shows only while another folder than the default is watched.
    Q_PROPERTY(bool showsReset READ showsReset NOTIFY watchedFolderChanged)

public:
    // The folder is read once, here; later it changes only through setFolder.
    explicit BriefingsSettings(LocalNotificationCenter& center, QObject* parent = nullptr);

    QString watchedFolder() const { return m_watchedFolder; }
    QUrl watchedFolderUrl() const { return QUrl::fromLocalFile(m_watchedFolder); }
    bool showsReset() const;

    // "Open in Finder": the folder in the desktop's file manager; the outcome is ignored.
    Q_INVOKABLE void openInFileManager();
    // The folder chooser was confirmed with this folder. Only a local file URL counts; its path is
    // stored as the file system spells it (never the URL text). Anything else changes nothing.
    Q_INVOKABLE void confirmFolder(const QUrl& folder);
    // "Reset to Default": the key is removed, so the default is resolved again at every read.
    Q_INVOKABLE void resetToDefault();
    // Stores the path (none: removes the key), reads the folder afresh and posts the change.
    void setFolder(const std::optional<QString>& path);

signals:
    void watchedFolderChanged();

private:
    LocalNotificationCenter& m_center;
    QString m_watchedFolder;
};

}  // namespace morvelle
