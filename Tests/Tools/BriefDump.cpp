// morvelle-brief-dump FILE: parses one brief file as the briefings folder does and prints it as
// one JSON object (sections, items with their keys and todo texts, action items), or null when
// the file gives no brief.
#include "Foundation/JsonWriter.h"
#include "MorvelleCore/Briefs/FolderBriefingProvider.h"

#include <QFile>

#include <cstdio>
#include <cstdlib>

#include <malloc.h>

namespace {

using namespace morvelle;
using namespace Qt::Literals::StringLiterals;

// Sends what the writer holds once it is a good piece, so a long brief never builds its whole JSON.
void flush(json::Writer& w, qsizetype atLeast) {
    const QByteArrayView text = w.written();
    if (text.size() < atLeast) return;
    std::fwrite(text.data(), 1, static_cast<size_t>(text.size()), stdout);
    w.discardWritten();
}

void dump(json::Writer& w, const Briefing& brief, const QList<BriefingSection>& sections) {
    constexpr qsizetype kPiece = 64 * 1024;
    w.beginObject();
    w.key("id"_L1).string(brief.id);
    w.key("date"_L1).number(brief.date);
    w.key("title"_L1).string(brief.title);
    w.key("dateLabel"_L1).string(brief.dateLabel());
    w.key("sections"_L1).beginArray();
    for (const BriefingSection& section : sections) {
        w.beginObject();
        w.key("id"_L1).number(section.id);
        w.key("title"_L1).string(section.title);
        w.key("intro"_L1).string(section.intro);
        w.key("items"_L1).beginArray();
        for (const BriefingItem& item : section.items) {
            w.beginObject();
            w.key("id"_L1).string(item.id);
            w.key("markdown"_L1).string(item.markdown);
            w.key("suggestedTodoText"_L1).string(item.suggestedTodoText());
            w.endObject();
            flush(w, kPiece);
        }
        w.endArray();
        w.endObject();
    }
    w.endArray();
    w.key("actionItems"_L1).beginArray();
    for (const BriefingActionItem& action : brief.actionItems()) {
        w.beginObject();
        w.key("text"_L1).string(action.text);
        w.key("tag"_L1);
        if (action.tag)
            w.string(*action.tag);
        else
            w.null();
        w.key("done"_L1).boolean(action.done);
        w.endObject();
        flush(w, kPiece);
    }
    w.endArray();
    w.endObject();
}

}  // namespace

int main(int argc, char** argv) {
    // No application object: nothing here needs an event loop, and making one is a good part of
    // the start of a short run.
    if (argc != 2) {
        std::fprintf(stderr, "usage: morvelle-brief-dump FILE\n");
        return 2;
    }
    // A brief is read into memory whole and held to the end: the heap may grow in large steps and
    // never give memory back, instead of asking the kernel for every few pages.
    mallopt(M_TOP_PAD, 64 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
    mallopt(M_MMAP_THRESHOLD, 256 * 1024 * 1024);
    const std::optional<Briefing> brief = detail::parseBriefFile(QFile::decodeName(argv[1]));
    json::Writer w(json::Writer::Style::Pretty);
    // Made here, so that the end below finds it still alive.
    const QList<BriefingSection> sections = brief ? brief->sections() : QList<BriefingSection>();
    if (brief)
        dump(w, *brief, sections);
    else
        w.null();
    flush(w, 0);
    std::fputc('\n', stdout);
    // The process ends here without taking the brief apart piece by piece: the system takes back
    // its memory at once.
    std::fflush(stdout);
    std::_Exit(std::ferror(stdout) ? 1 : 0);
}
