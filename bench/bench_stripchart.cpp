// Cost of one strip-chart sample (erase box, grid, sample line, time mark) drawn
// into the chart's image, for the window's opening size and for a large window
// at a pixel ratio of 2. The cost stays the same however long the chart has
// been running: the first and the last samples are timed apart. Prints medians.

#include "displays/StripChartGeometry.h"
#include "displays/StripChartImage.h"

#include <QGuiApplication>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

using namespace quorvane;

namespace {

struct Timing {
    double firstMedian = 0;
    double lastMedian = 0;
    double max = 0;
};

double median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

Timing run(const QSize &area, qreal ratio, int samples, bool bar)
{
    const PlotBox box = plotBox(area);
    StripChartImage chart;
    chart.layout(area, ratio, box, {}, {QColor(Qt::white), QColor(Qt::black), QFont()});
    ChartCursor cursor;
    std::vector<double> times;
    times.reserve(std::size_t(samples));
    for (int i = 0; i < samples; ++i) {
        const QString value = QString::number(22.5 + 20 * std::sin(i / 15.0), 'f', 2);
        const auto start = std::chrono::steady_clock::now();
        const SampleDrawing d = sampleDrawing(box, cursor, value, 0, 45, bar, false);
        chart.drawSample(d, QColor(192, 192, 192), QStringLiteral("09:05:07"));
        cursor = d.next;
        const auto end = std::chrono::steady_clock::now();
        times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    const std::size_t part = times.size() / 10;
    Timing t;
    t.firstMedian = median({times.begin(), times.begin() + std::ptrdiff_t(part)});
    t.lastMedian = median({times.end() - std::ptrdiff_t(part), times.end()});
    t.max = *std::max_element(times.begin(), times.end());
    return t;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);

    constexpr int Samples = 20000;
    bool ok = true;
    struct Case {
        const char *name;
        QSize area;
        qreal ratio;
        bool bar;
    };
    for (const Case &c :
         {Case{"opening size, DOT", {342, 138}, 1, false}, Case{"opening size, BAR", {342, 138}, 1, true},
          Case{"1900 x 1000 at ratio 2, BAR", {1900, 1000}, 2, true}}) {
        const Timing t = run(c.area, c.ratio, Samples, c.bar);
        std::printf("%-30s first tenth median %.4f ms   last tenth median %.4f ms   max %.3f ms\n", c.name,
                    t.firstMedian, t.lastMedian, t.max);
        // A sample tick comes once a second at the most; a millisecond is plenty.
        ok = ok && t.lastMedian < 1.0;
    }
    std::printf("(goal: median under 1 ms per sample, the same at the start and after %d samples)\n",
                Samples);
    return ok ? 0 : 2;
}
