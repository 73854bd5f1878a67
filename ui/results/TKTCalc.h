#pragma once
// The result window of one nutrient calculation. An editor refills
// w_CalcData, builds a TCalcFlags request (its named constructors) and calls
//
//     TKTCalc::ShowResult(flags, this, con, ctx);                 // menu, day menu, dish, diary period
//     TKTCalc::ShowResult(flags, this, con, person, ib, is, ctx); // a person's diary or person day menu
//
// con is the connection the editor filled w_CalcData on (null: none open);
// ctx is the editor's window context (its host takes the window).
//
// ShowResult keeps one result window per editor: a still-open earlier window
// of that editor is freed first. When w_CalcData is empty it shows
// "集計対象のデータが入力されていません。" and no window stays open (the
// call returns null). The window is put into the main window's MDI area when
// there is one, never registered in its "ウィンドウ" menu, and freed when
// closed. The person data, reference intakes and targets stay the editor's.
//
// Tabs by the request's kind: "群別集計表" (food groups) for everything below
// a person and the person diaries; "糖尿病交換表" and "腎臓病交換表" for
// everything below a dish and the person diaries; "栄養摂取状況" first when
// reference intakes are given. Panels are chosen by the tab's caption.
//
// The person tab holds the person's labels, the summary print and three
// pages: the reference-intake gauges, the target grid with its radar and
// the energy balance with the nutrient ratios. The copy button copies the
// page in front of it.
//
// The exchange tabs show one day at a time: for diaries a day selector and
// the day's date, for a menu its one day without either. The kidney tab's
// basis list re-reads its report and keeps the day shown. The copy button
// puts the page in front on the clipboard as the grid shows it (the
// exchange tables: the day shown only).

#include "core/nutrients/TPFCRate.h"
#include "core/person/PData.h"
#include "evaluation/ReportSource.h"
#include "evaluation/ResultClipboard.h"
#include "evaluation/TCalcFlags.h"
#include "ui/shell/WindowContext.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QScrollArea;
class QTabBar;
class QTabWidget;
class QTableWidget;
class TAssessmentPrint;
class TBevelPanel;
class TGunPrint;
class TIBGraph;
class TIBIntakePrint;
class TIBNutrition;
class TISGraph;
class TISIntakePrint;
class TISNutrition;
class TPFCGraph;
namespace zz::db { class Connection; }
class TTouPrint;
class TZinPrint;

class TKTCalc : public QWidget {
    Q_OBJECT
public:
    TKTCalc(QWidget* AOwner, const TCalcFlags& Flags, zz::db::Connection* con);
    TKTCalc(QWidget* AOwner, const TCalcFlags& Flags, zz::db::Connection* con, PPData PData, TIBNutrition* IBVal,
            TISNutrition* ISVal);
    ~TKTCalc() override;

    // The editors' entry (see above). Returns the shown window, or null when
    // there was nothing to calculate.
    static TKTCalc* ShowResult(const TCalcFlags& Flags, QWidget* ownerEditor, zz::db::Connection* con,
                               const zz::WindowContext& context);
    // settlePerson runs before the person's prints and copies (the person
    // editor applies a pending basic-data change); false stops them.
    static TKTCalc* ShowResult(const TCalcFlags& Flags, QWidget* ownerEditor, zz::db::Connection* con, PPData PData,
                               TIBNutrition* IBVal, TISNutrition* ISVal, const zz::WindowContext& context,
                               std::function<bool()> settlePerson = {});
    // The editor's current result window, or null once it was closed.
    static TKTCalc* ResultOf(QWidget* ownerEditor);
    // Every open result assessing this person, whichever editor opened it.
    static QList<TKTCalc*> ResultsOf(const PData* person);
    // The person's reference intakes, targets or data changed: every open
    // result assessing the person shows and prints them from now on.
    static void PersonValuesChanged(const PData* person);
    // The person's record goes: no result may read it any longer.
    static void ClosePersonResults(const PData* person);
    // The person part again, from the same intakes and the person's values.
    void RefreshPerson();

    // Builds everything once; false when there was no data (the window then closes).
    virtual bool FormShow();
    virtual void SetupTabs();
    virtual void InitGunGrid();
    virtual void InitTouGrid();
    virtual void InitZinGrid();
    virtual void ShowGunData();
    virtual void ShowTouData(int Day);
    virtual void ShowZinData(int Day);
    virtual void ShowIBData();
    virtual void SetNutritionRate();
    virtual void ShowISGrid();
    virtual void InitIBGraphs();
    virtual void ShowPFC();
    // Clipboard copies of the pages (cells TAB-separated, rows ended by CR LF).
    virtual void CopyGunGrid();
    virtual void CopyTouGrid();
    virtual void CopyZinGrid();
    virtual void CopyISGrid();
    virtual void CopyIBList();
    virtual void CopyPFC();
    virtual bool CheckData();
    virtual void TabControl1Change(int index);
    virtual void TouDayChgChanging(int day);
    virtual void ZinDayChgChanging(int day);
    virtual void CmbSctTypeChange(int index);
    virtual void BitBtn3Click(); // copy the page in front to the clipboard
    virtual void BitBtn4Click(); // print the diabetes table
    virtual void BitBtn5Click(); // print the kidney table
    virtual void BitBtn8Click(); // print the group table
    virtual void BitBtn7Click(); // close
    virtual void BitBtn1Click(); // print the reference-intake report
    virtual void BitBtn2Click(); // print the target report
    virtual void BitBtn9Click(); // print the assessment sheet

