/*
 * Keeps settings in a map owned by the object, so separate instances share nothing.
 */
#pragma once

#include "PlatformCore/Defaults/UserDefaults.h"

namespace morvelle::platform {

// Kept in memory only: for tests.
class InMemoryUserDefaults final : public UserDefaults {
    Q_OBJECT
public:
    using UserDefaults::UserDefaults;
    bool hasStoredValue(const QString& key) const override { return m_values.contains(key); }
    void setValue(const QString& key, const QVariant& value) override;
    void remove(const QString& key) override;
    QVariantMap stored() const { return m_values; }

protected:
    // A missing key gives an invalid QVariant; hasStoredValue() tells it from a key stored with
    // one.
    QVariant storedValue(const QString& key) const override { return m_values.value(key); }

private:
    QVariantMap m_values;
};

}  // namespace morvelle::platform
