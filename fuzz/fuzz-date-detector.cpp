// Todo texts as a row hands them to the date detector on every draw: any text, in a locale with
// day-first dates and one with month-first dates and a 12-hour clock. Besides "no crash, no
// hang" it checks what the row relies on: a found phrase lies inside the text, and a span never
// ends before it starts.
#include "Foundation/DateDetector.h"
#include "Foundation/Dates.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace morvelle;
    static const DateDetector german(QStringLiteral("de_DE"), QStringLiteral("Europe/Berlin"));
    static const DateDetector american(QStringLiteral("en_US"), QStringLiteral("America/New_York"));
    static const Instant now = *dates::instantFromLocal(2026, 3, 29, 1, 30, 0, QStringLiteral("Europe/Berlin"));
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    for (const DateDetector* detector : {&german, &american}) {
        const std::optional<DetectedDate> found = detector->firstMatch(text, now);
        if (!found) continue;
        check(found->start >= 0 && found->length > 0 && found->start + found->length <= text.size());
        check(found->duration >= 0);
    }
    return 0;
}
