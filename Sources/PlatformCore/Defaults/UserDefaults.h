#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <optional>

namespace morvelle::platform {

// The standard user-defaults domain. Values keep their types exactly: a stored Bool false is not
// the text "false", and an empty list stays an empty list. Kinds: bool, double (and qint64),
// QString, QVariantList (QStringList is stored as a list of texts), QVariantMap.
// Registered defaults answer for keys that were never set; they are not stored.
class UserDefaults : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~UserDefaults() override;

    // The stored value, else the registered default, else an invalid QVariant.
    QVariant value(const QString& key) const;
    // Whether a value was stored (registered defaults do not count).
    virtual bool hasStoredValue(const QString& key) const = 0;
    // Stores and writes through at once.
    virtual void setValue(const QString& key, const QVariant& value) = 0;
    virtual void remove(const QString& key) = 0;
    void registerDefaults(const QVariantMap& defaults);

    // Typed reads: absent unless the value has that exact kind.
    std::optional<bool> boolValue(const QString& key) const;
    std::optional<double> numberValue(const QString& key) const;
    std::optional<QString> stringValue(const QString& key) const;
    // A list whose every element is a text.
    std::optional<QStringList> stringListValue(const QString& key) const;

    static UserDefaults& standard();
    // Replaces the standard domain (tests, and main choosing the backend); nullptr restores it.
    static void setStandard(UserDefaults* defaults);

signals:
    void changed(const QString& key);

protected:
    virtual QVariant storedValue(const QString& key) const = 0;
    // What callers store, in the kinds the file keeps, so memory and file agree.
    static QVariant normalised(const QVariant& v);

private:
    QVariantMap m_registered;
};

}  // namespace morvelle::platform
