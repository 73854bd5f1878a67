#pragma once
// The food master editor "材料編集": one food's number, name and
// classification, one box per nutrient, the refuse and weight-change rates
// and the portion units. Saving writes zmst, tan_m and (when a rate changed)
// w_chg_zai in one transaction; the rules live in FoodEditLogic.

#include "editing/FoodEditLogic.h"
#include "ui/shell/WindowContext.h"
#include "ui/shell/WindowHost.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QAction;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class TTanEdit;
class TZaiSctFrm;

class TFrmZaiEdit : public QWidget {
    Q_OBJECT
public:
    // ZaiCode: the food's serial number as text, or empty for a new food.
    // The owner (the browser) is refreshed after each save (may be null); the
    // context's host registers the window in the "ウィンドウ" menu.
    TFrmZaiEdit(TZaiSctFrm* owner, const QString& ZaiCode, zz::db::Connection& connection,
                std::vector<zz::FoodNutrientField> fields, std::vector<GunRecord> gun,
                std::vector<TouRecord> tou, std::vector<ZinRecord> zin, const zz::WindowContext& context);
    ~TFrmZaiEdit() override;

    // The editor on the program's property table and classification lists.
    static TFrmZaiEdit* FromGlobals(TZaiSctFrm* owner, const QString& ZaiCode, zz::db::Connection& connection,
                                    const zz::WindowContext& context);

    // Where a new food's serial number comes from (the central counter by default).
    using SerialSource = std::function<std::optional<qint32>()>;
    void setSerialSource(SerialSource source) { m_serial = std::move(source); }

    // The place of each nutrient trio (name label, box, unit label; the two
    // rate trios last) on pages of the given size: page index, top-left of
    // the name label and the width of the name labels of its column. Trios
    // go down a column, then right; a column is as wide as its longest name
    // (nameWidths, at least 90) and goes to the next page when it would
    // reach past the page's right edge.
    struct TrioPlace {
        int page = 0;
        QPoint pos;
        int nameWidth = 90;
    };
    static std::vector<TrioPlace> TrioLayout(const std::vector<int>& nameWidths, int unitWidth, const QSize& page);
    static constexpr int kBoxWidth = 65;
    static constexpr int kTrioGap = 3; // between the label, the box and the unit

    virtual void InitTanList();
    virtual void LoadData();
    virtual void LoadTan();
    virtual bool Save();
    // The first problem of the input, shown with the control at fault focused.
    bool CheckInput();

    // --- handlers
    void BitBtn1Click();   // 閉じる
    void BtnSaveClick();   // 保 存
    void ResetClick();     // 初期値に戻す
    void btnEditClick();   // 追 加 / 編 集
    void btmDeleteClick(); // 削 除
    void ListUpExecute();
    void ListDownExecute();
    void EditZaiExit();
    void NutEditExit(int index);
    void TanListChange();

    // --- state, for the owner and tests
    QString ZaiCode() const { return m_logic.ZaiCode; }
    qint32 PecNo() const { return m_logic.PecNo; }
    bool Edited() const { return m_edited; }
    zz::FoodEditState state() const;
    const zz::FoodUnitList& units() const { return m_units; }
    QLineEdit* EditZai() const { return m_editZai; }
    QLineEdit* EditName() const { return m_editName; }
    QComboBox* CmbGun() const { return m_cmbGun; }
    QComboBox* CmbTou() const { return m_cmbTou; }
    QComboBox* CmbZin() const { return m_cmbZin; }
    QComboBox* CmbKubun() const { return m_cmbKubun; }
    // Nutrient box by index; the rates follow the last nutrient.
    QLineEdit* NutEdit(int index) const;
    int NutEditCount() const { return int(m_boxes.size()); }
    QTabWidget* Pages() const { return m_pages; }
    QTreeWidget* TanList() const { return m_tanList; }
    QPushButton* BtnEdit() const { return m_btnEdit; }
    QPushButton* BtmDelete() const { return m_btmDelete; }
    QPushButton* BtnUp() const { return m_btnUp; }
    QPushButton* BtnDown() const { return m_btnDown; }

protected:
    // Runs the unit dialog modally; its result code (tests answer it).
    virtual int ExecUnitDialog(TTanEdit& dialog);

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
    void buildNutrientBoxes();
    void showState(const zz::FoodEditState& state);
    void showUnits(int select);
    int selectedUnit() const;
    void editUnit(int index, bool added);
    QWidget* controlOf(const zz::FoodEditProblem& problem) const;
    void focusControl(QWidget* control);
    void setEdited() { m_edited = true; }
    std::optional<qint32> nextSerial();

    zz::db::Connection& m_con;
    zz::FoodEditLogic m_logic;
    QPointer<TZaiSctFrm> m_owner;
    zz::WindowContext m_ctx;
    zz::WindowHost* m_host;
    SerialSource m_serial;
    zz::FoodUnitList m_units;
    bool m_edited = false;
    bool m_shown = false;
    bool m_closing = false;

    QPushButton* m_btnSave = nullptr;
    QPushButton* m_bitBtn1 = nullptr;
    QPushButton* m_reset = nullptr;
    QLineEdit* m_editZai = nullptr;
    QLineEdit* m_editName = nullptr;
    QComboBox* m_cmbGun = nullptr;
    QComboBox* m_cmbTou = nullptr;
    QComboBox* m_cmbZin = nullptr;
    QComboBox* m_cmbKubun = nullptr;
    QTabWidget* m_pages = nullptr;
    std::vector<QWidget*> m_sheets;
    std::vector<QLineEdit*> m_boxes;
    std::vector<int> m_boxPage;
    QTreeWidget* m_tanList = nullptr;
    QPushButton* m_btnUp = nullptr;
    QPushButton* m_btnDown = nullptr;
    QPushButton* m_btnEdit = nullptr;
    QPushButton* m_btmDelete = nullptr;
    QAction* m_listUp = nullptr;
    QAction* m_listDown = nullptr;
};
