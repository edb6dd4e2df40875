#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace morvelle::test {

// Keeps every warning Qt prints (QML errors and binding loops included) while it lives, so a
// view test can say it loaded cleanly. One at a time.
class WarningCollector {
public:
    WarningCollector();
    ~WarningCollector();
    WarningCollector(const WarningCollector&) = delete;
    WarningCollector& operator=(const WarningCollector&) = delete;

    const QStringList& warnings() const;
    // All of them, one a line (for a failure message).
    std::string text() const { return warnings().join(u'\n').toStdString(); }
    void clear();

private:
    QtMessageHandler m_previous;
};

}  // namespace morvelle::test
