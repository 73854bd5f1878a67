#pragma once
// The dish ingredient sheet "料理材料表": every ingredient of the dish open in the dish
// editor with its food number, name, net and gross quantity for the whole dish and per
// person, each with its portion unit, beside a box with the dish's memo. It works from
// the values the editor hands over, not from the database.
//
// The dish editor's use:
//   TRyZaiPrint p(TCalcFlags::DishIngredientSheet(code, name, servings));
//   p.RyMemo = memo;
//   for each ingredient row in grid order:
//       p.AddPrtZai(number, name, net, gross, net / servings, gross / servings, unitName);
//       (or AddPrtZaiServings(number, name, net, gross, servings, unitName))
//   p.PrintMain(psA3yoko);   // false (and a log line) when the file could not be written

#include "evaluation/TCalcFlags.h"
#include "pdf/layout/QRVPdfTypes.h"

#include <QString>

#include <vector>

class TQRVPdfEx;
class TQPGridEx;

class TRyZaiPrint {
public:
    // One ingredient entry, in the order of AddPrtZai's parameters as stored.
    struct ZaiEntry {
        QString Code;   // food number
        QString Name;   // ingredient name
        double Syou = 0; // net quantity of the whole dish, in the entry's unit
        double Jun = 0;  // gross quantity of the whole dish
        QString Tan;    // portion unit name
        double SyouS = 0; // net quantity per person
        double JunS = 0;  // gross quantity per person
    };

    explicit TRyZaiPrint(const TCalcFlags& Flags);
    virtual ~TRyZaiPrint();

    QString RyMemo;
    std::vector<ZaiEntry> Zai;
    TCalcFlags CFlag;

    // Builds the PDF for the page size and opens it in the viewer; false (and a log line)
    // when the file could not be written.
    virtual bool PrintMain(TQPPageSize Size);
    virtual void AddPrtZai(const QString& Code, const QString& Name, double Syou, double Jun, double SyouS,
                           double JunS, const QString& Tan);
    // The same with the per-person quantities computed from the number of servings.
    void AddPrtZaiServings(const QString& Code, const QString& Name, double Syou, double Jun, double servings,
                           const QString& Tan);
    // A quantity per person: quantity ÷ servings; a number of servings of 0 or less
    // counts as one serving.
    static double PerServing(double quantity, double servings);

    // The report's title: the request's main title, or "料理材料表".
    QString Title() const;
    // Lays the sheet out on an engine document: title, subtitles, print-date flag, the
    // memo box and the table (used by PrintMain; tests read the items back).
    void BuildReport(TQRVPdfEx& pdf, bool printDate) const;
    // The table's two title rows, column widths, alignments and lines.
    virtual void SetHeader(TQPGridEx& grid) const;
};
