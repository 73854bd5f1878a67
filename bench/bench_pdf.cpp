// Writing a 50-page document of text and lines with the program's PDF writer.

#include "pdf/writer/TPDFContents.h"
#include "pdf/writer/TPDFMaker.h"

#include <QBuffer>
#include <QString>

#include <benchmark/benchmark.h>

namespace {

QByteArray write50Pages()
{
    TPDFMaker maker;
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    maker.BeginDoc(&buffer);
    const QString japanese = QStringLiteral("エネルギー たんぱく質 脂質 炭水化物 食塩相当量");
    for (int page = 0; page < 50; ++page) {
        if (page > 0)
            maker.NewPage();
        TPDFContents* c = maker.Canvas();
        for (int row = 0; row < 45; ++row) {
            const double y = 790 - row * 16;
            c->LineTo(42, y, 554, y);
            c->Font = fiGothic;
            c->FontSize = 11;
            c->TextOut(46, y - 12, japanese);
            c->Font = fiCentury;
            c->TextOut(400, y - 12, QStringLiteral("%1 kcal %2 g").arg(page * 45 + row).arg(row * 1.25, 0, 'f', 2));
        }
        c->TextOutRect(40, 42, 300, 20, QStringLiteral("備考:\n折り返しのある文章を矩形の中に配置します。"));
    }
    maker.EndDoc(false);
    return buffer.data();
}

void BM_Write50PageDocument(benchmark::State& state)
{
    qsizetype size = 0;
    for (auto _ : state) {
        const QByteArray file = write50Pages();
        size = file.size();
        benchmark::DoNotOptimize(size);
    }
    state.counters["file_bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_Write50PageDocument)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
