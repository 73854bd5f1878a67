#pragma once
// What the diabetes and the kidney exchange reports share: ingredient lines
// with the exchange units per ingredient as their saved query computes them
// (rows read once through the calculation core), one block per day with the day's sums, the row sequence of a printed day
// (meal and dish headers, lines, dish, meal and day sums) and its layout on
// the single-table engine. TTouPrint and TZinPrint give the columns.
//
// Rounding: each line's units are formatted "0.0" and read back, its other
// values with their property's display format; every sum adds those rounded
// values. The net weight is never rounded before it is summed.
//
// Each read takes its connection from the report source (by default a
// read-only one of its own on the main database, links and saved queries applied). A failed step writes its log line and leaves
// the blocks read so far; nothing is shown to the user from here.
//
// The rows are read once for every basis the report has: a switch of basis
// makes the days anew from the rows the report shows. A long period's rows
// are read on several connections and its days made on several threads.

#include "core/nutrients/NutritionProperty.h"
#include "evaluation/CalcRounding.h"
#include "evaluation/ReportSource.h"
#include "evaluation/TCalcFlags.h"
#include "pdf/layout/QRVPdfTypes.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace zz::db { class Connection; }
namespace zz::calc { struct CalcFoods; struct CalcLine; struct CalcLines; }

class TQPGrid;
class TQRVPdf;

// One ingredient line of an exchange report with all its texts, made only
// when a whole line is asked for (ExchangeLines::operator[]).
struct ExchangeDataRec {
    qint32 DCode = 0;
    QString DName;
    qint32 KCode = 0;
    QString KName;
    QDateTime KDay;
    qint32 Sort_no = 0;
    qint32 Meal = 0;
    QString MealName;
    qint32 RSort_no = 0;
    qint32 RCode = 0;
    QString RName;
    qint32 ZSort_no = 0;
    QString Z_Code;
    QString Name;      // food number, one blank, food name
    double Syoumi = 0; // net grams, not rounded
    std::vector<double> Nutrition; // the group units, then the report's other values (rounded)
};
using TouDataRec = ExchangeDataRec;
using ZinDataRec = ExchangeDataRec;

// The lines of a whole report, light: a long period holds hundreds of
// thousands. Each line is the index of its row among the rows read (whose
// keys and texts are kept there once per distinct text); its values are
// worked out from the row and its food when asked for, with the same
// arithmetic and rounding that made the day's sums, so nothing is stored
// twice. A line counts units in one group at most: its food's group column.
struct ExchangeLineStore {
    const zz::calc::CalcLines* rows = nullptr;
    const zz::calc::CalcFoods* foods = nullptr; // the foods rows->lines link to
    int units = 0;  // unit columns
    int values = 0; // all values of a line
    std::vector<double> zero;               // what each column shows for nothing
    std::vector<zz::calc::Rounder> round;   // each column's display rounding
    std::vector<qint8> origin;              // per value after the units: 0 any food, 1 animal only, 2 plant only
    int unitFood = 0;       // the foods' column the units are counted on
    int firstValueFood = 0; // the foods' column of the first value after the units
    double divisor = 8000.0;
    bool kidney = false;    // the units' groups: zin_m, else tounyou_m
    std::vector<qint32> row; // per line: its row in rows->lines

    // The unit column a row counts in, -1 none.
    int unitOf(const zz::calc::CalcLine& l) const;
    // Value v of a row (the group units, then the other values).
    double value(const zz::calc::CalcLine& l, int v) const;
};

// The lines of one day: a run of the report's lines. The texts are made for
// what is shown or printed only.
class ExchangeLines {
public:
    size_t size() const { return m_count; }
    bool empty() const { return m_count == 0; }

    // The line's row as read: keys and indices of its texts.
    const zz::calc::CalcLine& Key(size_t i) const;
    const QString& MealName(size_t i) const;
    const QString& RName(size_t i) const;
    QString Name(size_t i) const; // "Z_Code name"
    QDateTime KDay(size_t i) const;
    double Syoumi(size_t i) const;
    // Value v of the line (the group units, then the report's other values).
    double Value(size_t i, int v) const { return m_store->value(Key(i), v); }

