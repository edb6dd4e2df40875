#include "Foundation/Json.h"

#include <QJsonDocument>
#include <QJsonParseError>

namespace morvelle::json {

std::optional<QJsonObject> parseObject(const QByteArray& bytes) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) return std::nullopt;
    return doc.object();
}

namespace {
QStringList toStrings(const QJsonArray& array, bool& ok) {
    QStringList out;
    out.reserve(array.size());
    for (const QJsonValue& v : array) {
        if (!v.isString()) {
            ok = false;
            return {};
        }
        out.append(v.toString());
    }
    return out;
}
}  // namespace

QString StrictReader::requiredString(const QString& key) {
    const QJsonValue v = m_object.value(key);
    if (!v.isString()) {
        m_ok = false;
        return {};
    }
    return v.toString();
}

std::optional<QString> StrictReader::optionalString(const QString& key) {
    const QJsonValue v = m_object.value(key);
    if (v.isUndefined() || v.isNull()) return std::nullopt;
    if (!v.isString()) {
        m_ok = false;
        return std::nullopt;
    }
    return v.toString();
}

double StrictReader::requiredNumber(const QString& key) {
    const QJsonValue v = m_object.value(key);
    if (!v.isDouble()) {
        m_ok = false;
        return 0;
    }
    return v.toDouble();
}

std::optional<double> StrictReader::optionalNumber(const QString& key) {
    const QJsonValue v = m_object.value(key);
    if (v.isUndefined() || v.isNull()) return std::nullopt;
    if (!v.isDouble()) {
        m_ok = false;
        return std::nullopt;
    }
    return v.toDouble();
}

bool StrictReader::requiredBool(const QString& key) {
    const QJsonValue v = m_object.value(key);
    if (!v.isBool()) {
        m_ok = false;
        return false;
    }
    return v.toBool();
}

std::optional<bool> StrictReader::optionalBool(const QString& key) {
    const QJsonValue v = m_object.value(key);
    if (v.isUndefined() || v.isNull()) return std::nullopt;
    if (!v.isBool()) {
        m_ok = false;
        return std::nullopt;
    }
    return v.toBool();
}

QJsonArray StrictReader::requiredArray(const QString& key) {
    const QJsonValue v = m_object.value(key);
    if (!v.isArray()) {
        m_ok = false;
        return {};
    }
    return v.toArray();
}

std::optional<QJsonArray> StrictReader::optionalArray(const QString& key) {
    const QJsonValue v = m_object.value(key);
    if (v.isUndefined() || v.isNull()) return std::nullopt;
    if (!v.isArray()) {
        m_ok = false;
        return std::nullopt;
    }
    return v.toArray();
}

QJsonObject StrictReader::requiredObject(const QString& key) {
    const QJsonValue v = m_object.value(key);
    if (!v.isObject()) {
        m_ok = false;
        return {};
    }
    return v.toObject();
}

std::optional<QJsonObject> StrictReader::optionalObject(const QString& key) {
    const QJsonValue v = m_object.value(key);
    if (v.isUndefined() || v.isNull()) return std::nullopt;
    if (!v.isObject()) {
        m_ok = false;
        return std::nullopt;
    }
    return v.toObject();
}

QStringList StrictReader::requiredStringArray(const QString& key) {
    const QJsonArray a = requiredArray(key);
    if (!m_ok) return {};
    return toStrings(a, m_ok);
}

std::optional<QStringList> StrictReader::optionalStringArray(const QString& key) {
    const std::optional<QJsonArray> a = optionalArray(key);
    if (!a) return std::nullopt;
    QStringList out = toStrings(*a, m_ok);
    if (!m_ok) return std::nullopt;
    return out;
}

}  // namespace morvelle::json
