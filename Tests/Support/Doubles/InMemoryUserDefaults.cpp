/*
 * Stores normalised values and signals each write, even an unchanged one; a removal signals only
 * when the key existed.
 */
#include "Support/Doubles/InMemoryUserDefaults.h"

namespace morvelle::platform {

void InMemoryUserDefaults::setValue(const QString& key, const QVariant& value) {
    m_values.insert(key, normalised(value));
    emit changed(key);
}

void InMemoryUserDefaults::remove(const QString& key) {
    if (m_values.remove(key)) emit changed(key);
}

}  // namespace morvelle::platform
