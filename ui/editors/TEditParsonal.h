#pragma once
// The person editor ("個人情報"): the person's basic data, reference intakes
// and intake targets on the tab "基本情報", the person's diary on the tab
// " ダイアリー ", and the buttons "保存" and "閉じる". The rules live in
// zz::PersonForm; this window binds its widgets to them, asks the questions
// and hosts the diary. A new person gets derived values and a new diary
// before the window shows.

#include "documents/DocumentEditor.h"
#include "documents/TDiFile.h"
#include "documents/TPDataFile.h"
#include "ui/editors/TPDiary.h"
#include "editing/PersonForm.h"
#include "ui/shell/WindowContext.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QComboBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QTabWidget;
class TDecEdit;
class TFormPanel;
class TIBPanel;
class TISPanel;
class TTextEdit;

class TEditParsonal : public QWidget, public zz::DocumentEditor {
    Q_OBJECT
public:
    // context.env is the person library's environment.
    TEditParsonal(const zz::WindowContext& context, QWidget* owner, TPDataFile* person);
    ~TEditParsonal() override;

    // zz::DocumentEditor
    void ShowEditor() override;
    void RequestClose() override;
    void DocumentRenamed() override;

    zz::PersonForm& Form() { return *m_form; }
    TPDiary* Diary() const { return m_diaryWindow; }
    TDiFile* DiaryFile() const { return m_diary; }

    // Outer tabs: 0 "基本情報", 1 " ダイアリー ".
    QTabWidget* PDchgTab = nullptr;
    // Inner pages: 0 basic data, 1 reference intakes, 2 intake targets.
    QTabWidget* PageControl2 = nullptr;
    TTextEdit* EditName = nullptr;
    TDecEdit* EditOlder = nullptr;
    QComboBox* CmbSelectUnit = nullptr;
    QComboBox* CmbSex = nullptr;
    QGroupBox* MensChkBox = nullptr;
    QRadioButton* ChkMensYes = nullptr;
    QRadioButton* ChkMensNo = nullptr;
    QComboBox* CmbPreg = nullptr;
    TDecEdit* EditHeight = nullptr;
    TDecEdit* EditWeight = nullptr;
    QLabel* LabelBMI = nullptr;
    QComboBox* CmbActive = nullptr;
    QLabel* ActCaption = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QLabel* LblEne = nullptr;
    QPushButton* Button1 = nullptr;
    QLabel* IBTitle = nullptr;
    QPushButton* BtnSave = nullptr;
    QPushButton* BtnClose = nullptr;
    TFormPanel* DiaryPanel = nullptr;
    std::vector<TIBPanel*> IBObj;
    std::vector<TISPanel*> ISObj;

    // The save button's work: asks, checks, saves the diary and the person.
    // False when the user declined or anything failed (edits kept).
    bool BtnSaveClick();
    void BtnCloseClick();
    // The energy button: the energy dialog over the person and the energy.
    void Button1Click();

    // The two questions, replaceable by tests: the recalculation prompt
    // (returns mrYes / mrNo, may change the percent) and the energy dialog
    // (true with the new energy when confirmed).
    std::function<int(qint32* percent)> reculcDialog;
    std::function<bool(PData* person, double* energy)> energyDialog;

protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QWidget* buildBasicPage();
    QWidget* buildIBPage();
    QWidget* buildISPage();
    void buildRows();
    void openDiary();
    void showControls();
    void showValues();
    void showEnergy();
    void innerPageChanged(int index);
    void outerTabChanged(int index);
    // The program's own choice of an outer tab: no rule runs.
    void selectOuterTab(int index);
    // After a failed check: the basic-data page in front.
    void backToBasicData();
    bool leaveBasicData();
    // Before anything evaluates against the person's values (a calculation,
    // a print or copy of a result): basic data changed and not yet left get
    // their rule now. False when their check failed (nothing is to run).
    bool settleBasicData();
    // The person's values changed: open results assessing them follow.
    void valuesChanged();
    // The recalculation prompt when the basic data changed, and on はい the
    // derivation and the energy dialog.
    void applyBasicDataRule();
    void commitFocus();
    bool checkBasicData();
    bool save();
    void nameLeft();
    // The captions of this window and of its diary follow the name box.
    void retitle();
    void dropNewDiary();

    zz::WindowContext m_ctx;
    QPointer<TPDataFile> m_person;
    QPointer<TDiFile> m_diary;
    QPointer<TPDiary> m_diaryWindow;
    std::unique_ptr<zz::PersonForm> m_form;
    bool m_neverSaved = false;
    bool m_loadFailed = false;
    bool m_filling = false;
    bool m_shownOnce = false;
    bool m_closing = false;
    bool m_selectingTab = false;
    int m_page = 0;
    QWidget* m_ibRows = nullptr; // the row stacks inside the two scroll areas
    QWidget* m_isRows = nullptr;
    std::vector<QString> m_ibFields;
    std::vector<QString> m_isFields;
};
