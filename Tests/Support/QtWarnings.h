#pragma once

#include <QStringList>

#include <string>

namespace morvelle::test {

// Collects what Qt warns about while it lives (QML load errors, binding loops), instead of
// printing it. One at a time; messages that contain an ignored text are dropped.
class QtWarnings {
public:
    explicit QtWarnings(QStringList ignored = {});
    ~QtWarnings();
    QtWarnings(const QtWarnings&) = delete;
    QtWarnings& operator=(const QtWarnings&) = delete;

    const QStringList& messages() const;
    bool isEmpty() const { return messages().isEmpty(); }
    // One message a line, for a test's failure output.
    std::string text() const;
};

}  // namespace morvelle::test
