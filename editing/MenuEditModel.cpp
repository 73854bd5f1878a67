/*
 * Builds the menu editor's view of a dish library without widgets: meal tabs, nutrient sums, PFC
 * ratios, dish order, tree actions, drops and the save and close questions. MealFolders feeds the
 * tabs, SumCaption, RenumberDishes and MealFolder. AllDishes narrows to VisibleDishes, which feeds
 * DishesOf and Sums. MoveUp, MoveDown and a successful Drop set the shared m_edit mark; only a
 * successful SaveMenu or a No at the close question clears it. EasyCalc clears the calc feed,
 * refills it from the menu and then reads the work tables, in that order.
 */
#include "editing/MenuEditModel.h"

#include "core/format/FormatFloat.h"
#include "core/messages/Messages.h"
#include "core/messages/MsgDialogs.h"
#include "core/nutrients/TNutritionPropertys.h"
#include "documents/CalcDataFeed.h"
#include "documents/DocumentEnvironment.h"
#include "documents/TKoFile.h"
#include "documents/TKoRyouriFile.h"
#include "documents/TKo_RyouriFiles.h"
#include "platform/db/Database.h"

#include <algorithm>

namespace zz {

namespace {

// Uses the message's table entry for its buttons and default button. A number with no entry falls
// back to Yes/No with no default.
int ask(int message)
{
    const MessageEntry* e = messageEntry(message);
    return MsgConfirm(messageText(message), e ? e->buttons : (mbYes | mbNo), e ? e->defaultButton : mbNone);
}
} // namespace

MenuEditModel::MenuEditModel(TKoFile* ko, TKo_RyouriFiles* dishes, TNutritionPropertys* props)
    : m_ko(ko), m_dishes(dishes), m_props(props)
{
}

DocumentEnvironment* MenuEditModel::env() const
{
    // Without a dish library there is no environment; EasyCalc and SaveMenu treat that as a
    // failure.
    return m_dishes ? &m_dishes->Env() : nullptr;
}

QList<TKTFile*> MenuEditModel::MealFolders() const
{
    QList<TKTFile*> out;
    if (!m_dishes)
        return out;
    TKTFileList& items = m_dishes->Items();
    for (int i = 1; i < items.Count(); ++i) {
        TKTFile* f = items.Get(i);
        // Folder code 0 keeps only meal folders directly under the root; nested meal folders get
        // no tab.
        if (f && f->FileType() == ftMeal && f->FolderCode() == 0)
            out << f;
    }
    return out;
}

QStringList MenuEditModel::TabCaptions() const
{
    // Tab 0 is "全て" here and code 0 in TabMealCodes. Both lists follow the same MealFolders order,
    // so caption i belongs to code i.
    QStringList out{QStringLiteral("全て")};
    for (TKTFile* m : MealFolders())
        out << m->FileName();
    return out;
}

QList<qint32> MenuEditModel::TabMealCodes() const
{
    QList<qint32> out{0};
    for (TKTFile* m : MealFolders())
        out << m->FileCode();
    return out;
}

TKTFile* MenuEditModel::MealFolder(qint32 mealCode) const
{
    for (TKTFile* m : MealFolders())
        if (m->FileCode() == mealCode)
            return m;
    return nullptr;
}

QList<TKoRyouriFile*> MenuEditModel::AllDishes() const
{
    QList<TKoRyouriFile*> out;
    if (!m_dishes)
        return out;
    // Stored items come first, then new ones. The contains check lists a dish found in both lists
    // once, and entries that are not dishes are skipped.
    for (const TKTFileList* list : {static_cast<const TKTFileList*>(&m_dishes->Items()), &m_dishes->NewItems()})
        for (int i = 0; i < list->Count(); ++i)
            if (auto* d = qobject_cast<TKoRyouriFile*>(list->Get(i)); d && !out.contains(d))
                out << d;
    return out;
}

QList<TKoRyouriFile*> MenuEditModel::VisibleDishes() const
{
    QList<TKoRyouriFile*> out;
    if (!m_dishes)
        return out;
    for (TKoRyouriFile* d : AllDishes())
        if (m_dishes->Items().Contains(d) || d->Editing())
            out << d;
    return out;
}

QList<TKoRyouriFile*> MenuEditModel::DishesOf(qint32 mealCode) const
{
    QList<TKoRyouriFile*> out;
    for (TKoRyouriFile* d : VisibleDishes())
        if (d->FolderCode() == mealCode)
            out << d;
    // The sort is stable, so dishes with equal SortNo keep their library order; for example, two
    // dishes both numbered 0 stay as listed.
    std::stable_sort(out.begin(), out.end(),
                     [](const TKoRyouriFile* a, const TKoRyouriFile* b) { return a->SortNo() < b->SortNo(); });
    return out;
}

QString MenuEditModel::SumCaption(qint32 mealCode) const
{
    if (mealCode == 0)
        return QStringLiteral("一日計");
    TKTFile* m = MealFolder(mealCode);
    // An unknown meal code yields the bare caption "計".
    return (m ? m->FileName() : QString()) + QStringLiteral("計");
}

QList<NutrientSum> MenuEditModel::Sums(qint32 mealCode) const
{
    QList<NutrientSum> out;
    if (!m_props)
        return out;
    QList<TKoRyouriFile*> dishes;
    for (TKoRyouriFile* d : VisibleDishes())
        if (mealCode == 0 || d->FolderCode() == mealCode)
            dishes << d;
    for (int i = 0; i < m_props->Count(); ++i) {
        NutritionProperty* p = m_props->Get(i);
        // Hidden properties produce no row, but propIndex keeps the table position i, so the rows'
        // indices can have gaps.
        if (!p || !p->Visible)
            continue;
        double sum = 0;
        for (TKoRyouriFile* d : dishes) {
            // A dish without the nutrient's field adds nothing; with no dishes the sum is 0,
            // formatted like any other sum.
            const int at = d->Nutrition().IndexOf(p->FieldName);
            if (at >= 0)
                sum += d->Nutrition().Value(at);
        }
        out << NutrientSum{p->Name, i, FormatFloat(p->Format, sum)};
    }
    return out;
}

std::optional<MenuRatios> MenuEditModel::EasyCalc() const
{
    DocumentEnvironment* e = env();
    db::Connection* c = nullptr;
    try {
        // A missing environment or menu is thrown here so that it takes the same logged
        // connection-error path.
        if (!e || !m_ko)
            throw db::DbError(QStringLiteral("no environment"));
        c = &e->Connection();
    } catch (const std::exception&) {
        if (e)
            e->Log(QStringLiteral("TEDitKo-EasyCalc-ADOConnection ERR!"));
        return std::nullopt;
    }
    try {
        // The feed is cleared before the refill so that rows from an earlier calculation cannot
        // mix into the new one.
        CalcDataFeed::Clear(*c);
    } catch (const std::exception&) {
        e->Log(QStringLiteral("TEDitKo-EasyCalc-DeleteQueryExeCute-ADOCommandExecute ERR!"));
        return std::nullopt;
    }
    // The menu logs its own failure; shares of a half-filled table would mislead.
    if (!m_ko->InsertCalcTable())
        return std::nullopt;
    try {
        const db::RowSet total = c->query(QStringLiteral("SELECT \"Eneの合計\" FROM W_CalcPFC;"));
        // A missing or non-positive energy total gives "0.0%" for all four labels without reading
        // W_EasyCalc.
        if (total.count() == 0 || total.toDouble(0, QStringLiteral("Eneの合計")) <= 0) {
            const QString zero = QStringLiteral("0.0%");
            return MenuRatios{zero, zero, zero, zero};
        }
        const db::RowSet r = c->query(QStringLiteral("SELECT P, F, C, ProRate FROM W_EasyCalc;"));
        // An empty W_EasyCalc is thrown as an error, so it is logged and yields nothing rather
        // than blank labels.
        if (r.count() == 0)
            throw db::DbError(QStringLiteral("W_EasyCalc is empty"));
        const auto pct = [&r](const char* col) {
            return FormatFloat(QStringLiteral("0.0"), r.toDouble(0, QString::fromLatin1(col))) + QStringLiteral("%");
        };
        return MenuRatios{pct("P"), pct("F"), pct("C"), pct("ProRate")};
    } catch (const std::exception&) {
        e->Log(QStringLiteral("TEDitKo-EasyCalc-ADOConnection ERR!"));
        return std::nullopt;
    }
}

bool MenuEditModel::RenumberDishes()
{
    if (!m_dishes)
        return false;
    bool ok = true;
    // The meal folders themselves, whatever their codes.
    for (TKTFile* meal : MealFolders()) {
        const QList<TKoRyouriFile*> dishes = DishesOf(meal->FileCode());
        // A meal with a single dish keeps whatever number it has.
        if (dishes.size() < 2)
            continue;
        for (int i = 0; i < dishes.size(); ++i)
            ok = dishes[i]->SetSortNo(i + 1) && ok;
    }
    return ok;
}

bool MenuEditModel::MoveUp(TKoRyouriFile* dish)
{
    // The edit mark is set only when the library actually moved the dish.
    if (!m_dishes || !m_dishes->SortNoUp(dish))
        return false;
    m_edit = true;
    return true;
}

bool MenuEditModel::MoveDown(TKoRyouriFile* dish)
{
    if (!m_dishes || !m_dishes->SortNoDown(dish))
        return false;
    m_edit = true;
    return true;
}

MenuTreeState MenuEditModel::TreeSelection(const TKTFile* node, const TKTClipBord* clipboard)
{
    MenuTreeState s;
    if (!node)
        return s;
    switch (node->FileType()) {
    case ftRoot:
        break;
    case ftMeal:
    // Delta folders also ask CanPasteInto, but it requires a meal folder, so paste stays off for
    // them. Dishes enable everything except export, plus up/down.
    case ftDltfolder:
        s.actions.open = true;
        s.paste = CanPasteInto(node, clipboard);
        break;
    case ftCook:
        s.actions.open = s.actions.rename = s.actions.fileDelete = s.actions.copy = s.actions.cut = true;
        s.upDown = true;
        break;
    default:
        break;
    }
    return s;
}

bool MenuEditModel::CanPasteInto(const TKTFile* target, const TKTClipBord* clipboard)
{
    return target && target->FileType() == ftMeal && clipboard && clipboard->HasEntriesOf(ftCook);
}

bool MenuEditModel::AcceptsDrop(const TKTFile* target, const QList<TKTFile*>& items) const
{
    // The target must be a meal folder of this menu's own library, and the item list must not be
    // empty.
    if (!target || target->FileType() != ftMeal || target->FileSystem() != m_dishes || items.isEmpty())
        return false;
    // Only dishes: a folder copied across libraries would arrive as an empty dish.
    for (const TKTFile* f : items)
        if (!f || f->FileType() != ftCook)
            return false;
    return true;
}

int MenuEditModel::Drop(TKTFile* target, const QList<TKTFile*>& items)
{
    if (!AcceptsDrop(target, items))
        return 0;
    int done = 0;
    for (TKTFile* f : items) {
        if (f->FileSystem() == m_dishes) {
            // A dish already in the target meal is not counted. A dish from another library is
            // copied from its SendData entry, and one with no entry is skipped.
            if (f->FolderCode() != target->FileCode() && f->SetFolder(target))
                ++done;
        } else if (auto entry = f->SendData()) {
            if (m_dishes->Receive(target, *entry))
                ++done;
        }
    }
    if (done > 0)
        m_edit = true;
    return done;
}

bool MenuEditModel::Edited() const
{
    return m_edit || (m_ko && m_ko->Edited());
}

void MenuEditModel::SetEdit(bool value)
{
    m_edit = value;
}

bool MenuEditModel::SaveWithQuestion(const NameDialog& askName)
{
    // Any answer other than Yes saves nothing and returns false.
    if (ask(3) != mrYes)
        return false;
    return SaveMenu(askName);
}

bool MenuEditModel::SaveMenu(const NameDialog& askName)
{
    if (!m_ko)
        return false;
    // Without a dialog, the current name is kept.
    const std::optional<QString> name = askName ? askName(m_ko->FileName()) : std::optional<QString>(m_ko->FileName());
    if (!name)
        return false; // cancelled: nothing saved, the edits stay
    bool ok = false;
    DocumentEnvironment* e = env();
    try {
        if (!e)
            throw db::DbError(QStringLiteral("no environment"));
        // The new name and the menu's rows are stored together or not at all.
        db::Transaction tx(e->Connection(), db::Transaction::Join);
        // An unchanged name skips SetFileName. The transaction commits only when both the rename
        // and the save succeed.
        ok = (*name == m_ko->FileName() || m_ko->SetFileName(*name)) && m_ko->Save();
        if (ok)
            tx.commit();
    } catch (const std::exception&) {
        if (e)
            e->Log(QStringLiteral("TEDitKo-SaveMenu-DBConnection-Error"));
        ok = false;
    }
    if (!ok) {
        // The document is marked edited again after a failure, so the close question still asks.
        if (m_ko)
            m_ko->SetEdited(true);
        MsgWarning(zz::saveErrorText());
        return false;
    }
    m_edit = false;
    return true;
}

bool MenuEditModel::CanClose(const std::function<void(TKoRyouriFile*)>& closeDishEditor, const NameDialog& askName)
{
    // Each open dish editor is closed through the callback, or through FormClose when there is
    // none. The first one still open stops the close; editors already closed stay closed.
    for (TKoRyouriFile* d : AllDishes()) {
        if (!d->Editing())
            continue;
        if (closeDishEditor)
            closeDishEditor(d);
        else
            d->FormClose();
        if (d->Editing())
            return false;
    }
    if (!Edited())
        return true;
    // Yes closes only if the save succeeds. No clears both edit marks. Cancel or any other answer
    // keeps the editor open.
    switch (ask(8)) {
    case mrYes:
        return SaveMenu(askName);
    case mrNo:
        if (m_ko)
            m_ko->SetEdited(false);
        m_edit = false;
        return true;
    default:
        return false;
    }
}

} // namespace zz
