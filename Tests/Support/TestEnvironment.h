#pragma once

#include <QList>
#include <QPointF>
#include <QString>

#include <functional>

#include <string>
#include <string_view>

namespace morvelle::test {

// Points HOME and the XDG base folders at a new temporary folder for the whole test program.
void isolateUserFolders();

// The temporary home made by isolateUserFolders().
QString testHome();

// A fresh empty folder below the test home, unique per call.
QString makeTempFolder(const QString& hint = QStringLiteral("t"));

// Writes bytes to a file, creating parent folders.
void writeFile(const QString& path, const QByteArray& bytes);

QByteArray readFile(const QString& path);

// Runs the main thread's event loop until done() holds; false when timeoutMs passed first.
// For tests that talk to real services (a session bus, a local server, a child process).
bool waitUntil(const std::function<bool()>& done, int timeoutMs = 3000);

// Runs the main thread's event loop for about ms milliseconds (a window's drawing, real timers).
void spin(int ms);

// Runs the event loop until positions() gives the same list twice 50 ms apart, or timeoutMs
// passed: for animations on Qt's own clock (a list view's transitions), which a sanitizer build
// or a busy machine slows down.
void waitUntilStill(const std::function<QList<QPointF>()>& positions, int timeoutMs = 3000);

// Sets a file's modification time (whole seconds since the Unix epoch): file-system clocks are too
// coarse for tests that need one write to be strictly later than another.
void setModificationTime(const QString& path, double unixSeconds);

// A GoogleTest parameter name made from a case's description ("a b-c" -> "a_b_c").
std::string caseName(std::string_view description);

}  // namespace morvelle::test
