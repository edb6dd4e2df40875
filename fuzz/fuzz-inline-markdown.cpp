// The inline markdown of bullets and intros, as the cards render it. Besides "no crash, no hang"
// it checks what the rich text relies on: no run is empty, neighbouring runs differ in style,
// every link is openable, and the shown text is never longer than the markdown.
//
// Input: the bytes as UTF-8 (ill-formed sequences become U+FFFD, as a brief read from disk would
// not, which only widens what is tried).
#include "Solvane/Cards/InlineMarkdown.h"

#include <QUrl>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

bool sameStyle(const morvelle::InlineRun& a, const morvelle::InlineRun& b) {
    return a.strong == b.strong && a.emphasis == b.emphasis && a.strikethrough == b.strikethrough && a.code == b.code &&
           a.link == b.link;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace morvelle;
    const QString markdown = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const std::optional<QList<InlineRun>> runs = parseInlineMarkdown(markdown);
    check(runs.has_value());
    for (qsizetype i = 0; i < runs->size(); ++i) {
        const InlineRun& run = runs->at(i);
        check(!run.text.isEmpty());
        check(!run.text.contains(QChar(0)));
        check(i == 0 || !sameStyle(runs->at(i - 1), run));
        check(run.link.isEmpty() || isOpenableLink(QUrl(run.link)));
    }
    check(shownText(*runs).size() <= markdown.size());
    return 0;
}
