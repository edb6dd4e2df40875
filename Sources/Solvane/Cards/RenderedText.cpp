/*
 * Turns inline markdown into a small HTML fragment for rich text display. The parser yields runs
 * of text with a link and style flags; rendered() wraps them in tags and sends their text and
 * links through appendEscaped(), so the tags in the result come from this code alone. When parsing
 * fails, the source text is shown escaped instead. RenderedText offers this to QML, along with the
 * unmarked text and the opening of links.
 */
#include "Solvane/Cards/RenderedText.h"

#include "Foundation/Text.h"
#include "Platform/Desktop/UrlOpener.h"
#include "Solvane/Cards/InlineMarkdown.h"

#include <QUrl>

namespace morvelle {

namespace {

// pre-wrap keeps every space; breaks become <br />, so the text stays one paragraph.
constexpr QStringView kOpen = u"<span style=\"white-space: pre-wrap\">";
constexpr QStringView kClose = u"</span>";
constexpr QStringView kBreak = u"<br />";

// Copies unchanged stretches in one piece, with from marking where the pending one begins. For "a
// & b" it appends "a ", the entity, then " b".
void appendEscaped(QString& html, QStringView text) {
    qsizetype from = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        QStringView replacement;
        switch (c) {
            case u'&':
                replacement = u"&amp;";
                break;
            case u'<':
                replacement = u"&lt;";
                break;
            case u'>':
                replacement = u"&gt;";
                break;
            case u'"':
                replacement = u"&quot;";
                break;
            default:
                if (text::isLineBreak(c)) replacement = kBreak;
                break;
        }
        if (replacement.isNull()) continue;
        html += text.sliced(from, i - from);
        html += replacement;
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;  // CR LF is one break
        from = i + 1;
    }
    html += text.sliced(from);
}

}  // namespace

QString rendered(const QString& markdown, const QColor& linkColor, bool struckThrough) {
    const std::optional<QList<InlineRun>> runs = parseInlineMarkdown(markdown);
    if (!runs) return renderedPlain(markdown);

    // Links are told by their colour alone; a text-decoration replaces the Text's own strike.
    QString linkStyle =
        struckThrough ? QStringLiteral("text-decoration: none line-through") : QStringLiteral("text-decoration: none");
    if (linkColor.isValid())
        linkStyle +=
            QStringLiteral("; color: ") + linkColor.name(linkColor.alpha() == 255 ? QColor::HexRgb : QColor::HexArgb);

    QString html;
    // The 48 covers the 43 characters of the outer span tags; the total only sizes the buffer,
    // which still grows when needed.
    html.reserve(markdown.size() + 48 + runs->size() * 24);
    html += kOpen;
    // Null until the first run, then the link of the previous run. It points into runs, which is
    // const and outlives the loop.
    const QString* link = nullptr;
    for (const InlineRun& run : *runs) {
        // Neighbouring runs with the same link share one anchor, so a link whose text is partly
        // bold opens and closes once.
        if (!link || *link != run.link) {
            if (link && !link->isEmpty()) html += u"</a>";
            if (!run.link.isEmpty()) {
                html += u"<a href=\"";
                appendEscaped(html, run.link);
                html += u"\" style=\"";
                html += linkStyle;
                html += u"\">";
            }
            link = &run.link;
        }
        if (run.strong) html += u"<b>";
        if (run.emphasis) html += u"<i>";
        if (run.strikethrough) html += u"<s>";
        if (run.code) html += u"<code>";
        appendEscaped(html, run.text);
        // Closed in the reverse order of opening, so the tags nest.
        if (run.code) html += u"</code>";
        if (run.strikethrough) html += u"</s>";
        if (run.emphasis) html += u"</i>";
        if (run.strong) html += u"</b>";
    }
    if (link && !link->isEmpty()) html += u"</a>";
    html += kClose;
    return html;
}

QString renderedPlain(const QString& text) {
    QString html;
    html.reserve(text.size() + 48);
    html += kOpen;
    appendEscaped(html, text);
    html += kClose;
    return html;
}

QString RenderedText::rendered(const QString& markdown, const QColor& linkColor, bool struckThrough) const {
    // The namespace is needed: the member hides the free function, and a bare call would call
    // itself.
    return morvelle::rendered(markdown, linkColor, struckThrough);
}

QString RenderedText::plainText(const QString& markdown) const {
    const std::optional<QList<InlineRun>> runs = parseInlineMarkdown(markdown);
    return runs ? shownText(*runs) : markdown;
}

bool RenderedText::openLink(const QString& link) const {
    const QUrl url(link, QUrl::TolerantMode);
    if (!isOpenableLink(url)) return false;
    return platform::UrlOpener::shared().open(url);
}

}  // namespace morvelle
