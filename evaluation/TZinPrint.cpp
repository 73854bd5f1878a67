/*
 * Configures the shared exchange report for the kidney list. It has twelve group units and seven
 * value columns, and registers two saved queries, one per basis: P_zinzou for energy and
 * P_zinzou_pro for protein. DataTypeChg picks the basis, writes its text into HeaderRight and
 * calls SwitchBasis. The constructor starts on the energy basis before calling dropReading on the
 * source. DaySubTitles then shows HeaderRight as the right-aligned third subtitle.
 */
#include "evaluation/TZinPrint.h"

#include "evaluation/ReportSource.h"

namespace {

// The first two columns both draw on protein and are told apart only by origin, animal or plant.
std::vector<ExchangeValueColumn> zinValues()
{
    using O = ExchangeValueColumn::Origin;
    return {{QStringLiteral("ap"), QStringLiteral("Pro"), QStringLiteral("動物性"), QStringLiteral("動物性ﾀﾝﾊﾟｸ"),
             QStringLiteral("Pro"), O::Animal},
            {QStringLiteral("pp"), QStringLiteral("Pro"), QStringLiteral("植物性"), QStringLiteral("植物性ﾀﾝﾊﾟｸ"),
             QStringLiteral("Pro"), O::Plant},
            {QStringLiteral("Kal"), QStringLiteral("Kal"), {}, {}, QStringLiteral("Kal")},
            {QStringLiteral("Pho"), QStringLiteral("Pho"), {}, {}, QStringLiteral("Pho")},
            {QStringLiteral("ViC"), QStringLiteral("ViC"), {}, {}, QStringLiteral("ViC")},
            {QStringLiteral("Fol"), QStringLiteral("Fol"), {}, {}, QStringLiteral("Fol")},
            {QStringLiteral("ESa"), QStringLiteral("Esa"), {}, {}, QStringLiteral("ESa")}};
}

QStringList zinUnits()
{
    // H1 to H12, one per group of the kidney exchange list.
    QStringList out;
    for (int i = 1; i <= 12; ++i)
        out << QStringLiteral("H%1").arg(i);
    return out;
}

} // namespace

TZinPrint::TZinPrint(const TCalcFlags& Flags)
    : TZinPrint(Flags, zz::calc::ReportSource::program(), zz::calc::ReportSource::loadedNutritionProperties(),
                zz::calc::loadedZinGroups())
{
}

TZinPrint::TZinPrint(const TCalcFlags& Flags, zz::calc::ReportSource source, std::vector<NutritionProperty> properties,
                     std::vector<ExchangeGroupHeading> groups)
    : TExchangePrint(Flags, std::move(source), std::move(properties), std::move(groups), zinUnits(), zinValues(),
                     {{QStringLiteral("P_zinzou"), {QStringLiteral("Ene"), 8000.0, true}},
                      {QStringLiteral("P_zinzou_pro"), {QStringLiteral("Pro"), 300.0, true}}},
                     QStringLiteral("TZinPrint"), QStringLiteral("腎臓病交換表"))
{
    // The energy basis is set up while the source can still read, so the first display needs no
    // later read.
    DataTypeChg(0);
    m_source.dropReading();
}

QString TZinPrint::BasisText(int DataType)
{
    return DataType != 0 ? QStringLiteral("1単位 ＝ ﾀﾝﾊﾟｸ質 3g") : QStringLiteral("1単位 ＝ ｴﾈﾙｷﾞｰ 80kcal");
}

void TZinPrint::DataTypeChg(int DataType)
{
    // Any nonzero type is folded into 1, so 5 selects protein just as 1 does.
    m_dataType = DataType != 0 ? 1 : 0;
    // HeaderRight is set before the days are rebuilt, so the subtitles of the rebuilt days carry
    // the new basis.
    CFlag.HeaderRight = BasisText(m_dataType);
    SwitchBasis(m_dataType);
}

QStringList TZinPrint::DaySubTitles(int day) const
{
    QString date;
    if (CFlag.DCode != 0)
        date = TCalcFlags::DateText(DayDate(day));
    // Index 2, which is HeaderRight, is the one RightAlignedSubTitle reports as right-aligned.
    return {CFlag.Title1, date, CFlag.HeaderRight};
}

double TZinPrint::FontSizeFor(TQPPageSize Size) const
{
    // This table differs from the diabetes one for A3: portrait gets 11 and landscape 10.
    switch (Size) {
    case psA4tate: return 8;
    case psA4yoko:
    case psA3yoko:
    case psB4tate: return 10;
    case psA3tate: return 11;
    case psB4yoko: return 12;
    }
    return 10;
}
