/*
 * Gathers Qt's messages above debug and info level in one file-wide list, which the handler, a
 * plain function, can reach without an object.
 */
#include "Support/WarningCollector.h"

namespace morvelle::test {

namespace {
QStringList g_warnings;

void collect(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type != QtDebugMsg && type != QtInfoMsg) g_warnings.append(message);
}
}  // namespace

WarningCollector::WarningCollector() {
    // The list outlives each collector, so an earlier one's messages are dropped here.
    g_warnings.clear();
    m_previous = qInstallMessageHandler(collect);
}

WarningCollector::~WarningCollector() {
    qInstallMessageHandler(m_previous);
}

const QStringList& WarningCollector::warnings() const {
    return g_warnings;
}

void WarningCollector::clear() {
    g_warnings.clear();
}

}  // namespace morvelle::test
