#pragma once

#include "PlatformCore/Defaults/UserDefaults.h"

#include <QString>
#include <QVariantMap>

namespace morvelle::platform {

// A JSON file under the XDG config folder ($XDG_CONFIG_HOME/morvelle/defaults.json), rewritten
// atomically on every change. A broken file reads as empty and is replaced on the next write.
class JsonFileUserDefaults final : public UserDefaults {
    Q_OBJECT
public:
    explicit JsonFileUserDefaults(QString path = defaultPath(), QObject* parent = nullptr);
    static QString defaultPath();

    bool hasStoredValue(const QString& key) const override { return m_values.contains(key); }
    void setValue(const QString& key, const QVariant& value) override;
    void remove(const QString& key) override;
    QString path() const { return m_path; }

protected:
    QVariant storedValue(const QString& key) const override { return m_values.value(key); }

private:
    void load();
    void write() const;

    QString m_path;
    QVariantMap m_values;
};

}  // namespace morvelle::platform
