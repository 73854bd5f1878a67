#pragma once
// The food finder "材料検索" of an editor: the food master browser's trees,
// search and list, with the command "追加" that hands every selected food to
// the editor, one ingredient row each. Opening and deleting foods are off;
// making a new food and reclassifying by dragging stay. It is not listed in the window menu and
// closing it only tells its editor.

#include "editing/FoodPickTarget.h"
#include "ui/editors/TZaiSctFrm.h"
#include "editing/ZaiFinderLogic.h"

#include <QPointer>

#include <functional>

class QAction;
class QPushButton;

class TZaiFinder : public TZaiSctFrm {
    Q_OBJECT
public:
    // ownerForm: the editor window (caption, placement, focus); target: the
    // same editor as the receiver of the foods; context: the editor's.
    TZaiFinder(zz::db::Connection* connection, std::vector<zz::FoodColumn> columns, std::vector<GunRecord> gun,
               std::vector<TouRecord> tou, std::vector<ZinRecord> zin, zz::FoodPickTarget* target,
               QWidget* ownerForm, const zz::WindowContext& context);
    ~TZaiFinder() override;

    // The finder on the program's property table and classification lists.
    static TZaiFinder* FromGlobals(zz::db::Connection* connection, zz::FoodPickTarget* target, QWidget* ownerForm,
                                   const zz::WindowContext& context);

    // 追加: the selected foods, in list order, into the editor's rows.
    void AddRyExecute();
    // Caption and place beside the editor, search box focused.
    void FormShow();
    // The editor is going away: nothing is handed to it any more.
    void Detach() { m_target = nullptr; }

    // The selected foods in list order.
    QList<zz::PickedFood> SelectedFoods() const;
    QAction* AddRyAction() const { return m_addRy; }
    QPushButton* BitBtn4() const { return m_bitBtn4; }

    // The editor's field the finder must not cover (global); the editor when unset.
    std::function<QRect()> ServedField;
    // The columns of that field the user reads (food numbers and names): never covered (global).
    std::function<QRect()> ReadColumn;

protected:
    void OpenFoodEditor(const QString& pecNoText) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* frame() const;

    zz::FoodPickTarget* m_target;
    QPointer<QWidget> m_ownerForm;
    QAction* m_addRy = nullptr;
    QPushButton* m_bitBtn4 = nullptr;
};
