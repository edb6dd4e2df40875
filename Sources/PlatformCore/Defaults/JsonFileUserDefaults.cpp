#include "PlatformCore/Defaults/JsonFileUserDefaults.h"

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
    const QJsonDocument doc = QJsonDocument::fromJson(*bytes);
    if (!doc.isObject()) return;
    m_values = doc.object().toVariantMap();
}

void JsonFileUserDefaults::write() const {
    const QJsonObject o = QJsonObject::fromVariantMap(m_values);
    files::writeAtomically(m_path, QJsonDocument(o).toJson(QJsonDocument::Indented));
}

void JsonFileUserDefaults::setValue(const QString& key, const QVariant& value) {
    m_values.insert(key, normalised(value));
    write();
    emit changed(key);
}

void JsonFileUserDefaults::remove(const QString& key) {
    if (!m_values.remove(key)) return;
    write();
    emit changed(key);
}

}  // namespace morvelle::platform
