#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

class QUrl;

namespace morvelle {

// One stretch of shown text with one style.
struct InlineRun {
    QString text;
    bool strong = false;
    bool emphasis = false;
    bool strikethrough = false;
    bool code = false;
    // The address of an openable link (fully encoded), else empty.
    QString link;

    friend bool operator==(const InlineRun&, const InlineRun&) = default;
};

// The inline markdown of a bullet or an intro as the text it shows, in styled runs: strong and
// emphasis (* and _), code spans, strikethrough (~ and ~~), inline links and autolinks, backslash
// escapes. Block syntax (headings, list markers, quotes) and everything else stays as written,
// every space and line break included; HTML and entities are text. A link whose address is not
// openable shows its text without a link; an image shows its description. Neighbouring runs differ
// in style. Absent when the text cannot be parsed. Linear in the length of the text.
std::optional<QList<InlineRun>> parseInlineMarkdown(QStringView markdown);

// The runs' text joined: what the markdown shows, without its marks.
QString shownText(const QList<InlineRun>& runs);

// The only links a brief may open: http and https with a host, mailto with an address.
bool isOpenableLink(const QUrl& url);

}  // namespace morvelle
