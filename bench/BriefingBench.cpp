// The brief parser against cmark, its peer: the folder load of 30 briefs, and the full dialect
// (sections, action items, every item key) of one 8 KB brief against cmark's parse of the same
// bytes. BM_BriefVersusCmark prints, in one line, both in-process times and their ratio, and beside
// them the whole-process comparison: the brief dump tool against the cmark tool (which also
// renders HTML) on the same 1 MB brief.
#include "MorvelleCore/Briefs/FolderBriefingProvider.h"
#include "PlatformCore/FileSystem/Files.h"

#include <benchmark/benchmark.h>
#include <cmark.h>

#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <vector>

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

// ---- whole processes: the dump tool against the cmark tool

// A 1 MB brief of realistic text (headings, bold headings, bullets with links and emoji, checkbox
// lines): the benchmark briefs one after the other with LF line ends and no byte-order marks,
// written once into a folder that goes at exit.
const QString& megabyteBriefPath() {
    static QTemporaryDir folder;
    static const QString path = [] {
        QStringList names;
        for (const platform::files::Entry& entry :
             platform::files::listFolder(kFolder, false).value_or(QList<platform::files::Entry>{}))
            if (entry.name.endsWith(QStringLiteral(".md"))) names.append(entry.name);
        names.sort();
        QByteArray text;
        while (!names.isEmpty() && text.size() < 1024 * 1024) {
            for (const QString& name : names) {
                QByteArray bytes = platform::files::readAll(kFolder + u'/' + name).value_or(QByteArray());
                if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
                text += bytes.replace("\r\n", "\n") + '\n';
                if (text.size() >= 1024 * 1024) break;
            }
        }
        const QString file = folder.path() + QStringLiteral("/2025-06-01.md");
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size()) return QString();
        return file;
    }();
    return path;
}

// Wall time in milliseconds of one run of the program on the file, its output thrown away; NaN
// when it could not run or failed.
double runMilliseconds(const char* program, const QString& file) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    QByteArray argument = QFile::encodeName(file);
    char* argv[] = {const_cast<char*>(program), argument.data(), nullptr};
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    pid_t pid = 0;
    int status = 0;
    const bool ran =
        posix_spawn(&pid, program, &actions, nullptr, argv, environ) == 0 && waitpid(pid, &status, 0) == pid;
    const auto end = Clock::now();
    posix_spawn_file_actions_destroy(&actions);
    if (!ran || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::numeric_limits<double>::quiet_NaN();
    return std::chrono::duration<double, std::milli>(end - start).count();
}

struct WholeProcesses {
    double dumpMs = 0;
    double cmarkMs = 0;
};

// The median of 15 alternating runs of each, so that both meet the same machine and neither is
// judged by a lucky or an unlucky run. Measured once per benchmark program; NaN when a program failed.
const WholeProcesses& wholeProcesses() {
    static const WholeProcesses result = [] {
        constexpr double nan = std::numeric_limits<double>::quiet_NaN();
        const QString& brief = megabyteBriefPath();
        if (brief.isEmpty()) return WholeProcesses{nan, nan};
        std::vector<double> dump, cmark;
        for (int round = 0; round < 15; ++round) {
            dump.push_back(runMilliseconds(MORVELLE_BRIEF_DUMP, brief));
            cmark.push_back(runMilliseconds(MORVELLE_CMARK_TOOL, brief));
            if (std::isnan(dump.back()) || std::isnan(cmark.back())) return WholeProcesses{nan, nan};
        }
        const auto median = [](std::vector<double>& v) {
            std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
            return v[v.size() / 2];
        };
        return WholeProcesses{median(dump), median(cmark)};
    }();
    return result;
}

// Both parsers on the same 8 KB brief in one run (ours_us, cmark_us, ours/cmark), and beside them
// the two programs on the 1 MB brief (dump_ms, cmark_tool_ms, dump/cmark_tool).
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
    const WholeProcesses& programs = wholeProcesses();
    state.counters["dump_ms"] = programs.dumpMs;
    state.counters["cmark_tool_ms"] = programs.cmarkMs;
    state.counters["dump/cmark_tool"] = programs.dumpMs / programs.cmarkMs;
}
BENCHMARK(BM_BriefVersusCmark)->Unit(benchmark::kMicrosecond);

}  // namespace