    // The whole line with its texts.
    ExchangeDataRec operator[](size_t i) const;
    ExchangeDataRec front() const { return (*this)[0]; }

    class const_iterator {
    public:
        using value_type = ExchangeDataRec;
        using difference_type = std::ptrdiff_t;
        const_iterator(const ExchangeLines* lines, size_t i) : m_lines(lines), m_i(i) {}
        ExchangeDataRec operator*() const { return (*m_lines)[m_i]; }
        const_iterator& operator++()
        {
            ++m_i;
            return *this;
        }
        bool operator==(const const_iterator& o) const { return m_i == o.m_i; }
        bool operator!=(const const_iterator& o) const { return m_i != o.m_i; }

    private:
        const ExchangeLines* m_lines;
        size_t m_i;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, m_count}; }

private:
    friend class TExchangePrint;
    const ExchangeLineStore* m_store = nullptr;
    size_t m_first = 0;
    size_t m_count = 0;
};

// One day of an exchange report.
struct ExchangeDay {
    QDate Date;              // diaries; invalid for a menu
    qint32 Count = 0;        // number of lines
    ExchangeLines Lines;
    std::vector<double> Sums; // one per value of a line
    double SyoumiSum = 0;     // the net weights, not rounded
};

// A column of the report after the group units.
struct ExchangeValueColumn {
    QString Column;   // column of the saved query
    QString Property; // nutrient property giving format and headings
    QString Heading;  // printed: a fixed first heading line over the property's
                      // PName1, PName2 and unit (empty: PName1, PName2, PName3, unit)
    QString ScreenHeading; // on screen: a fixed name over the property's unit (empty: its Name)
    // How the saved query computes it per ingredient: net grams x this zmst
    // column / 100, for every food or for animal (D_S = 1) or other foods only.
    QString Food;
    enum class Origin { Any, Animal, Plant } Of = Origin::Any;
};

// How an exchange query counts the units: net grams x the zmst column /
// Divisor, in the column of the food's group (its rank in the group table).
struct ExchangeUnitBasis {
    QString Food;
    double Divisor = 8000.0;
    bool Kidney = false; // groups of zin_m, else of tounyou_m
};

// A basis a report counts its units on: the saved query that defines the
// report on it (it must exist and give every column) and its arithmetic.
struct ExchangeBasis {
    QString Query;
    ExchangeUnitBasis Units;
};

// The headings of one exchange group: its name and the line under it.
struct ExchangeGroupHeading {
    QString Name;
    QString Name2;
};

// One row of a printed day.
enum class ExchangeRowKind { MealHeader, DishHeader, Line, DishSum, MealSum, DaySum };
struct ExchangeRow {
    ExchangeRowKind Kind = ExchangeRowKind::Line;
    int Line = -1;              // the line's index (Line rows and headers)
    QString Text;               // column 0
    std::vector<double> Values; // sums: the values, then the weight
};

class TExchangePrint {
public:
    virtual ~TExchangePrint();
    TExchangePrint(const TExchangePrint&) = delete;
    TExchangePrint& operator=(const TExchangePrint&) = delete;

    qint32 DaysCnt = 1;
    TCalcFlags CFlag;
    std::vector<QDate> Days;

    const std::vector<ExchangeDay>& DayBlocks() const { return m_days; }
    // Number of group unit columns and of all values of a line.
    int UnitCount() const { return int(m_unitColumns.size()); }
    int ValueCount() const { return UnitCount() + int(m_valueColumns.size()); }
    // The display format of each value of a line ("0.0" for the units).
    const QStringList& Formats() const { return m_formats; }
    const std::vector<ExchangeGroupHeading>& Groups() const { return m_groups; }
    const std::vector<ExchangeValueColumn>& ValueColumns() const { return m_valueColumns; }
    // The nutrient property of a value column; null when the table has none.
    const NutritionProperty* Property(const QString& fieldName) const;

    // The report's title: the request's main title, or the report's own.
    QString Title() const;
    // The date shown for a day: the day's own date, else its first line's.
    QDate DayDate(int day) const;
    // The subtitles printed over a day's table.
    virtual QStringList DaySubTitles(int day) const = 0;
    virtual bool RightAlignedSubTitle(int) const { return false; }

