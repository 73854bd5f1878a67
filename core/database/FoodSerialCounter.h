#pragma once
// The food serial-number counter (PecNo of table zmst). A new number is never
// one that a food already has: each request re-reads the highest number in
// zmst, so a restore or an import that added foods since start cannot make
// the counter hand out a used number.

#include "core/database/StepProgress.h"
#include "platform/db/Database.h"

#include <optional>

namespace zz {

class FoodSerialCounter {
public:
    explicit FoodSerialCounter(LogWriter log = {}) : m_log(std::move(log)) {}

    // Reads the highest serial number of zmst on this connection (the shared
    // connection, or one the factory opened on "ZMSTF.mdb"). An empty table
    // gives 0. False (counter unchanged, line logged) when the read fails.
    bool GetMaxPecNo(db::Connection& c);
    // The same on a read-only connection of its own on the file "ZMSTF.mdb"
    // in the data directory (start-up, before the shared connection exists).
    bool GetMaxPecNoFromFile(const QString& dataDir);

    // The next free serial number, or nothing when zmst cannot be read (the
    // caller must then not save its food).
    std::optional<qint32> NewPecNo(db::Connection& c);

    qint32 MaxPecNo() const { return FMaxPecNo; }

    static constexpr const char* kFoodFile = "ZMSTF.mdb";

private:
    std::optional<qint32> readMax(db::Connection& c);
    qint32 FMaxPecNo = 0;
    LogWriter m_log;
};

} // namespace zz
