/*
 * Backs the food editor: loading a food from zmst with its units from tan_m, formatting each box
 * as it is left, checking the input, and saving the food and its units in one transaction.
 * FoodUnitList keeps the visible units ordered by jun, plus hidden rows that share a jun with the
 * previous one. It falls back to the base units g and kg when there are no rows. m_shown maps each
 * field to the text it was shown with and its exact stored value, so a box left untouched saves
 * the stored value rather than its rounded text. load sets PecNo, ZaiCode and m_stored, which
 * reset, checkInput and save then rely on.
 */
#include "editing/FoodEditLogic.h"

#include "core/Common.h"
#include "core/database/ForeignValues.h"
#include "core/format/FormatFloat.h"
#include "core/messages/Messages.h"
#include "core/nutrients/TNutritionPropertys.h"

#include <algorithm>
#include <cmath>

namespace zz {

namespace {

// Message-table numbers of the checks.
constexpr int kMsgNotSelected = 19;
constexpr int kMsgNotEntered = 20;
constexpr int kMsgCodeUsed = 23;

// Labels that name the two rate boxes in refusal messages.
const QString kRefBox = QStringLiteral("廃棄率");
const QString kWcaBox = QStringLiteral("重量変化率");

// A unit whose weight is held as two-decimal text; for example, weight 1000 gives "1000.00".
FoodUnit unit(const char* tan, double weight, int cd, int jun)
{
    return {QString::fromUtf8(tan), FormatFloat(QStringLiteral("0.00"), weight), cd, jun};
}

double toNumber(const QString& text)
{
    // Text that is not a number reads as 0.
    double v = 0;
    FoodEditLogic::numeric(text, &v);
    return v;
}

} // namespace

// ---------------------------------------------------------------- units

void FoodUnitList::addBaseUnits()
{
    // The base units are g (1 gram, code 1) and kg (1000 grams, code 2). remove refuses every code
    // below 3.
    m_items.push_back(unit("g", 1, 1, 1));
    m_items.push_back(unit("kg", 1000, 2, 2));
}

void FoodUnitList::loadRows(const db::RowSet& rows)
{
    clear();
    // A food with no unit rows still gets g and kg.
    if (rows.isEmpty()) {
        addBaseUnits();
        return;
    }
    for (int i = 0; i < rows.count(); ++i) {
        FoodUnit u{rows.toText(i, "tan"), FormatFloat(QStringLiteral("0.00"), rows.toDouble(i, "jyuuryou")),
                   qint32(rows.toInt(i, "tan_cd")), qint32(rows.toInt(i, "jun"))};
        // Rows arrive ordered by jun. A row whose jun equals the last visible one's is kept
        // hidden, not listed, yet save still writes it back.
        if (!m_items.empty() && m_items.back().jun == u.jun)
            m_hidden.push_back(u);
        else
            m_items.push_back(u);
    }
}

FoodUnit FoodUnitList::newUnit() const
{
    // The new code is above every code in use, visible or hidden, and at least 3, so it never
    // takes a base unit's code. For example, codes 1, 2 and 5 give 6.
    qint32 maxCd = 0;
    for (const FoodUnit& u : m_items)
        maxCd = std::max(maxCd, u.cd);
    for (const FoodUnit& u : m_hidden)
        maxCd = std::max(maxCd, u.cd);
    FoodUnit u;
    u.cd = std::max(3, maxCd + 1);
    u.jun = qint32(m_items.size()) + 2;
    u.weight = QStringLiteral("0.00");
    return u;
}

bool FoodUnitList::remove(int index)
{
    // Base units cannot be removed. After a removal, jun is renumbered 0, 1, 2 and so on in list
    // order.
    if (index < 0 || index >= int(m_items.size()) || m_items[size_t(index)].cd < 3)
        return false;
    m_items.erase(m_items.begin() + index);
    for (size_t i = 0; i < m_items.size(); ++i)
        m_items[i].jun = qint32(i);
    return true;
}

int FoodUnitList::exchange(int index, int other)
{
    if (m_items.size() < 2 || index < 0 || index >= int(m_items.size()) || other < 0 || other >= int(m_items.size()))
        return -1;
    // Swapping the two jun values and re-sorting moves the item. stable_sort keeps items with an
    // equal jun in their present order.
    std::swap(m_items[size_t(index)].jun, m_items[size_t(other)].jun);
    const FoodUnit moved = m_items[size_t(index)];
    std::stable_sort(m_items.begin(), m_items.end(), [](const FoodUnit& a, const FoodUnit& b) { return a.jun < b.jun; });
    // The moved item is found again by code, jun and name, and its new position is returned. The
    // result is -1 for fewer than two units or an index out of range, as with moveUp at 0.
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].cd == moved.cd && m_items[i].jun == moved.jun && m_items[i].tan == moved.tan)
            return int(i);
    return -1;
}

