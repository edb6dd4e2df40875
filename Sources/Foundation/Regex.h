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
    // The number of the group written "(?<name>...)"; -1 when there is none of that name.
    int groupNumber(const QString& name) const;

    // One ICU matcher kept for many searches (firstMatch makes one per call). Not for use from
    // two threads at once; the Regex must outlive it.
    class Matcher {
    public:
        explicit Matcher(const Regex& regex);
        ~Matcher();
        Matcher(const Matcher&) = delete;
        Matcher& operator=(const Matcher&) = delete;

        // The text searched from now on; it must stay alive and unchanged while in use.
        void reset(const QString& text);
        // The match that starts exactly at the UTF-16 offset; look-behind sees the text before it.
        std::optional<Match> matchAt(qsizetype at);

    private:
        struct Impl;
        std::unique_ptr<Impl> m_impl;
    };

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace morvelle
