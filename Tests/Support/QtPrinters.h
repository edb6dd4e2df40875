#pragma once

#include <QString>

#include <ostream>

// Readable test failures: QString as its UTF-8 text instead of a list of 2-byte objects.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