    TKTFileType Ftype = ftRoot;
    TCalcFlags Flags;
    bool Closed = false;
    const TGunPrint* GunPrint() const { return m_gun.get(); }
    const TTouPrint* TouPrint() const { return m_tou.get(); }
    const TZinPrint* ZinPrint() const { return m_zin.get(); }
    const TIBIntakePrint* IBPrint() const { return m_ib.get(); }
    const TISIntakePrint* ISPrint() const { return m_is.get(); }
    const TAssessmentPrint* ASPrint() const { return m_as.get(); }
    TPFCRate PFCValue;

    QTabBar* TabControl1 = nullptr;
    QStackedWidget* Panels = nullptr;
    QWidget* GunPanel = nullptr;
    QWidget* TouPanel = nullptr;
    QWidget* ZinPanel = nullptr;
    QWidget* JuPanel = nullptr;
    QTableWidget* GunGrid = nullptr;
    QTableWidget* TouGrid = nullptr;
    QTableWidget* ZinGrid = nullptr;
    QPushButton* BitBtn3 = nullptr; // "クリップボードへコピー"
    QPushButton* BitBtn7 = nullptr; // "閉じる"
    QPushButton* BitBtn8 = nullptr; // group table print
    QPushButton* BitBtn4 = nullptr; // diabetes print
    QPushButton* BitBtn5 = nullptr; // kidney print
    QSpinBox* TouDayChg = nullptr;  // day of the diabetes table (diaries)
    QLabel* TouDate = nullptr;
    QSpinBox* ZinDayChg = nullptr;  // day of the kidney table (diaries)
    QLabel* ZinDate = nullptr;
    QComboBox* CmbSctType = nullptr; // unit basis of the kidney table

    // The person tab.
    QLabel *lblName = nullptr, *lblAge = nullptr, *lblSex = nullptr, *lblActivity = nullptr, *lblPreg = nullptr,
           *lblTall = nullptr, *lblWeight = nullptr, *lblBMI = nullptr;
    QLabel* LblIBpercent = nullptr;
    QPushButton* BitBtn9 = nullptr; // "栄養摂取状況(総括)"
    QTabWidget* PageControl1 = nullptr;
    QWidget* GridPanel1 = nullptr;  // the gauges' column titles
    QScrollArea* IBScroll = nullptr;
    QWidget* IBPanel = nullptr;     // the gauges, one under the other
    std::vector<TIBGraph*> IBObj;   // one per reference-intake row
    QPushButton* BitBtn1 = nullptr; // reference-intake print
    QTableWidget* ISGrid = nullptr;
    TISGraph* ISGraph = nullptr;
    QPushButton* BitBtn2 = nullptr; // target print
    // The ratio page: label panels and their value panels.
    TBevelPanel *Panel1 = nullptr, *Panel2 = nullptr, *Panel3 = nullptr, *Panel4 = nullptr, *Panel6 = nullptr,
                *Panel9 = nullptr, *Panel12 = nullptr;
    TBevelPanel *PanelP = nullptr, *PanelF = nullptr, *PanelC = nullptr, *PanelKoku = nullptr,
                *PanelDoutan = nullptr, *PanelShibou = nullptr, *PanelN63 = nullptr;
    TPFCGraph* PFCGraph1 = nullptr;

    // The captions of the tabs, in order.
    QStringList TabCaptions() const;
    // The person whose intakes the window assesses; null for none.
    PPData Person() const { return FPData; }
    // The panel in front.
    QWidget* CurrentPanel() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildForm();
    void buildPersonTab();
    QWidget* buildGaugePage();
    QWidget* buildTargetPage();
    QWidget* buildRatioPage();
    QWidget* panelOf(const QString& caption) const;
    QPointer<QWidget> m_owner;
    zz::db::Connection* m_con = nullptr;
    PPData FPData = nullptr;
    TIBNutrition* IBValues = nullptr;
    TISNutrition* ISValues = nullptr;
    std::function<bool()> m_settlePerson;
    // A pending basic-data change applied first; false: nothing to print or copy.
    bool personSettled();
    void buildPersonReports();
    // The person tab's inner page (0 intakes, 1 targets, 2 ratios).
    int JuPageIndex() const;
    void fillGrid(QTableWidget* grid, const zz::calc::GridCells& cells, int mergedColumns);
    void showDayDate(QLabel* label, QSpinBox* selector, int day, bool zin);
    // Where the reports read: while the window builds them, one connection and one reading of the rows.
    zz::calc::ReportSource m_reports = zz::calc::ReportSource::program();
    std::unique_ptr<TGunPrint> m_gun;
    std::unique_ptr<TTouPrint> m_tou;
    std::unique_ptr<TZinPrint> m_zin;
    std::unique_ptr<TIBIntakePrint> m_ib;
    std::unique_ptr<TISIntakePrint> m_is;
    std::unique_ptr<TAssessmentPrint> m_as;
    // What each grid shows, cell by cell (the clipboard copies these).
    zz::calc::GridCells m_gunCells, m_touCells, m_zinCells, m_isCells;
};