    // The rows of a printed day in order, with the sums the sum rows show.
    std::vector<ExchangeRow> DayRows(int day) const;

    // Builds the PDF for the page size and opens it in the viewer; false
    // (and a log line) when the file could not be written.
    bool PrintMain(TQPPageSize Size);
    // Lays every day out on the document, one print pass per day.
    void BuildReport(TQRVPdf& pdf, TQPPageSize Size, bool printDate);
    // Fills the grid with one day's table (header rows, then the day's rows).
    void BuildDayTable(TQPGrid& grid, int day, TQPPageSize Size);

protected:
    TExchangePrint(const TCalcFlags& Flags, zz::calc::ReportSource source, std::vector<NutritionProperty> properties,
                   std::vector<ExchangeGroupHeading> groups, QStringList unitColumns,
                   std::vector<ExchangeValueColumn> valueColumns, std::vector<ExchangeBasis> bases,
                   QString className, QString defaultTitle);

    // Reads the days (diaries) and the rows afresh, once for every basis
    // (the rows through the calculation core), and makes the day blocks
    // with the saved query's arithmetic on the basis (an index in bases).
    void ReadData(int basis);
    // Makes the day blocks on the basis from the rows read last, which only
    // the basis changes; reads them first when there are none.
    void SwitchBasis(int basis);
    void ClearData();

    virtual double FirstColumnShare() const = 0;
    virtual double OtherColumnShare() const = 0;
    // The net weight's column: a weight of a day runs to seven characters
    // ("1332.50"), wider than the unit figures beside it.
    virtual double WeightColumnShare() const { return OtherColumnShare(); }
    virtual double FontSizeFor(TQPPageSize Size) const = 0;
    // The four header rows of a day's table.
    void SetHeader(TQPGrid& grid);
    void AddMealHeader(TQPGrid& grid, int row, const ExchangeRow& header);
    void AddRyHeader(TQPGrid& grid, int row, const ExchangeRow& header);
    // An ingredient line: its name from the row, its figures from the day's lines.
    void AddZaiRows(TQPGrid& grid, int row, const ExchangeRow& line, const ExchangeLines& lines);
    void AddSumRow(TQPGrid& grid, int row, const ExchangeRow& sum);

    std::vector<NutritionProperty> m_props;
    std::vector<ExchangeGroupHeading> m_groups;
    QStringList m_unitColumns;
    std::vector<ExchangeValueColumn> m_valueColumns;
    QStringList m_formats;
    QString m_className;
    QString m_defaultTitle;
    zz::calc::ReportSource m_source;
    std::vector<ExchangeDay> m_days;
    ExchangeLineStore m_lines; // every day's lines, day after day

private:
    // With shared, the days come with the window's reading; else with the rows, read here.
    void CheckDays(std::shared_ptr<zz::db::Connection>& c, bool shared, std::optional<zz::calc::CalcLines>& rows,
                   const std::function<void(zz::db::Connection&)>& meanwhile);
    // The columns of the bases' saved queries; throws when the basis' own is unreadable.
    void ReadQueries(zz::db::Connection& c, int basis);
    // The foods' columns m_rows holds.
    QStringList FoodColumns() const;
    // The day blocks from m_rows on the basis (a log line and none when
    // the basis' query lacks a column).
    void MakeBlocks(int basis);
    void FreeDays();
    std::vector<ExchangeBasis> m_bases;
    std::vector<std::optional<QStringList>> m_queryColumns; // per basis; none: the query could not be read
    // The rows as last read (the window's reading's lines when shared: a
    // long period's lines are held once for both exchange reports; their
    // own foods are not used) and the foods they link to, whose columns are
    // each basis' unit column, then the value columns' columns.
    std::shared_ptr<const zz::calc::CalcLines> m_rows;
    std::unique_ptr<zz::calc::CalcFoods> m_foods;
    bool m_daysFailed = false;
};

namespace zz::calc {

// The program's loaded classification lists.
std::vector<ExchangeGroupHeading> loadedTouGroups(); // name over name2
std::vector<ExchangeGroupHeading> loadedZinGroups(); // name over name3

} // namespace zz::calc
