// The brief parser against cmark, its peer: the folder load of 30 briefs, and the full dialect
// (sections, action items, every item key) of one 8 KB brief against cmark's parse of the same
// bytes. BM_BriefVersusCmark prints both times and their ratio in one line.
#include "MorvelleCore/Briefs/FolderBriefingProvider.h"
#include "PlatformCore/FileSystem/Files.h"

#include <benchmark/benchmark.h>
#include <cmark.h>

#include <QString>

#include <chrono>

namespace {

using namespace morvelle;

const QString kFolder = QStringLiteral(MORVELLE_BENCH_FIXTURES "/briefs");
const QString kBrief = kFolder + QStringLiteral("/2025-05-02.md");

QByteArray briefBytes() {
    static const QByteArray bytes = platform::files::readAll(kBrief).value_or(QByteArray());
    return bytes;
}

// Everything the parser derives from one brief file's bytes: title and body, sections with their
// items (each item's key is made with it), action items.
size_t fullDialectParse(const QByteArray& bytes) {
    const std::optional<Briefing> brief = detail::parseBriefContent(QStringLiteral("2025-05-02.md"), bytes, 0);
    size_t n = 0;
    for (const BriefingSection& section : brief->sections())
        for (const BriefingItem& item : section.items) n += static_cast<size_t>(item.id.size());
    return n + static_cast<size_t>(brief->actionItems().size());
}

void cmarkParse(const QByteArray& bytes) {
    cmark_node* doc = cmark_parse_document(bytes.constData(), static_cast<size_t>(bytes.size()), CMARK_OPT_DEFAULT);
    benchmark::DoNotOptimize(doc);
    cmark_node_free(doc);
}

// The same reading of the folder as loadBriefings, with cmark parsing each brief.
size_t cmarkLoadFolder(const QString& folder) {
    size_t n = 0;
    for (const platform::files::Entry& entry :
         platform::files::listFolder(folder, true).value_or(QList<platform::files::Entry>{})) {
        if (!entry.name.endsWith(QStringLiteral(".md"), Qt::CaseInsensitive)) continue;
        const std::optional<QByteArray> bytes = platform::files::readAll(folder + u'/' + entry.name);
        if (!bytes) continue;
        cmarkParse(*bytes);
        ++n;
    }
    return n;
}

void BM_LoadBriefings30(benchmark::State& state) {
    for (auto _ : state) {
        const QList<Briefing> briefs = FolderBriefingProvider::loadBriefings(kFolder);
        benchmark::DoNotOptimize(briefs.size());
    }
}
BENCHMARK(BM_LoadBriefings30)->Unit(benchmark::kMicrosecond);

void BM_LoadBriefings30_FullDialect(benchmark::State& state) {
    for (auto _ : state) {
        size_t n = 0;
        for (const Briefing& brief : FolderBriefingProvider::loadBriefings(kFolder)) {
            for (const BriefingSection& section : brief.sections())
                for (const BriefingItem& item : section.items) n += static_cast<size_t>(item.id.size());
            n += static_cast<size_t>(brief.actionItems().size());
        }
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_LoadBriefings30_FullDialect)->Unit(benchmark::kMicrosecond);

void BM_Cmark_LoadFolder30(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(cmarkLoadFolder(kFolder));
}
BENCHMARK(BM_Cmark_LoadFolder30)->Unit(benchmark::kMicrosecond);

void BM_Brief8K_SectionsActionItemsKeys(benchmark::State& state) {
    const Briefing brief = *detail::parseBriefContent(QStringLiteral("2025-05-02.md"), briefBytes(), 0);
    for (auto _ : state) {
        size_t n = 0;
        for (const BriefingSection& section : brief.sections())
            for (const BriefingItem& item : section.items)
                n += static_cast<size_t>(BriefingItem::key(item.markdown).size());
        n += static_cast<size_t>(brief.actionItems().size());
        benchmark::DoNotOptimize(n);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * briefBytes().size());
}
BENCHMARK(BM_Brief8K_SectionsActionItemsKeys)->Unit(benchmark::kMicrosecond);

void BM_Brief8K_FullDialectFromBytes(benchmark::State& state) {
    const QByteArray bytes = briefBytes();
    for (auto _ : state) benchmark::DoNotOptimize(fullDialectParse(bytes));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes.size());
}
BENCHMARK(BM_Brief8K_FullDialectFromBytes)->Unit(benchmark::kMicrosecond);

void BM_Cmark_Brief8K(benchmark::State& state) {
    const QByteArray bytes = briefBytes();
    for (auto _ : state) cmarkParse(bytes);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes.size());
}
BENCHMARK(BM_Cmark_Brief8K)->Unit(benchmark::kMicrosecond);

// Both parsers on the same 8 KB brief in one run: ours_us, cmark_us and ours/cmark.
void BM_BriefVersusCmark(benchmark::State& state) {
    const QByteArray bytes = briefBytes();
    using Clock = std::chrono::steady_clock;
    Clock::duration ours{}, peer{};
    int64_t rounds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(fullDialectParse(bytes));
        const auto t1 = Clock::now();
        cmarkParse(bytes);
        peer += Clock::now() - t1;
        ours += t1 - t0;
        ++rounds;
    }
    const double oursUs = std::chrono::duration<double, std::micro>(ours).count() / static_cast<double>(rounds);
    const double cmarkUs = std::chrono::duration<double, std::micro>(peer).count() / static_cast<double>(rounds);
    state.counters["ours_us"] = oursUs;
    state.counters["cmark_us"] = cmarkUs;
    state.counters["ours/cmark"] = oursUs / cmarkUs;
}
BENCHMARK(BM_BriefVersusCmark)->Unit(benchmark::kMicrosecond);

}  // namespace
