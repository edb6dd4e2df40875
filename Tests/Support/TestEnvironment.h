#pragma once

#include <QString>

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

}  // namespace morvelle::test
