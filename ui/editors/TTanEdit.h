#pragma once
// The portion-unit dialog "単位登録": a unit name and its weight in grams.
// On OK the caller's record holds the values; on Cancel it is unchanged.
// Opened by the food master editor it only fills the record (the editor
// writes its units with the food); opened by the dish editor it also picks
// the new unit's code and order and appends the unit to tan_m.

#include "editing/TanEditLogic.h"

#include <QDialog>

class QKeyEvent;
class QLineEdit;

namespace zz {

// The key filters of the food master's edit boxes.
enum class EditKeys { Digits, Decimal };

// Applies a key filter to a key press in `edit`: Enter moves the focus to
// the next control; a refused character is dropped. True when the event was
// taken (the edit must not see it).
bool filterEditKey(QLineEdit* edit, QKeyEvent* event, EditKeys keys);

// Moves the focus from `from` to the next control of its window that takes
// the focus by tab (what Enter does in these windows).
void focusNextControl(QWidget* from);

} // namespace zz

class TTanEdit : public QDialog {
    Q_OBJECT
public:
    // The caller decides: a food master editor (TFrmZaiEdit) as owner keeps
    // the unit in its list, any other owner has it appended to tan_m.
    TTanEdit(QWidget* owner, zz::PTaniRec tanni, zz::db::Connection& connection);
    // saveToTable: false when the food master editor opens the dialog.
    TTanEdit(QWidget* owner, zz::PTaniRec tanni, zz::db::Connection& connection, bool saveToTable);

    void Button1Click(); // O K
    void jyuuryouExit();
    QLineEdit* TanName() const { return m_name; }
    QLineEdit* Jyuuryou() const { return m_weight; }
    bool savesToTable() const { return m_logic.savesToTable(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    zz::PTaniRec pTanRec;
    zz::TanEditLogic m_logic;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_weight = nullptr;
};