int FoodUnitList::moveUp(int index) { return exchange(index, index - 1); }
int FoodUnitList::moveDown(int index) { return exchange(index, index + 1); }

// ---------------------------------------------------------------- editor

FoodEditLogic::FoodEditLogic(db::Connection& connection, std::vector<FoodNutrientField> fields,
                             std::vector<GunRecord> gun, std::vector<TouRecord> tou, std::vector<ZinRecord> zin,
                             LogWriter log)
    : m_con(connection), m_fields(std::move(fields)), m_gun(std::move(gun)), m_tou(std::move(tou)),
      m_zin(std::move(zin)), m_log(std::move(log))
{
}

std::vector<FoodNutrientField> FoodEditLogic::fieldsOf(TNutritionPropertys& properties)
{
    std::vector<FoodNutrientField> out;
    for (int i = 0; i < properties.Count(); ++i)
        if (NutritionProperty* p = properties.Get(i))
            out.push_back({p->FieldName, p->Format, p->Digit, p->PName1 + p->PName2, p->PTanni});
    return out;
}

QStringList FoodEditLogic::gunItems() const
{
    QStringList out;
    // Items read "name(subname)" in vector order, so a combo index is the vector index that
    // fillFrom and save use.
    for (const GunRecord& r : m_gun)
        out << r.dai_name + "(" + r.syou_name + ")";
    return out;
}

QStringList FoodEditLogic::touItems() const
{
    QStringList out;
    for (const TouRecord& r : m_tou)
        out << r.name + "(" + r.name2 + ")";
    return out;
}

QStringList FoodEditLogic::zinItems() const
{
    QStringList out;
    for (const ZinRecord& r : m_zin)
        out << r.name + "(" + r.name2 + ")";
    return out;
}

QStringList FoodEditLogic::kubunItems()
{
    // Index 0 is stored as D_S 1 and index 1 as D_S 2.
    return {QStringLiteral("動物性食品"), QStringLiteral("植物性他食品")};
}

bool FoodEditLogic::numeric(const QString& text, double* value)
{
    // IsNumeric screens the text first. Infinities and NaN are refused too, and value is written
    // only on success.
    if (!IsNumeric(text))
        return false;
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return false;
    if (value)
        *value = v;
    return true;
}

QString FoodEditLogic::leaveCode(const QString& text)
{
    // An emptied code box stays empty so checkInput can report it. Text that is not a number from
    // 0 to the int maximum gives "00000". Otherwise the number is truncated and padded to five
    // digits; for example, "42.9" gives "00042" and "1234567" stays as it is.
    if (text.isEmpty())
        return text;
    double v = 0;
    if (!numeric(text, &v) || v < 0 || v > 2147483647.0)
        return QStringLiteral("00000");
    return QString::asprintf("%.5d", int(v));
}

QString FoodEditLogic::leaveNutrient(const QString& text, const QString& format)
{
    double v = 0;
    // When the entry is not a number, the format text itself becomes the box text.
    if (!numeric(text, &v))
        return format;
    return FormatFloat(format, v);
}

QString FoodEditLogic::leaveRate(const QString& text)
{
    double v = 0;
    // Rates become whole numbers, and "0" when unreadable.
    if (!numeric(text, &v))
        return QStringLiteral("0");
    return FormatFloat(QStringLiteral("0"), v);
}

