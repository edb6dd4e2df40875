#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace morvelle {

// An ICU regular expression (standard syntax; "." does not match line breaks unless asked).
class Regex {
public:
    struct Match {
        qsizetype start = 0;   // UTF-16 offset in the searched text
        qsizetype length = 0;  // UTF-16 length
        QStringList groups;    // group 0 is the whole match; an unmatched group is a null QString
        QString text() const { return groups.value(0); }
    };

    enum Flag { None = 0, CaseInsensitive = 1, DotAll = 2, Multiline = 4 };

    explicit Regex(const QString& pattern, int flags = None);
    ~Regex();
    Regex(const Regex&) = delete;
    Regex& operator=(const Regex&) = delete;

    bool isValid() const;
    std::optional<Match> firstMatch(const QString& text, qsizetype from = 0) const;
    QList<Match> allMatches(const QString& text) const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace morvelle
