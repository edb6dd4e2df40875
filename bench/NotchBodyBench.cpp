#include "Solvane/Panel/NotchBodyPainter.h"
#include "Solvane/Panel/NotchRootState.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

using namespace morvelle;

namespace {

// One paint of the open body at its largest common size (12 todos: 720 x 558) with the dusk
// wash, into a cleared image as the painted item does; the argument is the device pixel ratio.
void BM_PaintOpenNotchBody(benchmark::State& state) {
    const int scale = static_cast<int>(state.range(0));
    NotchBodyLook look;
    look.size = {720, 558};
    look.shape = NotchRootState::openShape;
    look.baseOpacity = 0.2;
    look.wash = *stops(NotchTheme::dusk);
    look.washOpacity = NotchRootState::washOpacity(0.55, 0.8);
    look.veil = NotchRootState::veilStops(true, NotchTheme::dusk, 0.8);
    look.rimOpacity = 1;
    QImage image(QSize((720 + 24) * scale, 558 * scale), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.scale(scale, scale);
        NotchBodyPainter::paint(painter, look, QPointF(12, 0));
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_PaintOpenNotchBody)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