QString FoodEditLogic::leaveWeight(const QString& text)
{
    double v = 0;
    // Weights keep two decimals, and "0.00" when unreadable.
    if (!numeric(text, &v))
        return QStringLiteral("0.00");
    return FormatFloat(QStringLiteral("0.00"), v);
}

QString FoodEditLogic::weightText(double grams)
{
    return FormatFloat(QStringLiteral("0.00"), grams);
}

FoodEditState FoodEditLogic::newState() const
{
    FoodEditState s;
    // A new food shows each nutrient as its bare format text and has only the base units.
    for (const FoodNutrientField& f : m_fields)
        s.nutrients << f.format;
    s.units.addBaseUnits();
    return s;
}

bool FoodEditLogic::fillFrom(const db::RowSet& rows, FoodEditState& state, ShownValues& shown) const
{
    // With no row, neither state nor shown is touched.
    if (rows.isEmpty())
        return false;
    shown.clear();
    // Each displayed value is recorded with its exact figure, so valueOf, savedValue and save can
    // tell an untouched box from a typed one.
    auto show = [&rows, &shown](const QString& field, const QString& format) {
        const double v = rows.toDouble(0, field);
        const QString text = FormatFloat(format, v);
        shown[field] = {text, v};
        return text;
    };
    state.code = rows.toText(0, "Code");
    // A loaded food's code is fixed. checkExisting, reset and checkInput depend on this flag.
    state.codeEnabled = false;
    state.name = rows.toText(0, "Name");
    // An index stays -1 when the stored code is not in its list, and checkInput then reports that
    // box as not selected.
    state.gunIndex = state.touIndex = state.zinIndex = -1;
    const qint64 syou = rows.toInt(0, "syou_cd"), tou = rows.toInt(0, "tou_cd"), zin = rows.toInt(0, "zin_cd");
    for (size_t i = 0; i < m_gun.size(); ++i)
        if (m_gun[i].syou_cd == syou) { state.gunIndex = int(i); break; }
    for (size_t i = 0; i < m_tou.size(); ++i)
        if (m_tou[i].tou_cd == tou) { state.touIndex = int(i); break; }
    for (size_t i = 0; i < m_zin.size(); ++i)
        if (m_zin[i].Zin_cd == zin) { state.zinIndex = int(i); break; }
    // D_S 1 gives index 0, and any other value gives 1.
    state.kubunIndex = rows.toInt(0, "D_S") == 1 ? 0 : 1;
    state.nutrients.clear();
    for (const FoodNutrientField& f : m_fields)
        state.nutrients << show(f.field, f.format);
    state.ref = show(QStringLiteral("Ref"), QStringLiteral("0"));
    state.wca = show(QStringLiteral("Wca"), QStringLiteral("0"));
    return true;
}

double FoodEditLogic::valueOf(const QString& field, const QString& text) const
{
    const auto it = m_shown.find(field);
    // An untouched box gives the exact stored figure; for example, a stored 0.35 shown as "0"
    // gives 0.35.
    if (it != m_shown.end() && it->second.first == text)
        return it->second.second;
    return toNumber(text);
}

double FoodEditLogic::savedValue(const FoodNutrientField& f, const QString& text) const
{
    const auto it = m_shown.find(f.field);
    if (it != m_shown.end() && it->second.first == text)
        return it->second.second;
    const double v = toNumber(text);
    // Fields with no digits drop the fraction of a typed value; for example, "12.6" becomes 12.
    return f.digit != 0 ? v : std::trunc(v);
}

std::optional<FoodEditState> FoodEditLogic::load(qint32 pecNo)
{
    // PecNo is set before the read, so even a failed read leaves the editor on this serial number.
    PecNo = pecNo;
    // Serial number 0 means a new food with base units and nothing read.
    if (pecNo == 0)
        return newState();
    FoodEditState s = newState();
    // The units are cleared so that only tan_m rows, or the base units when there are none,
    // appear.
    s.units.clear();
    try {
        const db::RowSet rows = m_con.query(QStringLiteral("SELECT * FROM zmst WHERE PecNo = ?"), {pecNo});
        // ZaiCode and m_stored are set only when the row was found. m_stored is what later lets
        // save overwrite that row.
        if (fillFrom(rows, s, m_shown)) {
            ZaiCode = s.code;
            m_stored = true;
        }
    } catch (const db::DbError&) {
        log(QStringLiteral("TFrmZaiEdit.LoadData-DBOpenErr!!"));
        return std::nullopt;
    }
    loadUnits(s);
    return s;
}

