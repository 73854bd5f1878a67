#pragma once
// The portion-unit dialog "単位登録": a unit name and its weight in grams.
// On OK the caller's record holds the values; on Cancel it is unchanged.

#include "editors/TanEditLogic.h"

#include <QDialog>

class QLineEdit;

class TTanEdit : public QDialog {
    Q_OBJECT
public:
    // saveToTable: false when the food master editor opens the dialog.
    TTanEdit(QWidget* owner, zz::PTaniRec tanni, zz::db::Connection& connection, bool saveToTable);

    void Button1Click(); // O K
    void jyuuryouExit();
    QLineEdit* TanName() const { return m_name; }
    QLineEdit* Jyuuryou() const { return m_weight; }

private:
    zz::PTaniRec pTanRec;
    zz::TanEditLogic m_logic;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_weight = nullptr;
};
