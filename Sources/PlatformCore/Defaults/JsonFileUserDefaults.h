#pragma once

#include "PlatformCore/Defaults/UserDefaults.h"

#include <QString>
#include <QVariantMap>

namespace morvelle::platform {

// A JSON file under the XDG config folder ($XDG_CONFIG_HOME/morvelle/defaults.json), rewritten
// atomically on every change. A file that does not parse keeps the members that still read (a
// hand edit must not cost the theme, the folder or the first-run markers) and is copied once to
// defaults.json.bak before the first write replaces it.
class JsonFileUserDefaults final : public UserDefaults {
    Q_OBJECT
public:
    explicit JsonFileUserDefaults(QString path = defaultPath(), QObject* parent = nullptr);
    static QString defaultPath();

    bool hasStoredValue(const QString& key) const override { return m_values.contains(key); }
    void setValue(const QString& key, const QVariant& value) override;
    void remove(const QString& key) override;
    QString path() const { return m_path; }
    // Every value stored, as the file gives them.
    QVariantMap stored() const { return m_values; }

protected:
    QVariant storedValue(const QString& key) const override { return m_values.value(key); }

private:
    void load();
    void write();

    QString m_path;
    QVariantMap m_values;
    bool m_keepBeforeWrite = false;
};

}  // namespace morvelle::platform