void FoodEditLogic::loadUnits(FoodEditState& state)
{
    // Without a code, the units are left as they are.
    if (ZaiCode.isEmpty())
        return;
    try {
        state.units.loadRows(m_con.query(
            QStringLiteral("SELECT tan_cd, tan, jun, jyuuryou FROM tan_m WHERE PecNo = ? ORDER BY jun, rowid"), {PecNo}));
    } catch (const db::DbError&) {
        // A failed read leaves no units at all, not even the base units.
        state.units.clear();
        log(QStringLiteral("TFrmZaiEdit.LoadTan-DBOpenErr!!"));
    }
}

bool FoodEditLogic::reset(FoodEditState& state)
{
    // Only a stored food, whose code box is disabled, can be reset.
    if (state.codeEnabled)
        return false;
    try {
        // The zmst2 row with the same serial number fills a copy. Units and code state are carried
        // over, and state and m_shown change only when a row was found.
        const db::RowSet rows = m_con.query(QStringLiteral("SELECT * FROM zmst2 WHERE PecNo = ?"), {PecNo});
        FoodEditState copy = state;
        ShownValues shown;
        if (!fillFrom(rows, copy, shown))
            return false;
        copy.units = state.units;
        copy.codeEnabled = state.codeEnabled;
        state = std::move(copy);
        m_shown = std::move(shown);
        return true;
    } catch (const db::DbError&) {
        log(QStringLiteral("TFrmZaiEdit.Reset-DBOpenErr!!"));
        return false;
    }
}

bool FoodEditLogic::checkExisting(const FoodEditState& state)
{
    // Only a new food's code is checked; a loaded food keeps its own.
    if (state.code.isEmpty() || !state.codeEnabled)
        return false;
    try {
        // A match under any other serial number counts as used; the editor's own PecNo is
        // excluded.
        return !m_con.query(QStringLiteral("SELECT PecNo FROM zmst WHERE Code = ? AND PecNo <> ? LIMIT 1"),
                            {state.code, PecNo}).isEmpty();
    } catch (const db::DbError&) {
        log(QStringLiteral("TFrmZaiEdit.CheckExisting-DBOpenErr!!"));
        return false;
    }
}

// Returns the first failing check in this order. The position counts nutrients from 0 to n-1, then
// Ref as n and Wca as n+1.
std::optional<FoodEditProblem> FoodEditLogic::checkInput(const FoodEditState& state)
{
    using C = FoodEditControl;
    if (state.code.isEmpty())
        return FoodEditProblem{C::Code, -1, messageText(kMsgNotEntered)};
    if (checkExisting(state))
        return FoodEditProblem{C::Code, -1, messageText(kMsgCodeUsed)};
    if (state.name.isEmpty())
        return FoodEditProblem{C::Name, -1, messageText(kMsgNotEntered)};
    if (state.gunIndex < 0 || state.gunIndex >= int(m_gun.size()))
        return FoodEditProblem{C::Gun, -1, messageText(kMsgNotSelected)};
    if (state.touIndex < 0 || state.touIndex >= int(m_tou.size()))
        return FoodEditProblem{C::Tou, -1, messageText(kMsgNotSelected)};
    if (state.zinIndex < 0 || state.zinIndex >= int(m_zin.size()))
        return FoodEditProblem{C::Zin, -1, messageText(kMsgNotSelected)};
    if (state.kubunIndex < 0 || state.kubunIndex > 1)
        return FoodEditProblem{C::Kubun, -1, messageText(kMsgNotSelected)};
    const int n = int(m_fields.size());
    for (int i = 0; i < n; ++i)
        if (i >= state.nutrients.size() || state.nutrients[i].isEmpty())
            return FoodEditProblem{C::Nutrient, i, messageText(kMsgNotEntered)};
    if (state.ref.isEmpty())
        return FoodEditProblem{C::Ref, n, messageText(kMsgNotEntered)};
    if (state.wca.isEmpty())
        return FoodEditProblem{C::Wca, n + 1, messageText(kMsgNotEntered)};
    // Each value as it would be saved keeps the bound a restore and a drop
    // hold it to: a food the editor saves never makes a backup unrestorable.
    for (int i = 0; i < n; ++i) {
        const FoodNutrientField& f = m_fields[size_t(i)];
        // A field without a label is named by its field name in the message.
        const QString refusal = foreign::boxRefusal(f.label.isEmpty() ? f.field : f.label,
                                                    foreign::NutrientBounds::Compiled().of(f.field),
                                                    savedValue(f, state.nutrients[i]));
        if (!refusal.isEmpty())
            return FoodEditProblem{C::Nutrient, i, refusal};
    }
    // A refuse rate of 100 % or more leaves no edible part: every gross
    // weight computed from it would divide by zero or turn negative.
    if (const QString r = foreign::boxRefusal(kRefBox, foreign::kRefuseRate, valueOf(QStringLiteral("Ref"), state.ref));
        !r.isEmpty())
        return FoodEditProblem{C::Ref, n, r};
    if (const QString r = foreign::boxRefusal(kWcaBox, foreign::kWeightChange, valueOf(QStringLiteral("Wca"), state.wca));
        !r.isEmpty())
        return FoodEditProblem{C::Wca, n + 1, r};
    return std::nullopt;
}

