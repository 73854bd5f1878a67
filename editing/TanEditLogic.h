#pragma once
// The portion-unit dialog without its window: the unit record, the check of
// OK, and for the dish editor the new unit's code and order and its append
// to tan_m.

#include "core/database/StepProgress.h"
#include "platform/db/Database.h"

#include <optional>

namespace zz {

// The unit record the caller owns and the dialog fills.
struct TTaniRec {
    QString syoku_cd;   // food number
    qint32 PecNo = 0;
    qint32 cd = 0;      // 0 asks the dialog for a new code
    QString tan;
    double jyuuryou = 0;
    qint32 jun = 0;
};
using PTaniRec = TTaniRec*;

enum class TanEditControl { Name, Weight };

struct TanEditProblem {
    TanEditControl control;
    QString message;
};

class TanEditLogic {
public:
    // saveToTable: false when the food master editor is the caller (it
    // writes its units when the food is saved).
    TanEditLogic(db::Connection& connection, bool saveToTable, LogWriter log = {});

    // The first failing check of OK, or nothing.
    static std::optional<TanEditProblem> check(const QString& name, const QString& weight);
    // OK after a passed check: fills the record, picks code and order when
    // cd is 0, and appends the unit to tan_m when this caller wants it.
    // False when no code could be read or the append failed: the record is
    // then unchanged and the dialog closes as cancelled, so the caller never
    // takes a unit that is not in tan_m.
    bool accept(TTaniRec& rec, const QString& name, const QString& weight);
    bool savesToTable() const { return m_saveToTable; }

    // The next code (at least 3: g and kg are 1 and 2) and order of the food;
    // 0 when tan_m cannot be read.
    qint32 GetNewCode(qint32 pecNo);
    qint32 GetNewJun(qint32 pecNo);
    // Appends the unit; a food without any unit row gets g and kg first so
    // they stay in its list.
    bool SaveTan(const TTaniRec& rec);

private:
    void log(const QString& line) const;
    db::Connection& m_con;
    bool m_saveToTable;
    LogWriter m_log;
};

} // namespace zz
