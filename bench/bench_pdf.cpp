// Writing a 50-page document of text and lines with the program's PDF writer,
// beside the anchor: the same pages' drawing operators written as plain bytes
// (no fonts, no text encoding, no objects), what any writer has to emit.

#include "bench/AnchorRatio.h"
#include "pdf/writer/TPDFContents.h"
#include "pdf/writer/TPDFMaker.h"

#include <QBuffer>
#include <QString>

#include <benchmark/benchmark.h>

namespace {

// Each of the 50 pages has 45 rows, each a horizontal rule with Gothic Japanese text and a Century
// figure, and one wrapped text in a rectangle. The document is written into a memory buffer and
// its bytes are returned after EndDoc.
QByteArray write50Pages()
{
    TPDFMaker maker;
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    maker.BeginDoc(&buffer);
    const QString japanese = QStringLiteral("エネルギー たんぱく質 脂質 炭水化物 食塩相当量");
    for (int page = 0; page < 50; ++page) {
        // NewPage is called only between pages, 49 times for 50 pages.
        if (page > 0)
            maker.NewPage();
        TPDFContents* c = maker.Canvas();
        for (int row = 0; row < 45; ++row) {
            // Rows step down by 16 from 790: row 0 sits at 790 and row 44 at 86. The text sits 12
            // below each rule.
            const double y = 790 - row * 16;
            c->LineTo(42, y, 554, y);
            c->Font = fiGothic;
            c->FontSize = 11;
            c->TextOut(46, y - 12, japanese);
            c->Font = fiCentury;
            // Page 1, row 2 gives "47 kcal 2.50 g".
            c->TextOut(400, y - 12, QStringLiteral("%1 kcal %2 g").arg(page * 45 + row).arg(row * 1.25, 0, 'f', 2));
        }
        c->TextOutRect(40, 42, 300, 20, QStringLiteral("備考:\n折り返しのある文章を矩形の中に配置します。"));
    }
    maker.EndDoc(false);
    return buffer.data();
}

// The same rules and texts as bare operator lines, with no page separation. Only the rectangle's
// first line "備考:" is written, with no wrapping.
QByteArray plain50Pages()
{
    QByteArray out;
    const QByteArray japanese = QStringLiteral("エネルギー たんぱく質 脂質 炭水化物 食塩相当量").toUtf8();
    for (int page = 0; page < 50; ++page) {
        for (int row = 0; row < 45; ++row) {
            const double y = 790 - row * 16;
            // Row 0 gives "42 790 m 554 790 l S".
            out += "42 " + QByteArray::number(y) + " m 554 " + QByteArray::number(y) + " l S\n";
            out += "BT /F1 11 Tf 46 " + QByteArray::number(y - 12) + " Td (" + japanese + ") Tj ET\n";
            out += "BT /F2 11 Tf 400 " + QByteArray::number(y - 12) + " Td ("
                   + QByteArray::number(page * 45 + row) + " kcal " + QByteArray::number(row * 1.25, 'f', 2) + " g) Tj ET\n";
        }
        out += "BT /F1 11 Tf 40 42 Td (" + QStringLiteral("備考:").toUtf8() + ") Tj ET\n";
    }
    return out;
}

void BM_PlainBytesAnchor(benchmark::State& state)
{
    for (auto _ : state) {
        const QByteArray bytes = plain50Pages();
        benchmark::DoNotOptimize(bytes.size());
    }
}
ZZ_BENCHMARK(BM_PlainBytesAnchor)->Unit(benchmark::kMillisecond);

void BM_Write50PageDocument(benchmark::State& state)
{
    qsizetype size = 0;
    for (auto _ : state) {
        const QByteArray file = write50Pages();
        size = file.size();
        benchmark::DoNotOptimize(size);
    }
    // The size of the last iteration's file; every iteration writes the same document.
    state.counters["file_bytes"] = static_cast<double>(size);
}
ZZ_BENCHMARK(BM_Write50PageDocument)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return zzbench::runWithAnchor(argc, argv, "BM_PlainBytesAnchor");
}
