// rendered() of a typical bullet and intro (cmark's HTML of the same bullet as the peer figure),
// and of texts up to a megabyte in ordinary and hostile shapes, whose times must grow linearly
// (the complexity line of each family reads N).
#include "Solvane/Cards/RenderedText.h"

#include <benchmark/benchmark.h>
#include <cmark.h>

#include <QString>

#include <cstdlib>

namespace {

using namespace morvelle;

const QString kBullet = QStringLiteral(
    "**Ship** the `v2.3` build to _staging_ before the 14:00 review — see [notes](https://docs.example.org/n/42) 🎉");
// The two spaces before the last line break are part of the sample: in Markdown they make a hard
// break, so trimming them changes what is measured.
const QString kIntro = QStringLiteral(
    "Good morning! Three things matter today:\n"
    "the **budget review** at 10:00, the `release-2.3` branch freeze, and _Ann's_ offsite plan.\n\n"
    "Yesterday you closed ~~four~~ five tickets; the [board](https://tracker.example.org/b/7) is green.  \n"
    "# Not a heading, just a hash");

void BM_RenderedTypicalBullet(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(rendered(kBullet));
}
BENCHMARK(BM_RenderedTypicalBullet);

void BM_RenderedTypicalIntro(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(rendered(kIntro));
}
BENCHMARK(BM_RenderedTypicalIntro);

// The UTF-8 conversion stays outside the timing, while the returned buffer is freed inside it,
// because cmark allocates a new one on each call and leaves it to the caller.
void BM_CmarkHtmlTypicalBullet(benchmark::State& state) {
    const QByteArray bytes = kBullet.toUtf8();
    for (auto _ : state) {
        char* html = cmark_markdown_to_html(bytes.constData(), static_cast<size_t>(bytes.size()), CMARK_OPT_DEFAULT);
        benchmark::DoNotOptimize(html);
        std::free(html);
    }
}
BENCHMARK(BM_CmarkHtmlTypicalBullet);

enum class Shape { typical, stars, nestedEmphasis, linkStarts, backtickRuns, angleBrackets, brackets };

// Lengths count UTF-16 units. The filled shapes add whole units until size is reached, so they may
// end slightly past it; stars hits it exactly.
QString text(Shape shape, qsizetype size) {
    QString s;
    s.reserve(size + 64);
    const auto fill = [&](const QString& unit) {
        while (s.size() < size) s += unit;
    };
    switch (shape) {
        case Shape::typical:
            fill(kBullet + u'\n');
            break;
        case Shape::stars:
            s = QString(size, u'*');
            break;
        // Openers fill the first half and closers the rest, in equal numbers: for 16384, 2731 of
        // each, 16386 units in all.
        case Shape::nestedEmphasis:
            while (s.size() < size / 2) s += QStringLiteral("*a ");
            fill(QStringLiteral(" a*"));
            break;
        // No parenthesis ever closes, so each link start stays unfinished.
        case Shape::linkStarts:
            fill(QStringLiteral("[a](b"));
            break;
        case Shape::backtickRuns:
            // Each run is one backtick longer than the last, so none finds a closing run of its
            // own length. A size of 16384 takes 180 runs.
            for (int k = 1; s.size() < size; ++k) s += QString(k, u'`') + u'x';
            break;
        case Shape::angleBrackets:
            fill(QStringLiteral("<img src=file:///x <a@b <ab:c "));
            break;
        // Each unit opens three brackets and closes two, so unmatched ones pile up.
        case Shape::brackets:
            fill(QStringLiteral("[[[]]"));
            break;
    }
    return s;
}

void BM_RenderedLarge(benchmark::State& state, Shape shape) {
    const QString markdown = text(shape, state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(rendered(markdown));
    state.SetComplexityN(state.range(0));
    // Two bytes for each UTF-16 unit of the requested size.
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0) * 2);
}
// The sizes are 16384, 65536, 262144 and 1048576. The argument serves as both case name and
// enumerator, so a new shape also needs its case in text(), or it would measure an empty string.
#define MORVELLE_LARGE(shape)                                \
    BENCHMARK_CAPTURE(BM_RenderedLarge, shape, Shape::shape) \
        ->RangeMultiplier(4)                                 \
        ->Range(1 << 14, 1 << 20)                            \
        ->Unit(benchmark::kMillisecond)                      \
        ->Complexity(benchmark::oN)
MORVELLE_LARGE(typical);
MORVELLE_LARGE(stars);
MORVELLE_LARGE(nestedEmphasis);
MORVELLE_LARGE(linkStarts);
MORVELLE_LARGE(backtickRuns);
MORVELLE_LARGE(angleBrackets);
MORVELLE_LARGE(brackets);

}  // namespace
