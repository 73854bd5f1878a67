#include "core/database/ForeignFields.h"

#include "core/clipboard/ExportLayout.h"
#include "core/nutrients/CompiledNutrients.h"

namespace zz::foreign {

namespace {

namespace L = exportfile::layout;

// A text field of width bytes keeps width - 1 bytes (ANSI) or width / 2 - 1
// units (UTF-16): the writer always leaves its NUL.
Bound textLength(Stored s, int width)
{
    return Bound{.lo = 0, .hi = double(s == Stored::Utf16 ? width / 2 - 1 : width - 1), .whole = true};
}

int widthOf(Stored s)
{
    switch (s) {
    case Stored::Int8:
    case Stored::Bool8:
        return 1;
    case Stored::Int16:
        return 2;
    case Stored::Int32:
    case Stored::Single:
        return 4;
    default:
        return 8;
    }
}

// Builds the table record by record.
class Table {
public:
    QList<ForeignField> fields;

    // The next fields are of this record or foreign table, staged in staging.
    Table& record(const char* name, const char* staging)
    {
        m_source = QString::fromUtf8(name);
        m_staging = QString::fromLatin1(staging);
        m_dataFile = false;
        return *this;
    }
    // A table of the program's own data files: a restore puts each value
    // back where it was.
    Table& dataTable(const QString& name)
    {
        m_source = name;
        m_staging = name;
        m_dataFile = true;
        return *this;
    }
    // A number of the record; staged into the column of the record's staging table.
    Table& num(const char* name, Stored s, int offset, Bound b, const char* column = nullptr)
    {
        fields.append({m_source, QString::fromUtf8(name), s, offset, widthOf(s), b, stagedAs(column)});
        return *this;
    }
    Table& text(const char* name, Stored s, int offset, int width, const char* column = nullptr)
    {
        fields.append({m_source, QString::fromUtf8(name), s, offset, width, textLength(s, width), stagedAs(column)});
        return *this;
    }
    // A key written whole: it may fill its field to the end, without a NUL.
    Table& wholeText(const char* name, Stored s, int offset, int width, const char* column)
    {
        Bound b = textLength(s, width);
        b.hi = double(s == Stored::Utf16 ? width / 2 : width);
        fields.append({m_source, QString::fromUtf8(name), s, offset, width, b, stagedAs(column)});
        return *this;
    }
    Table& table(const char* name, const char* staging) { return record(name, staging); }
    // A column of a foreign table.
    Table& col(const char* name, Stored s, Bound b, const char* column)
    {
        fields.append({m_source, QString::fromUtf8(name), s, -1, 0, b, stagedAs(column), m_dataFile});
        return *this;
    }
    // Columns of a data file's table, each staged into itself.
    Table& nums(std::initializer_list<const char*> names, Bound b)
    {
        for (const char* n : names)
            col(n, Stored::Number, b, n);
        return *this;
    }
    Table& texts(std::initializer_list<const char*> names, int length)
    {
        for (const char* n : names)
            col(n, Stored::Text, Bound{.lo = 0, .hi = double(length), .whole = true}, n);
        return *this;
    }
    // Names of a data file's table, cut by a restore to length.
    Table& names(std::initializer_list<const char*> names, int length)
    {
        for (const char* n : names) {
            col(n, Stored::Text, Bound{.lo = 0, .hi = double(length), .whole = true}, n);
            fields.last().cut = true;
        }
        return *this;
    }
    Table& key(const char* name, const char* column = nullptr) { return col(name, Stored::Key, Bound{}, column); }
    Table& free(const char* name, const char* column, int cut = 0)
    {
        return col(name, Stored::Text, cut > 0 ? Bound{.lo = 0, .hi = double(cut), .whole = true} : Bound{.lo = 0},
                   column);
    }

private:
    QString stagedAs(const char* column) const
    {
        if (!column)
            return {};
        const QString c = QString::fromUtf8(column);
        return c.contains(QLatin1Char('.')) ? c : m_staging + QLatin1Char('.') + c;
    }
    QString m_source, m_staging;
    bool m_dataFile = false;
};

// Classification codes of a food: whole numbers the food master keeps in 32 bits.
constexpr Bound kClassCode = kInt32;
// A sort number that an export file keeps in 16 bits.
constexpr Bound kSortNo = kInt16;
// The older version's codes, one above the program's: sex 1-2, activity
// level 1-3, pregnancy stage 1-6 (6: none); each is stored less one or mapped.
constexpr Bound kOldSex{.lo = 1, .hi = 2, .whole = true};
constexpr Bound kOldActivityLevel{.lo = 1, .hi = kActivityLevels, .whole = true};
constexpr Bound kOldPregnancy{.lo = 1, .hi = 6, .whole = true};
// A dish number of an older menu: the dish code meal x 15 + number keeps in 32 bits.
constexpr Bound kOldDishNumber{.lo = 0, .hi = 2147483647.0 - 15.0 * kMeals, .whole = true};

void exportRecords(Table& t)
{
    using S = Stored;
    t.record("TRInfoRecord", "FileIn_Ry_Lib")
        .num("Code", S::Int32, L::RInfo::Code, kInt32, "Code")
        .text("Name", S::Ansi, L::RInfo::Name, L::RInfo::NameW, "Name")
        .num("Ninzu", S::Int32, L::RInfo::Ninzu, kServings, "Ninzu")
        .num("kijun", S::Double, L::RInfo::Kijun, kGrams, "kijun")
        .text("memo", S::Ansi, L::RInfo::Memo, L::RInfo::MemoW, "Rymemo");
    t.record("TRDataRecord", "FileIn_Ry_Lib_s")
        .num("Code", S::Int32, L::RData::Code, kInt32, "Ry")
        .num("Sort", S::Int16, L::RData::Sort, kInt16, "sort_no")
        .num("PecNo", S::Int32, L::RData::PecNo, kInt32, "PecNo")
        .text("ZCode", S::Ansi, L::RData::ZCode, L::RData::ZCodeW, "Z_code")
        .text("ZName", S::Ansi, L::RData::ZName, L::RData::ZNameW, "ZaiName")
        .num("Syoumi", S::Double, L::RData::Syoumi, kGrams, "Syoumi")
        .num("Junbi", S::Double, L::RData::Junbi, kGrams, "Junbi")
        .num("Tanni", S::Int16, L::RData::Tanni, kInt16); // staged as 1 (grams) whatever it holds
    t.record("TKoInfoRecord", "FileIn_Ko_Lib")
        .num("Code", S::Int32, L::KoInfo::Code, kInt32, "Code")
        .text("Name", S::Ansi, L::KoInfo::Name, L::KoInfo::NameW, "Name");
    t.record("TKoRInfoRecord", "FileIn_Ko_Lib_Ry")
        .num("Ko", S::Int32, L::KoRInfo::Ko, kInt32, "Ko")
        .num("Sort", S::Int32, L::KoRInfo::Sort, kInt32, "sort_no")
        .num("Code", S::Int32, L::KoRInfo::Code, kInt32, "Code")
        .num("Meal", S::Int32, L::KoRInfo::Meal, kMeal, "Meal")
        .text("Name", S::Ansi, L::KoRInfo::Name, L::KoRInfo::NameW, "Name")
        .num("Ninzu", S::Int32, L::KoRInfo::Ninzu, kServings, "Ninzu")
        .text("Memo", S::Ansi, L::KoRInfo::Memo, L::KoRInfo::MemoW, "Rymemo");
    t.record("TKoDataRecord", "FileIn_Ko_Lib_Ry_s")
        .num("Ko", S::Int32, L::KoData::Ko, kInt32, "Ko")
        .num("Ry", S::Int32, L::KoData::Ry, kInt32, "Ry")
        .num("Meal", S::Int32, L::KoData::Meal, kMeal, "Meal")
        .num("Sort", S::Int16, L::KoData::Sort, kInt16, "sort_no")
        .num("PecNo", S::Int32, L::KoData::PecNo, kInt32, "PecNo")
        .text("ZCode", S::Ansi, L::KoData::ZCode, L::KoData::ZCodeW, "Z_code")
        .text("ZName", S::Ansi, L::KoData::ZName, L::KoData::ZNameW, "ZaiName")
        .num("Syoumi", S::Double, L::KoData::Syoumi, kGrams, "Syoumi")
        .num("Junbi", S::Double, L::KoData::Junbi, kGrams, "Junbi")
        .num("Tanni", S::Int16, L::KoData::Tanni, kInt16);
    t.record("TZaiRecord", "inportZmst")
        .text("ZCode", S::Ansi, L::Zai::ZCode, L::Zai::ZCodeW, "Z_Code")
        .num("PecNo", S::Int32, L::Zai::PecNo, kInt32, "PecNo")
        .text("Name", S::Ansi, L::Zai::Name, L::Zai::NameW, "Name")
        .num("D_S", S::Double, L::Zai::DS, kClassCode, "D_S")
        .num("tou_cd", S::Double, L::Zai::TouCd, kClassCode, "tou_cd")
        .num("zin_cd", S::Double, L::Zai::ZinCd, kClassCode, "zin_cd")
        .num("syou_cd", S::Double, L::Zai::SyouCd, kClassCode, "syou_cd");
    // The nutrient slots in the compiled property order, each by its unit;
    // the slots past the list are not read and stay within the largest bound.
    const QList<CompiledNutrient>& nutrients = compiledNutrients();
    for (int i = 0; i < exportfile::kNutritionSlots; ++i) {
        const bool listed = i < nutrients.size();
        const QString name = listed ? nutrients[i].column : QStringLiteral("Nutrition[%1]").arg(i);
        t.fields.append({QStringLiteral("TZaiRecord"), name, S::Double, L::Zai::Nutrition + 8 * i, 8,
                         nutrientBound(listed ? nutrients[i].unit : QString()),
                         listed ? QStringLiteral("inportZmst.") + name : QString()});
    }
    t.num("ref", S::Double, L::Zai::Ref, kRefuseRate, "Ref")
        .num("wca", S::Double, L::Zai::Wca, kWeightChange, "Wca")
        .num("Mancd", S::Double, L::Zai::Mancd, kClassCode, "Mancd");
    t.record("TtanRecord", "inporttan_m")
        .text("ZCode", S::Ansi, L::Tan::ZCode, L::Tan::ZCodeW, "Z_Code")
        .num("PecNo", S::Int32, L::Tan::PecNo, kInt32, "PecNo")
        .num("TanCd", S::Int32, L::Tan::TanCd, kInt32, "tan_cd")
        .num("jun", S::Int32, L::Tan::Jun, kInt32, "jun")
        .text("Name", S::Ansi, L::Tan::Name, L::Tan::NameW, "tan")
        .num("jyuuryou", S::Double, L::Tan::Jyuuryou, kUnitWeight, "jyuuryou");
    t.record("TPInfoRecord", "FileIn_Parson")
        .num("Code", S::Int32, L::PInfo::Code, kInt32, "Code")
        .text("Name", S::Utf16, L::PInfo::Name, L::PInfo::NameW, "Name");
    t.record("TPDataRecord", "FileIn_ParsonalData")
        .num("Parson", S::Int32, L::PData::Parson, kInt32) // the person's code comes from its head record
        .num("UserOriginal", S::Bool8, L::PData::UserOriginal, kByte, "UserOriginal")
        .num("age", S::Single, L::PData::Age, kAge, "age")
        .num("sex", S::Int8, L::PData::Sex, kSex, "sex")
        .num("mens", S::Bool8, L::PData::Mens, kByte, "mens")
        .num("preg", S::Int8, L::PData::Preg, kPregnancy, "preg")
        .num("tall", S::Double, L::PData::Tall, kHeight, "tall")
        .num("Weight", S::Double, L::PData::Weight, kWeight, "weight")
        .num("ActivityLevel", S::Int8, L::PData::ActivityLevel, kActivityLevel, "ActivityLevel")
        .text("memo", S::Utf16, L::PData::Memo, L::PData::MemoW, "memo")
        .num("SetConst", S::Bool8, L::PData::SetConst, kByte, "SetConst")
        .num("NutritionType", S::Int32, L::PData::NutritionType, kFeeding, "NutritionType")
        .num("GoalWeight", S::Double, L::PData::GoalWeight, kWeight, "GoalWeight")
        .num("CalcType", S::Int32, L::PData::CalcType, kBmsMethod, "CalcType")
        .num("SetBMS", S::Bool8, L::PData::SetBMS, kByte, "SetBMS")
        .num("BMS", S::Double, L::PData::BMS, kBms, "BMS")
        .num("IncWeight", S::Double, L::PData::IncWeight, kIncWeight, "IncWeight")
        .num("SetStoreUp", S::Bool8, L::PData::SetStoreUp, kByte, "SetStoreUp")
        .num("StoreUp", S::Double, L::PData::StoreUp, kStoreUp, "StoreUp")
        .num("Activity", S::Double, L::PData::Activity, kActivity, "Activity")
        .num("IBPercent", S::Int32, L::PData::IBPercent, kDayShare, "IBPercent");
    t.record("TPIBRecord", "FileIn_NutritionIB")
        .num("Code", S::Int32, L::PIB::Code, kInt32)
        .wholeText("Nutrition", S::Utf16, L::PIB::Nutrition, L::PIB::NutritionW, "Nutrition")
        .num("EAR", S::Double, L::PIB::EAR, kIntake, "EAR")
        .num("RDA", S::Double, L::PIB::RDA, kIntake, "RDA")
        .num("AI", S::Double, L::PIB::AI, kIntake, "AI")
        .num("UL", S::Double, L::PIB::UL, kIntake, "UL")
        .num("DG", S::Double, L::PIB::DG, kIntake, "DG")
        .num("GoalUL", S::Double, L::PIB::GoalUL, kIntake, "GoalUL");
    t.record("TPISRecord", "FileIn_NutritionIS")
        .num("Code", S::Int32, L::PIS::Code, kInt32)
        .wholeText("Nutrition", S::Utf16, L::PIS::Nutrition, L::PIS::NutritionW, "Nutrition")
        .num("IBase", S::Double, L::PIS::IBase, kIntake, "IBase")
        .num("ILimit", S::Double, L::PIS::ILimit, kIntake, "ILimit");
    t.record("TDInfoRecord", "FileIn_Diary")
        .num("Code", S::Int32, L::DInfo::Code, kInt32, "Code")
        .text("Name", S::Ansi, L::DInfo::Name, L::DInfo::NameW) // the diary takes the person's name
        .num("SelectDay", S::OleDay, L::DInfo::SelectDay, kOleDay, "SelectDay");
    t.record("TDKoInfoRecord", "FileIn_D_Ko")
        .num("Code", S::Int32, L::DKoInfo::Code, kInt32) // the diary's code comes from its head record
        .num("Ko", S::Int32, L::DKoInfo::Ko, kInt32, "Code")
        .num("Day", S::OleDay, L::DKoInfo::Day, kOleDay, "Day");
    t.record("TDRInfoRecord", "FileIn_D_Ry")
        .num("Code", S::Int32, L::DRInfo::Code, kInt32)
        .num("Ko", S::Int32, L::DRInfo::Ko, kInt32, "Ko")
        .num("Sort", S::Int32, L::DRInfo::Sort, kInt32, "sort_no")
        .num("Ry", S::Int32, L::DRInfo::Ry, kInt32, "Code")
        .num("Meal", S::Int32, L::DRInfo::Meal, kMeal, "Meal")
        .text("Name", S::Ansi, L::DRInfo::Name, L::DRInfo::NameW, "Name")
        .num("Ninzu", S::Int32, L::DRInfo::Ninzu, kServings, "Ninzu")
        .text("memo", S::Ansi, L::DRInfo::Memo, L::DRInfo::MemoW, "Rymemo");
    t.record("TDRDataRecord", "FileIn_D_Ry_s")
        .num("Code", S::Int32, L::DRData::Code, kInt32)
        .num("Ko", S::Int32, L::DRData::Ko, kInt32, "Ko")
        .num("Ry", S::Int32, L::DRData::Ry, kInt32, "Ry")
        .num("Meal", S::Int32, L::DRData::Meal, kMeal, "Meal")
        .num("Sort", S::Int16, L::DRData::Sort, kInt16, "sort_no")
        .num("PecNo", S::Int32, L::DRData::PecNo, kInt32, "PecNo")
        .text("ZCode", S::Ansi, L::DRData::ZCode, L::DRData::ZCodeW, "Z_code")
        .text("ZName", S::Ansi, L::DRData::ZName, L::DRData::ZNameW) // staged with its food record's name
        .num("Syoumi", S::Double, L::DRData::Syoumi, kGrams, "Syoumi")
        .num("Junbi", S::Double, L::DRData::Junbi, kGrams, "Junbi")
        .num("Tanni", S::Int16, L::DRData::Tanni, kInt16);
}

// The older version's tables, by the staging column each lands in.
void olderVersion(Table& t)
{
    using S = Stored;
    t.table("材料ﾏｽﾀ", "inportZmst").key("食品番号", "Z_Code").free("材料名称", "Name", kFoodNameChars);
    // The older food master's nutrient columns and the food master's column each fills.
    static const char* const kFoods[][2] = {
        {"ｴﾈﾙｷﾞｰ", "Ene"}, {"水分", "Wat"}, {"ﾀﾝﾊﾟｸ質", "Pro"}, {"脂質", "Lip"}, {"糖質", "Car"}, {"灰分", "Ash"},
        {"ﾅﾄﾘｳﾑ", "Nat"}, {"ｶﾘｳﾑ", "Kal"}, {"ｶﾙｼｳﾑ", "Cal"}, {"ﾏｸﾞﾈｼｳﾑ", "Mag"}, {"ﾘﾝ", "Pho"}, {"鉄", "Iro"},
        {"亜鉛", "Zin"}, {"銅", "Cop"}, {"ﾏﾝｶﾞﾝ", "Man"}, {"ﾚﾁﾉｰﾙ", "Ret"}, {"ｶﾛﾁﾝ", "Caa"}, {"ｶﾛﾃﾝB", "Cab"},
        {"ｸﾘ", "Cry"}, {"Bｶﾛﾃﾝ", "BCa"}, {"ﾋﾞﾀﾐﾝA", "ERe"}, {"ﾋﾞﾀﾐﾝD", "ViD"}, {"ﾋﾞﾀﾐﾝE", "ToA"}, {"EB", "ToB"},
        {"ER", "ToG"}, {"EO", "ToD"}, {"ﾋﾞﾀﾐﾝK", "ViK"}, {"ﾋﾞﾀﾐﾝB1", "VB1"}, {"ﾋﾞﾀﾐﾝB2", "VB2"}, {"ﾅｲｱｼﾝ", "Nia"},
        {"ﾋﾞﾀﾐﾝB6", "VB6"}, {"ﾋﾞﾀﾐﾝB12", "B12"}, {"葉酸", "Fol"}, {"ﾊﾟﾝﾄﾃﾝ酸", "Pan"}, {"ﾋﾞﾀﾐﾝC", "ViC"},
        {"飽和", "Sat"}, {"一価不飽和", "Mon"}, {"多価不飽和", "Pol"}, {"n3", "Pn3"}, {"n6", "Pn6"},
        {"ｺﾚｽﾃﾛｰﾙ", "Cho"}, {"水溶性", "Sol"}, {"不溶性", "Ins"}, {"食物繊維DF", "Tot"}, {"塩分相当", "ESa"}};
    for (const auto& f : kFoods) {
        const QString column = QString::fromLatin1(f[1]);
        // n-3 and n-6 fatty acids are grams; the food master has no column for them.
        const bool fattyAcid = column == QLatin1String("Pn3") || column == QLatin1String("Pn6");
        t.col(f[0], S::Number, fattyAcid ? nutrientBound(QStringLiteral("g")) : NutrientBounds::Compiled().of(column), f[1]);
    }
    t.col("廃棄率", S::Number, kRefuseRate, "Ref");
    t.table("料理区分ﾏｽﾀ", "inportRy_Lib").key("料理区分", "OldCode").free("料理区分名", "Name", kNameChars);
    t.table("料理ﾃﾞｰﾀ", "inportRy_Lib")
        .key("料理ｺｰﾄﾞ", "OldCode")
        .free("料理名称", "Name", kNameChars)
        .col("人数", S::Number, kServings, "Ninzu")
        .key("料理区分", "OldParent")
        .free("メモ", "Rymemo");
    // The row number only orders a dish's rows, which are numbered afresh.
    t.table("料理材料ﾃﾞｰﾀ", "inportRy_Lib_s")
        .key("料理ｺｰﾄﾞ", "OldCode")
        .key("ﾚｺｰﾄﾞ番号", "sort_no")
        .key("栄大ｺｰﾄﾞ", "Z_code")
        .col("正味量", S::Number, kGrams, "Syoumi");
    t.table("献立ｸﾞﾙｰﾌﾟﾌｧｲﾙ", "inportKo_Lib").key("献立ｷｰ", "OldCode").free("献立登録先名", "Name", kNameChars);
    // The day names the menu ("第01日"); the meal matches the dish rows' meal.
    t.table("献立食事ﾃﾞｰﾀ", "inportKo_Lib_Ry")
        .key("献立ｷｰ")
        .key("献立日付")
        .key("食事区分")
        .col("人数", S::Number, kServings, "Ninzu");
    t.table("献立料理ﾃﾞｰﾀ", "inportKo_Lib_Ry")
        .key("献立ｷｰ", "OldCode")
        .key("献立日付")
        .col("食事区分", S::Number, kMeal, "Meal")
        .col("料理№", S::Number, kOldDishNumber, "sort_no")
        .free("料理名", "Name", kNameChars)
        .free("メモ", "Rymemo");
    t.table("献立明細ﾃﾞｰﾀ", "inportKo_Lib_Ry_s")
        .key("献立ｷｰ")
        .key("献立日付")
        .key("食事区分")
        .key("料理№")
        .col("ﾚｺｰﾄﾞ番号", S::Number, kSortNo, "sort_no")
        .key("栄大ｺｰﾄﾞ", "Z_code")
        .col("正味量", S::Number, kGrams, "Syoumi");
    t.table("個人ﾃﾞｰﾀﾌｧｲﾙ", "inportParsonalData")
        .key("個人ｷｰ", "OldCode")
        .free("個人名称", "inportParson.Name", kNameChars)
        .col("年齢", S::Number, kAge, "age")
        .col("性別", S::Number, kOldSex, "sex")
        .col("労作強度", S::Number, kOldActivityLevel, "ActivityLevel")
        .col("身長", S::Number, kHeight, "tall")
        .col("体重", S::Number, kWeight, "weight")
        .col("妊娠", S::Number, kOldPregnancy, "preg")
        .key("閉経", "mens") // 1 is true, anything else false
        .free("備考", "memo");
}

// The catering system's tables.
void catering(Table& t)
{
    using S = Stored;
    t.table("InportZai_m", "InportZai")
        .key("syoku_cd", "syoku_cd")
        .col("ManCode", S::Number, kClassCode, "ManCD")
        .key("NewZaiCode", "NewZ_Code")
        .free("name", "name", kFoodNameChars)
        .col("bun_cd", S::Number, kClassCode, "bun_cd")
        .key("gun_cd4", "gun_cd4") // kept in the staging only
        .key("gun_cd6", "gun_cd6")
        .col("tou_cd", S::Number, kClassCode, "tou_cd")
        .col("zin_cd", S::Number, kClassCode, "zin_cd")
        .key("tori_cd", "tori_cd");
    // Each value and the food master's column it fills.
    static const char* const kValues[][2] = {
        {"ene", "Ene"}, {"wa", "Wat"},   {"pro", "Pro"},  {"lip", "Lip"},   {"car", "Car"},   {"ash", "Ash"},
        {"na", "Nat"},  {"k", "Kal"},    {"ca", "Cal"},   {"mg", "Mag"},    {"p", "Pho"},     {"fe", "Iro"},
        {"zn", "Zin"},  {"cu", "Cop"},   {"mn", "Man"},   {"ret", "Ret"},   {"caro", "Caa"},  {"va", "ERe"},
        {"vd", "ViD"},  {"ve", "ToA"},   {"vk", "ViK"},   {"vb1", "VB1"},   {"vb2", "VB2"},   {"nai", "Nia"},
        {"vb6", "VB6"}, {"vb12", "B12"}, {"ya", "Fol"},   {"pan", "Pan"},   {"vc", "ViC"},    {"sfat", "Sat"},
        {"ufat", "Mon"}, {"pfat", "Pol"}, {"col", "Cho"}, {"sdf", "Sol"},   {"idf", "Ins"},   {"tdf", "Tot"},
        {"nacl", "ESa"}};
    for (const auto& v : kValues)
        t.col(v[0], S::Number, NutrientBounds::Compiled().of(QString::fromLatin1(v[1])), v[0]);
    // ap only decides the food's kind (above 0 or not); fib is not kept: both finite.
    t.col("ap", S::Number, kNumber, "ap").col("fib", S::Number, kNumber, "fib").col("haiki", S::Number, kRefuseRate, "haiki");
    t.table("ry_cab", "Inportry_cab").key("code", "code").free("cab_name", "cab_name", kNameChars);
    t.table("ry", "Inportry")
        .key("code", "code")
        .key("ry_no", "ry_no")
        .key("ry_link_cd", "ry_link_cd")
        .free("name", "name", kNameChars)
        .col("ninzu", S::Number, kServings, "ninzu")
        .free("com", "com");
    // The gross weight is staged as jyunbi x tan_jyuuryou and bounded so.
    t.table("ry_s", "Inportry_s")
        .key("code", "code")
        .key("ry_link_cd", "ry_link_cd")
        .key("ry_no", "ry_no")
        .col("ry_mei_no", S::Number, kSortNo, "ry_mei_no")
        .key("syoku_cd", "syoku_cd")
        .key("goods_cd", "goods_cd")
        .free("zai_name", "zai_name")
        .col("jyunbi", S::Number, kGrams, "jyunbi")
        .key("tan_jyuuryou")
        .col("syoumi", S::Number, kGrams, "syoumi");
    t.table("ko_cab", "Inportko_cab").key("code", "code").free("cab_name", "cab_name", kNameChars);
    t.table("ko", "Inportko").key("code", "code").key("ko_no", "ko_no").free("name", "name", kNameChars);
    t.table("ko_ryouri", "Inportko_ryouri")
        .key("code", "code")
        .key("ko_no", "ko_no")
        .key("ry_link_cd", "ry_link_cd")
        .key("ry_no", "ry_no")
        .col("meal_no", S::Number, kMeal, "meal_no")
        .free("name", "name", kNameChars)
        .col("ninzu", S::Number, kServings, "ninzu")
        .free("com", "rymemo");
    t.table("ko_ryouri_s", "Inportko_ryouri_s")
        .key("code", "code")
        .key("ko_no", "ko_no")
        .key("ry_link_cd", "ry_link_cd")
        .col("meal_no", S::Number, kMeal, "meal_no")
        .key("ry_no", "ry_no")
        .col("ry_mei_no", S::Number, kSortNo, "ry_mei_no")
        .key("syoku_cd", "syoku_cd")
        .key("goods_cd", "goods_cd")
        .free("zai_name", "zai_name")
        .col("jyunbi", S::Number, kGrams, "jyunbi")
        .key("tan_jyuuryou")
        .col("syoumi", S::Number, kGrams, "syoumi");
}

// The program's own data files, as a restore takes them from a backup. Codes
// and keys the program only matches or orders by are whole numbers that an
// export record can carry (32 bits); a code of a list the program compiles
// is in that list; amounts, unit weights, servings and a person's figures
// are bounded as a drop bounds them.
constexpr Bound kKey = kInt32;
// A document kind of a library table (TKTFileType: 0 to 14).
constexpr Bound kDocKind{.lo = 0, .hi = 14, .whole = true};
// A setting or a mark the program writes as 0 or 1.
constexpr Bound kFlag{.lo = 0, .hi = 1, .whole = true};
// Servings of a library row: a folder's row holds 0 (every total reads 0 as 1).
constexpr Bound kRowServings{.lo = kServings.lo, .hi = kServings.hi, .zeroToo = true, .whole = kServings.whole};
// Age bands of the reference tables, in years: 999 is "no upper end".
constexpr Bound kAgeBand{.lo = 0, .hi = 999};
// A stage of a reference intake row: 0 base, 1-3 pregnancy, 4 lactation, 5 menstruation.
constexpr Bound kIntakeStage{.lo = 0, .hi = 5, .whole = true};
// Decimals a value is shown with: a double keeps 15 significant digits.
constexpr Bound kDigits{.lo = 0, .hi = 15, .whole = true};
// A coefficient of a reference formula (kcal per gram of a nutrient, the
// standard weight's a x height - b): the tables' stay below 100; within
// this no formula leaves the finite range.
constexpr Bound kCoefficient{.lo = -1e6, .hi = 1e6};
// Energy figures of the reference tables per day, and basal metabolism per kg.
constexpr Bound kKcalPerDay{.lo = 0, .hi = kMaxKcalPerDay};

void dataFiles(Table& t)
{
    const auto table = [&t](const char* name) -> Table& { return t.dataTable(QString::fromLatin1(name)); };
    const auto library = [&](const char* name) -> Table& {
        return table(name).nums({"Code", "Parent"}, kKey).names({"Name"}, kNameChars).texts({"Mk_Date"}, kShortChars)
            .nums({"Type"}, kDocKind);
    };
    // Every data file has it; nothing reads its rows.
    table("Dummy").key("ID", "ID");

    // Diaries (KTC.mdb).
    library("Diary").texts({"SelectDay"}, kShortChars);
    table("D_Ko").nums({"Diary", "Code", "Parent"}, kKey).texts({"Day", "Mk_date"}, kShortChars)
        .names({"Name"}, kNameChars).nums({"Type"}, kDocKind);
    const auto dishes = [&](const char* name, std::initializer_list<const char*> keys) {
        table(name).nums(keys, kKey).nums({"sort_no", "Code"}, kKey).nums({"Meal"}, kMeal).names({"Name"}, kNameChars)
            .nums({"Ninzu"}, kRowServings).texts({"Mk_Date"}, kShortChars).texts({"Rymemo"}, kMemoChars);
    };
    const auto rows = [&](const char* name, std::initializer_list<const char*> keys) {
        table(name).nums(keys, kKey).nums({"Ry", "sort_no", "PecNo", "Tanni"}, kKey).texts({"Z_code"}, kShortChars)
            .nums({"Syoumi", "Junbi"}, kGrams);
    };
    dishes("D_Ry", {"Diary", "Ko"});
    rows("D_Ry_s", {"Diary", "Ko"});
    table("D_Ry_s").nums({"Meal"}, kMeal);
    library("Calender");
    table("CalcBaseSeting").nums({"SyoumiBase"}, kFlag);

    // Menus (KTK.mdb): the meal list is the program's compiled one.
    library("Ko_Lib");
    dishes("Ko_Lib_Ry", {"Ko"});
    rows("Ko_Lib_Ry_s", {"Ko"});
    table("Ko_Lib_Ry_s").nums({"Meal"}, kMeal);
    table("Meal").nums({"Code"}, kMeal).texts({"Name"}, kLineChars).nums({"Sort_No"}, kKey);

    // Dishes (KTR.mdb).
    library("Ry_Lib").nums({"Ninzu"}, kRowServings).texts({"Rymemo"}, kMemoChars);
    rows("Ry_Lib_s", {});

    // Foods (ZMSTF.mdb): each nutrient by its unit, as a drop bounds it.
    for (const char* food : {"zmst", "Zmst2"}) {
        table(food).texts({"Code"}, kShortChars).nums({"PecNo"}, kKey).nums({"ManCD", "D_S", "tou_cd", "zin_cd", "syou_cd"}, kClassCode)
            .names({"Name"}, kFoodNameChars);
        for (const CompiledNutrient& n : compiledNutrients())
            t.nums({n.column.toLatin1().constData()}, nutrientBound(n.unit));
        t.nums({"Ref"}, kRefuseRate).nums({"Wca"}, kWeightChange).nums({"Pn3", "Pn6"}, nutrientBound(QStringLiteral("g")));
    }
    table("tan_m").texts({"Z_Code"}, kShortChars).nums({"PecNo", "tan_cd", "jun"}, kKey).texts({"tan"}, kLineChars)
        .nums({"jyuuryou"}, kUnitWeight);
    table("bun_m").nums({"jun"}, kKey).nums({"dai_cd", "syou_cd"}, kClassCode).texts({"dai_name", "syou_name"}, kLineChars);
    table("tounyou_m").nums({"jun"}, kKey).nums({"tou_cd"}, kClassCode).texts({"name", "name2"}, kLineChars);
    table("zin_m").nums({"jun"}, kKey).nums({"zin_cd"}, kClassCode).texts({"name", "name2", "name3"}, kLineChars);
    // The units the program bounds by are compiled in; the table's own are only shown.
    table("NutritionPropertysBase").nums({"Jun"}, kKey).texts({"Col", "Format", "PTanni"}, kShortChars)
        .texts({"Name", "PName1", "PName2", "PName3"}, kLineChars).nums({"Digit"}, kDigits).nums({"Visible"}, kFlag);
    table("ColName").texts({"Col"}, kShortChars).nums({"Visible"}, kFlag);

    // Persons (KTP.mdb), as a drop's person records are bounded.
    library("Parson").nums({"Diary"}, kKey);
    table("ParsonalData").nums({"Parson"}, kKey);
    const QList<ForeignField> person = t.fields; // appended to below
    for (const ForeignField& f : person) {
        if (f.source != QLatin1String("TPDataRecord") || f.staged.isEmpty())
            continue;
        const QByteArray column = f.staged.section(QLatin1Char('.'), 1).toLatin1();
        if (f.IsText())
            t.texts({column.constData()}, kMemoChars);
        else
            t.nums({column.constData()}, f.bound);
    }
    for (const char* intakes : {"NutritionIB", "NutritionIS"})
        table(intakes).nums({"Parson"}, kKey).texts({"Nutrition"}, kShortChars);
    table("NutritionIB").nums({"EAR", "RDA", "AI", "UL", "DG", "GoalUL"}, kIntake);
    table("NutritionIS").nums({"IBase", "ILimit"}, kIntake);

    // Reference intakes (KTIntakeBase.mdb). Kind codes are only compared.
    table("IBNutritionPropertysBase").nums({"Jun"}, kKey).texts({"Col", "eqNpCol", "Format", "PTanni"}, kShortChars)
        .nums({"ForEnergy"}, kCoefficient).texts({"Name", "PName1", "PName2", "PName3"}, kLineChars)
        .nums({"Digit"}, kDigits).nums({"Visible"}, kFlag).nums({"EAR", "RDA", "AI", "UL", "GoalUL", "DG", "PregCalc"}, kKey);
    table("IBColName").texts({"Col"}, kShortChars).nums({"Visible"}, kFlag);
    t.dataTable(kIntakeTables).nums({"older_min", "older_max"}, kAgeBand).nums({"Sex"}, kSex).nums({"mens"}, kFlag)
        .nums({"preg"}, kIntakeStage).nums({"EAR", "RDA", "AI", "UL", "DG", "GoalUL"}, kIntake);
    table("Ene").nums({"older_min", "older_max"}, kAgeBand).nums({"Sex"}, kSex).nums({"activityLevel"}, kActivityLevel)
        .nums({"Preg"}, kPregnancy).nums({"ene"}, kKcalPerDay);
    // The person editor offers the compiled levels; this table's are only matched.
    table("ActLevel").nums({"ActivityLevel"}, kKey).nums({"Oldermin", "Oldermax"}, kAgeBand)
        .nums({"AVmin", "AVmax"}, kActivity).texts({"Combo", "caption"}, kLineChars);
    table("ActivityLevel").nums({"older_min", "older_max"}, kAgeBand).nums({"activityLevel"}, kActivityLevel)
        .nums({"Val"}, kActivity);
    table("BMStandardVal").nums({"older_min", "older_max"}, kAgeBand).nums({"Sex"}, kSex)
        .nums({"BMBase", "Val"}, kKcalPerDay);
    table("IncWeight").nums({"older_min", "older_max"}, kAgeBand).nums({"Sex"}, kSex).nums({"Val"}, kIncWeight);
    table("StoreUpEnergy").nums({"older_min", "older_max"}, kAgeBand).nums({"Sex"}, kSex)
        .nums({"UpEnergy", "DeEnergy"}, kStoreUp);
    table("BaseWeightC").nums({"older_min", "older_max"}, kAgeBand).nums({"Sex"}, kSex).nums({"a", "b"}, kCoefficient);
}

} // namespace

const QList<ForeignField>& foreignFields()
{
    static const QList<ForeignField> fields = [] {
        Table t;
        exportRecords(t);
        olderVersion(t);
        catering(t);
        dataFiles(t);
        return t.fields;
    }();
    return fields;
}

QList<ForeignField> dataFileFields(const QString& table)
{
    QList<ForeignField> out;
    for (const ForeignField& f : foreignFields())
        if (f.dataFile && f.source.compare(table, Qt::CaseInsensitive) == 0)
            out.append(f);
    return out;
}

QList<ForeignField> fieldsOf(const QString& source)
{
    QList<ForeignField> out;
    for (const ForeignField& f : foreignFields())
        if (f.source == source && !f.dataFile)
            out.append(f);
    return out;
}

QStringList exportRecords()
{
    QStringList out;
    for (const ForeignField& f : foreignFields())
        if (f.IsRecordField() && !out.contains(f.source))
            out << f.source;
    return out;
}

} // namespace zz::foreign
