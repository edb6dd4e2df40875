/*
 * Resolves settings from stored values and registered defaults, and brings values into the kinds
 * JSON can hold. The typed reads all go through value() and return nothing on a mismatch instead
 * of converting. normalised() sends a value to JSON and back, so what is held in memory has the
 * kinds a reload would give. standard() serves the installed domain, or a file-backed one.
 */
#include "PlatformCore/Defaults/UserDefaults.h"

#include "PlatformCore/Defaults/JsonFileUserDefaults.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <atomic>

namespace morvelle::platform {

namespace {
std::atomic<UserDefaults*> g_standard{nullptr};

// QVariant <-> JSON keeping kinds: lists and maps nest, numbers are doubles.
QJsonValue toJson(const QVariant& v) {
    switch (v.typeId()) {
        case QMetaType::Bool:
            return v.toBool();
        case QMetaType::QString:
            return v.toString();
        // Comes back from normalised() as a QVariantList, which is why stringListValue() accepts
        // both list types.
        case QMetaType::QStringList: {
            QJsonArray a;
            for (const QString& s : v.toStringList()) a.append(s);
            return a;
        }
        case QMetaType::QVariantList: {
            QJsonArray a;
            for (const QVariant& e : v.toList()) a.append(toJson(e));
            return a;
        }
        case QMetaType::QVariantMap: {
            QJsonObject o;
            // One local copy, so that begin() and end() belong to the same map.
            const QVariantMap m = v.toMap();
            for (auto it = m.begin(); it != m.end(); ++it) o.insert(it.key(), toJson(it.value()));
            return o;
        }
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Double:
        case QMetaType::Float:
            // Whole numbers pass through double and stay exact up to 2^53; 9007199254740993
            // becomes 9007199254740992.
            return v.toDouble();
        default:
            return QJsonValue::fromVariant(v);
    }
}

}  // namespace

QVariant UserDefaults::normalised(const QVariant& v) {
    return toJson(v).toVariant();
}

UserDefaults::~UserDefaults() = default;

// Asks whether a value is stored, not whether it is valid, so a stored null still hides the
// registered default.
QVariant UserDefaults::value(const QString& key) const {
    if (hasStoredValue(key)) return storedValue(key);
    return m_registered.value(key);
}

// Adds to what is registered: a repeated key takes the newer value, other keys stay, and no
// changed() is emitted.
void UserDefaults::registerDefaults(const QVariantMap& defaults) {
    for (auto it = defaults.begin(); it != defaults.end(); ++it) m_registered.insert(it.key(), normalised(it.value()));
}

std::optional<bool> UserDefaults::boolValue(const QString& key) const {
    const QVariant v = value(key);
    if (v.typeId() != QMetaType::Bool) return std::nullopt;
    return v.toBool();
}

std::optional<double> UserDefaults::numberValue(const QString& key) const {
    const QVariant v = value(key);
    // Whole numbers may be held as an integer type, so every number type listed here is accepted.
    // A bool is not a number.
    switch (v.typeId()) {
        case QMetaType::Double:
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
        case QMetaType::Float:
            return v.toDouble();
        default:
            return std::nullopt;
    }
}

std::optional<QString> UserDefaults::stringValue(const QString& key) const {
    const QVariant v = value(key);
    if (v.typeId() != QMetaType::QString) return std::nullopt;
    return v.toString();
}

// One element that is not a text makes the whole list absent: ["a", 1] gives nothing, while an
// empty list gives an empty list.
std::optional<QStringList> UserDefaults::stringListValue(const QString& key) const {
    const QVariant v = value(key);
    if (v.typeId() == QMetaType::QStringList) return v.toStringList();
    if (v.typeId() != QMetaType::QVariantList) return std::nullopt;
    QStringList out;
    for (const QVariant& e : v.toList()) {
        if (e.typeId() != QMetaType::QString) return std::nullopt;
        out.append(e.toString());
    }
    return out;
}

UserDefaults& UserDefaults::standard() {
    if (UserDefaults* d = g_standard.load()) return *d;
    // Built, and its file read, on the first call made with no domain installed; calling
    // setStandard() before that avoids touching the file.
    static JsonFileUserDefaults fileDefaults;
    return fileDefaults;
}

void UserDefaults::setStandard(UserDefaults* defaults) {
    g_standard.store(defaults);
}

}  // namespace morvelle::platform