bool FoodEditLogic::save(FoodEditState& state, const std::function<std::optional<qint32>()>& newPecNo)
{
    // Any problem refuses the save; the problem itself is not returned here.
    if (checkInput(state))
        return false;
    if (PecNo == 0) {
        // A new food takes its serial number from newPecNo. None, or one of 0 or below, refuses
        // the save with PecNo left at 0.
        const std::optional<qint32> next = newPecNo ? newPecNo() : std::nullopt;
        if (!next || *next <= 0) {
            log(QStringLiteral("TFrmZaiEdit.Save-DBConnection-Error"));
            return false;
        }
        PecNo = *next;
    }
    // The rates are worked out before the transaction so they can be compared with the stored ones
    // below.
    const double ref = valueOf(QStringLiteral("Ref"), state.ref), wca = valueOf(QStringLiteral("Wca"), state.wca);
    // step names the stage for the log; for example, a failing tan_m insert logs
    // "TZaiEdit.SaveTan-Write-Error".
    QString step = QStringLiteral("TFrmZaiEdit.Save-DBConnection-Error");
    try {
        db::Transaction tx(m_con);
        step = QStringLiteral("TFrmZaiEdit.Save-Table-Open-Error");
        const db::RowSet old = m_con.query(QStringLiteral("SELECT Ref, Wca FROM zmst WHERE PecNo = ?"), {PecNo});
        const bool exists = !old.isEmpty();
        // A row already exists under this serial number although this editor never loaded or saved
        // it. It is not overwritten, and PecNo goes back to 0.
        if (exists && !m_stored) {
            log(QStringLiteral("TFrmZaiEdit.Save-Write-Error"));
            PecNo = 0;
            return false; // rolled back by the transaction's end
        }
        // Changed rates rewrite w_chg_zai below; a new row never counts as changed.
        const bool rateChanged = exists && (old.toDouble(0, "Ref") != ref || old.toDouble(0, "Wca") != wca);

        step = QStringLiteral("TFrmZaiEdit.Save-Write-Error");
        QStringList cols{QStringLiteral("Code"), QStringLiteral("PecNo"), QStringLiteral("Name"), QStringLiteral("D_S"),
                         QStringLiteral("tou_cd"), QStringLiteral("zin_cd"), QStringLiteral("syou_cd")};
        // kubunIndex + 1 gives D_S 1 or 2, and the combo indexes were range-checked by checkInput.
        db::Params values{state.code, PecNo, state.name, state.kubunIndex + 1,
                          m_tou[size_t(state.touIndex)].tou_cd, m_zin[size_t(state.zinIndex)].Zin_cd,
                          m_gun[size_t(state.gunIndex)].syou_cd};
        // What the boxes now stand for, once the save is committed.
        ShownValues written;
        for (size_t i = 0; i < m_fields.size(); ++i) {
            cols << m_fields[i].field;
            const QString& text = state.nutrients[int(i)];
            const auto shown = m_shown.find(m_fields[i].field);
            if (shown != m_shown.end() && shown->second.first == text) {
                values << shown->second.second; // untouched: the value as stored
                written[m_fields[i].field] = shown->second;
                continue;
            }
            const double stored = savedValue(m_fields[i], text);
            // Fields with no digits are bound as integers, and the others as doubles.
            values << (m_fields[i].digit != 0 ? QVariant(stored) : QVariant(qint64(stored)));
            written[m_fields[i].field] = {text, stored};
        }
        cols << QStringLiteral("Ref") << QStringLiteral("Wca");
        values << ref << wca;
        written[QStringLiteral("Ref")] = {state.ref, ref};
        written[QStringLiteral("Wca")] = {state.wca, wca};
        QStringList quoted;
        for (const QString& c : cols)
            quoted << QLatin1Char('"') + QString(c).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
        if (exists) {
            QStringList sets;
            for (const QString& q : quoted)
                sets << q + " = ?";
            db::Params p = values;
            // PecNo is bound last, for the WHERE clause.
            p << PecNo;
            m_con.execute(QStringLiteral("UPDATE zmst SET %1 WHERE PecNo = ?").arg(sets.join(", ")), p);
        } else {
            // The insert gets one placeholder per column.
            m_con.execute(QStringLiteral("INSERT INTO zmst (%1) VALUES (%2)")
                              .arg(quoted.join(", "), QStringList(quoted.size(), QStringLiteral("?")).join(", ")),
                          values);
        }
        const QString zaiCode = state.code;

        if (rateChanged) {
            step = QStringLiteral("TZaiEdit.Save w_chg_zai-TableOpen-Error");
            // w_chg_zai keeps one row per food, so the old row goes before the new rates are
            // inserted.
            m_con.execute(QStringLiteral("DELETE FROM w_chg_zai WHERE PecNo = ?"), {PecNo});
            step = QStringLiteral("TZaiEdit.Save w_chg_zai-Write-Error");
            m_con.execute(QStringLiteral("INSERT INTO w_chg_zai (Z_Code, PecNo, Ref, Wca) VALUES (?, ?, ?, ?)"),
                          {zaiCode, PecNo, ref, wca}); // exact: the recalculation divides by them
        }

        step = QStringLiteral("TZaiEdit.SaveTan--DeleteQueryExeCute-ADOCommandExecute ERR!");
        // All units are rewritten, the visible ones in order and then the hidden ones, so hidden
        // rows survive a save. Weights are stored from their text.
        m_con.execute(QStringLiteral("DELETE FROM tan_m WHERE PecNo = ?"), {PecNo});
        step = QStringLiteral("TZaiEdit.SaveTan-Write-Error");
        auto writeUnit = [&](const FoodUnit& u) {
            m_con.execute(QStringLiteral("INSERT INTO tan_m (Z_Code, PecNo, tan_cd, tan, jun, jyuuryou) VALUES (?, ?, ?, ?, ?, ?)"),
                          {zaiCode, PecNo, u.cd, u.tan, u.jun, toNumber(u.weight)});
        };
        for (const FoodUnit& u : state.units.items())
            writeUnit(u);
        for (const FoodUnit& u : state.units.hidden())
            writeUnit(u);
        // ZaiCode, m_stored and m_shown change only after the commit. A failed save leaves them as
        // they were, though a newly drawn PecNo stays.
        tx.commit();
        ZaiCode = zaiCode;
        m_stored = true;
        m_shown = std::move(written);
    } catch (const db::DbError&) {
        log(step);
        return false;
    }
    // Once saved, the code is fixed, as for a loaded food.
    state.codeEnabled = false;
    return true;
}

void FoodEditLogic::log(const QString& line) const
{
    // Without a writer, log lines are dropped.
    if (m_log)
        m_log(line);
}

} // namespace zz
