#pragma once
// The menu editor's rules without a window: meal tabs, nutrient sums per
// meal or day, the PFC and animal-protein ratios, renumbering of the dishes
// of each meal, which actions a tree selection enables, which drops and
// pastes a menu accepts (dishes into meal folders only), and the save and
// close questions. The editor window only asks.
//
// Edited is the editor's own mark or the menu document's: every change of a
// dish in the work tables marks the document, so nothing slips past the
// close question.

#include "core/clipboard/TKTClipBord.h"
#include "documents/TKoFile.h"
#include "editing/LibraryWindowLogic.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class TKTFile;
class TKoFile;
class TKoRyouriFile;
class TKo_RyouriFiles;
class TNutritionPropertys;

namespace zz {

class DocumentEnvironment;

// The four ratio labels' texts ("12.3%").
struct MenuRatios {
    QString P, F, C, Pro;
    bool operator==(const MenuRatios&) const = default;
};

// One row of the sums list: a visible nutrient, its position in the
// property table and its formatted sum.
struct NutrientSum {
    QString name;
    int propIndex = 0;
    QString text;
};

// What a tree selection enables in the menu editor.
struct MenuTreeState {
    SelectionActions actions;
    bool paste = false;
    bool upDown = false;
};

class MenuEditModel {
public:
    // The name dialog: the name the user confirmed, or nothing when cancelled.
    using NameDialog = std::function<std::optional<QString>(const QString& current)>;

    MenuEditModel(TKoFile* ko, TKo_RyouriFiles* dishes, TNutritionPropertys* props);

    TKoFile* Ko() const { return m_ko.data(); }
    TKo_RyouriFiles* Dishes() const { return m_dishes; }

    // --- meal tabs ---
    // The meal folders directly under the root, in the library's list order.
    QList<TKTFile*> MealFolders() const;
    // "全て", then one caption per meal folder.
    QStringList TabCaptions() const;
    // Per tab, the meal code it shows (0 for "全て"): the folder's own code.
    QList<qint32> TabMealCodes() const;
    TKTFile* MealFolder(qint32 mealCode) const;

    // --- sums and ratios ---
    // The second column's caption: "<meal>計", or "一日計" for the day.
    QString SumCaption(qint32 mealCode) const;
    // One row per visible nutrient: the sum over the meal's dishes (all
    // dishes for meal 0), formatted by the nutrient's format.
    QList<NutrientSum> Sums(qint32 mealCode) const;
    // Refills w_CalcData from the menu and reads the ratios; nothing when a
    // step failed (logged, labels stay as they were).
    std::optional<MenuRatios> EasyCalc() const;

    // --- order ---
    // Each meal with at least two dishes is numbered 1, 2, ... in sort order.
    bool RenumberDishes();
    // Moves a dish one place within its meal; sets Edited.
    bool MoveUp(TKoRyouriFile* dish);
    bool MoveDown(TKoRyouriFile* dish);

    // --- selection, paste and drops ---
    static MenuTreeState TreeSelection(const TKTFile* node, const TKTClipBord* clipboard);
    // Paste only into a meal folder and only dishes.
    static bool CanPasteInto(const TKTFile* target, const TKTClipBord* clipboard);
    // The drag-over test: a meal folder of this menu receives dishes;
    // roots, menus, folders and delta folders are refused.
    bool AcceptsDrop(const TKTFile* target, const QList<TKTFile*>& items) const;
    // Dishes of this menu move to the target meal; dishes of other libraries
    // are copied in. Returns how many; sets Edited when any.
    int Drop(TKTFile* target, const QList<TKTFile*>& items);

    // --- edited, save and close ---
    bool Edited() const;
    void SetEdit(bool value);
    // The confirmation "保存します。よろしいですか？" (Yes/No); on Yes SaveMenu.
    bool SaveWithQuestion(const NameDialog& askName);
    // The name dialog, then the menu's save in one transaction with the new
    // name. A failed save shows "保存中にエラーが発生しました。" and keeps
    // the edits (and the stored menu); Edited is cleared only on success.
    bool SaveMenu(const NameDialog& askName);
    // The close query. First every open dish editor of the menu is asked to
    // close (closeDishEditor closes it and lets its window go); one still open
    // refuses. Then, when edited, "編集中の内容は保存されていません。..."
    // (Yes/No/Cancel): Yes saves (closing only when the save succeeded), No
    // drops the edits, Cancel stays.
    bool CanClose(const std::function<void(TKoRyouriFile*)>& closeDishEditor, const NameDialog& askName);

    // The dishes of the menu (new, unsaved ones included).
    QList<TKoRyouriFile*> AllDishes() const;
    // The dishes shown: stored ones, and new ones while their editor is open
    // (a new dish that was never saved has no rows and is not shown).
    QList<TKoRyouriFile*> VisibleDishes() const;
    // The shown dishes of one meal in sort order (stable).
    QList<TKoRyouriFile*> DishesOf(qint32 mealCode) const;

private:
    DocumentEnvironment* env() const;

    QPointer<TKoFile> m_ko;
    TKo_RyouriFiles* m_dishes = nullptr;
    TNutritionPropertys* m_props = nullptr;
    bool m_edit = false;
};

} // namespace zz
