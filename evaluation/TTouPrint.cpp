/*
 * Configures the shared exchange report for the diabetes list. It passes the nine group units, two
 * value columns, the saved query P_Tounyou and the title to TExchangePrint. Construction reads the
 * lines at once and then calls dropReading on the source. Subtitles and font sizes are adapted per
 * day and page size.
 */
#include "evaluation/TTouPrint.h"

#include "evaluation/ReportSource.h"

namespace {

std::vector<ExchangeValueColumn> touValues()
{
    return {{QStringLiteral("ene"), QStringLiteral("Ene"), {}, {}, QStringLiteral("Ene")},
            {QStringLiteral("Esa"), QStringLiteral("Esa"), {}, {}, QStringLiteral("ESa")}};
}

// The nine unit fields, one per group of the diabetes exchange list.
const QStringList kTouUnits{QStringLiteral("H1"), QStringLiteral("H2"), QStringLiteral("H3"),
                            QStringLiteral("H4"), QStringLiteral("H5"), QStringLiteral("H6"),
                            QStringLiteral("F1"), QStringLiteral("F2"), QStringLiteral("F4")};

} // namespace

TTouPrint::TTouPrint(const TCalcFlags& Flags)
    : TTouPrint(Flags, zz::calc::ReportSource::program(), zz::calc::ReportSource::loadedNutritionProperties(),
                zz::calc::loadedTouGroups())
{
}

TTouPrint::TTouPrint(const TCalcFlags& Flags, zz::calc::ReportSource source, std::vector<NutritionProperty> properties,
                     std::vector<ExchangeGroupHeading> groups)
    : TExchangePrint(Flags, std::move(source), std::move(properties), std::move(groups), kTouUnits, touValues(),
                     {{QStringLiteral("P_Tounyou"), {QStringLiteral("Ene"), 8000.0, false}}}, QStringLiteral("TTouPrint"), QStringLiteral("糖尿病交換表"))
{
    // The data is read while the reading connection is still held; dropReading follows only after
    // the read.
    GetData();
    m_source.dropReading();
}

void TTouPrint::GetData()
{
    // Basis 0 is the only one: the constructor registers a single query.
    ReadData(0);
}

QStringList TTouPrint::DaySubTitles(int day) const
{
    QString date;
    // Without a diary (DCode 0), the second subtitle stays empty instead of showing a date.
    if (CFlag.DCode != 0)
        date = TCalcFlags::DateText(DayDate(day));
    return {CFlag.Title1, date};
}

double TTouPrint::FontSizeFor(TQPPageSize Size) const
{
    // Larger paper gets a larger font. Any size not listed falls back to 10.
    switch (Size) {
    case psA4tate: return 8;
    case psA4yoko:
    case psA3tate:
    case psB4tate: return 10;
    case psA3yoko:
    case psB4yoko: return 12;
    }
    return 10;
}
