/*
 * Builds the day-menu editor of a person's diary on the day-menu editor. Its calculation request
 * is replaced so the result window gets the person, the reference intakes and the targets last
 * given to SetPerson, together with settlePerson. The calculation and listing requests are filled
 * from the open day and its diary.
 */
#include "ui/editors/TEdit_ParsonalDiKo.h"

#include "documents/TDiKoFile.h"
#include "ui/results/TKTCalc.h"

TEdit_ParsonalDiKo::TEdit_ParsonalDiKo(const zz::WindowContext& context, QWidget* owner, TDiKoFile* day,
                                       TNutritionPropertys* props, TRyouriFiles* dishLib)
    : TEdit_DiKo(context, owner, day, props, dishLib)
{
    setObjectName(QStringLiteral("TEdit_ParsonalDiKo"));
    calcRequest = [this](const TCalcFlags& flags, QWidget* editor) {
        // When settlePerson is set and returns false, no result window opens; when it is unset,
        // the calculation always goes ahead.
        if (settlePerson && !settlePerson())
            return;
        // The result may outlive this editor: it gets the opener's check, not this window's.
        TKTCalc::ShowResult(flags, editor, connection(), FPData, FIBN, FISN, m_ctx, settlePerson);
    };
}

void TEdit_ParsonalDiKo::SetPerson(PPData person, TIBNutrition* ib, TISNutrition* is)
{
    FPData = person;
    FIBN = ib;
    FISN = is;
}

TCalcFlags TEdit_ParsonalDiKo::CalculationRequest() const
{
    TDiKoFile* day = Day();
    // With no day or no parent diary, the kind falls back to ftPsnlCallender; otherwise it is the
    // diary's own file type.
    const TKTFileType kind = day && day->ParentDiary() ? day->ParentDiary()->FileType() : ftPsnlCallender;
    // Without a day, both codes are 0 and the date is a null QDate.
    return TCalcFlags::PersonDayMenuCalculation(kind, day ? day->DiaryCode() : 0, day ? day->FileCode() : 0,
                                                DiaryName(), day ? day->Date() : QDate());
}

TCalcFlags TEdit_ParsonalDiKo::ListingRequest() const
{
    TDiKoFile* day = Day();
    return TCalcFlags::PersonDayMenuListing(day ? day->DiaryCode() : 0, day ? day->FileCode() : 0, DiaryName(),
                                            day ? day->Date() : QDate());
}
