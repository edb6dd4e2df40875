/*
 * Routes Qt's messages into a heap record behind one file-wide pointer, since a Qt message handler
 * is a plain function without a context argument; the record exists before the handler is
 * installed and is freed only after the previous handler is back.
 */
#include "Support/QtWarnings.h"

#include <QtGlobal>

namespace morvelle::test {

namespace {

struct Collected {
    QStringList ignored;
    QStringList messages;
    QtMessageHandler previous = nullptr;
};
Collected* g_collected = nullptr;

void collect(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (!g_collected || type == QtDebugMsg || type == QtInfoMsg) return;
    // A case-sensitive substring match: ignoring "loop" also drops "Binding loop detected", and an
    // empty text would drop every message.
    for (const QString& ignored : g_collected->ignored)
        if (message.contains(ignored)) return;
    g_collected->messages.append(message);
}

}  // namespace

QtWarnings::QtWarnings(QStringList ignored) {
    g_collected = new Collected{std::move(ignored), {}, nullptr};
    g_collected->previous = qInstallMessageHandler(collect);
}

QtWarnings::~QtWarnings() {
    qInstallMessageHandler(g_collected->previous);
    delete g_collected;
    g_collected = nullptr;
}

const QStringList& QtWarnings::messages() const {
    return g_collected->messages;
}

std::string QtWarnings::text() const {
    return messages().join(u'\n').toStdString();
}

}  // namespace morvelle::test
