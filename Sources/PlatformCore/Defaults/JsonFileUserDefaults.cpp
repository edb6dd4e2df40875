/*
 * Holds the settings in memory and rewrites the whole JSON file on each change. The constructor
 * loads the file once; after that setValue() and remove() update the map, write it, and only then
 * emit changed(), so a listener that reads back sees the new state.
 */
#include "PlatformCore/Defaults/JsonFileUserDefaults.h"

#include "Foundation/Json.h"
#include "PlatformCore/FileSystem/Files.h"
#include "PlatformCore/FileSystem/XdgPaths.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace morvelle::platform {

JsonFileUserDefaults::JsonFileUserDefaults(QString path, QObject* parent)
    : UserDefaults(parent), m_path(std::move(path)) {
    load();
}

QString JsonFileUserDefaults::defaultPath() {
    return xdg::configHome() + QStringLiteral("/morvelle/defaults.json");
}

void JsonFileUserDefaults::load() {
    const std::optional<QByteArray> bytes = files::readAll(m_path);
    if (!bytes) return;
    if (const auto object = json::parseObject(*bytes)) {
        m_values = object->toVariantMap();
        return;
    }
    // Reached only when the file was read but did not parse; a missing file returned earlier and
    // needs no backup.
    m_keepBeforeWrite = true;
    if (const auto kept = json::salvageObject(*bytes)) m_values = kept->toVariantMap();
}

void JsonFileUserDefaults::write() {
    // The copy must come before the write below, which replaces the damaged file.
    if (m_keepBeforeWrite) {
        m_keepBeforeWrite = false;
        files::keepBackup(m_path);
    }
    const QJsonObject o = QJsonObject::fromVariantMap(m_values);
    files::writeAtomically(m_path, QJsonDocument(o).toJson(QJsonDocument::Indented));
}

void JsonFileUserDefaults::setValue(const QString& key, const QVariant& value) {
    m_values.insert(key, normalised(value));
    write();
    emit changed(key);
}

void JsonFileUserDefaults::remove(const QString& key) {
    // Removing an absent key neither writes nor signals.
    if (!m_values.remove(key)) return;
    write();
    emit changed(key);
}

}  // namespace morvelle::platform
