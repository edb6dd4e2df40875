#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <optional>

namespace morvelle::json {

// The top-level object of a JSON document; absent for broken JSON or another top-level type.
std::optional<QJsonObject> parseObject(const QByteArray& bytes);

// What can still be read of a damaged document whose top level is an object (a hand edit with a
// trailing comma, a stray character, a cut-off end): every member whose value parses on its own;
// a damaged list or object member keeps the elements and members that parse. Absent when the text
// does not start an object. Linear in the size of the text.
std::optional<QJsonObject> salvageObject(const QByteArray& bytes);

// Reads fields of one object strictly: any field of the wrong type marks the whole read failed,
// so a caller rejects the file instead of keeping half of it. Optional fields may be absent or null.
class StrictReader {
public:
    explicit StrictReader(const QJsonObject& object) : m_object(object) {}

    bool ok() const { return m_ok; }
    void fail() { m_ok = false; }
    const QJsonObject& object() const { return m_object; }
    bool has(const QString& key) const { return m_object.contains(key) && !m_object.value(key).isNull(); }

    QString requiredString(const QString& key);
    std::optional<QString> optionalString(const QString& key);
    double requiredNumber(const QString& key);
    std::optional<double> optionalNumber(const QString& key);
    bool requiredBool(const QString& key);
    std::optional<bool> optionalBool(const QString& key);
    QJsonArray requiredArray(const QString& key);
    std::optional<QJsonArray> optionalArray(const QString& key);
    QJsonObject requiredObject(const QString& key);
    std::optional<QJsonObject> optionalObject(const QString& key);
    // An array of strings (every element a string).
    QStringList requiredStringArray(const QString& key);
    std::optional<QStringList> optionalStringArray(const QString& key);

private:
    QJsonObject m_object;
    bool m_ok = true;
};

}  // namespace morvelle::json
