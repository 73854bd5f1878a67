#pragma once
// The food lookups of the dish editor on the view ComboZmst and on tan_m:
// positioning on a typed food number, the name search of the pop-up, the
// rates of a chosen food and its portion units. The user's text only ever
// travels as a statement parameter.
#include "platform/db/Database.h"

#include <QList>
#include <QString>
#include <optional>

namespace zz {

struct LookupFood {
    qint32 PecNo = 0;
    QString Code;
    QString Name;
    QString ComboTxt;
    double Ref = 0.0;
    double Wca = 0.0;
};

struct TanniRecord {
    qint32 Code = 0; // tan_cd; 0 for the closing "new unit" entry
    QString Name;
    double Juuryou = 0.0; // grams per unit
};

class ZaiLookupQuery {
public:
    explicit ZaiLookupQuery(db::Connection& c) : m_c(c) {}

    // The food to stand on for a typed food number: with pecNo > 0 the food of
    // that number and serial number, else (or when that finds none) the first
    // food whose number begins with code, by number. `current` when none.
    qint32 CodeZaiFilter(const QString& code, qint32 pecNo, qint32 current) const;
    // The same search giving the food found with its rates; nullopt when none.
    std::optional<LookupFood> CodeZaiFood(const QString& code, qint32 pecNo) const;

    // Every food in list order, or those whose display text contains `word`
    // (taken literally: quotes, % and _ are plain characters).
    QList<LookupFood> foods(const QString& word = {}) const;

    // The food with this serial number. When ComboZmst lacks it, its first row
    // stands in (so a row always gets rates); nullopt only on an empty view.
    std::optional<LookupFood> food(qint32 pecNo) const;

    // The portion units of a food in list order, then "新規追加" (code 0, 1 g).
    QList<TanniRecord> LoadTanni(qint32 pecNo) const;

    static constexpr const char* kNewUnit = "新規追加";

private:
    db::Connection& m_c;
};

} // namespace zz
