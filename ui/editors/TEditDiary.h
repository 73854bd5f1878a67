#pragma once
// The diary window: a month calendar whose days may hold a day menu, the
// selected day's dishes with their nutrient totals, and the commands on
// days and ranges. The rules live in zz::DiaryController; the grid rows are
// built by a worker thread (zz::DiaryGridWorker) from value requests, and
// only the latest request's result fills the grid.

#include "documents/DocumentEditor.h"
#include "documents/DiaryGridWorker.h"
#include "documents/TRefForms.h"
#include "evaluation/TCalcFlags.h"
#include "editing/DiaryController.h"
#include "ui/shell/WindowContext.h"

#include <QDate>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QPushButton;
class QTableWidget;
class TDiFile;
class TDiKoFile;
class TDiKoFiles;
class TGridCalendar;
class TKoFinder;
class TfrmBatch;
class TKTCalc;
class TRyouriFile;
class TplDateEdit;
namespace zz {
class DocumentEnvironment;
}

class TEditDiary : public QWidget, public zz::DocumentEditor, public zz::LibraryView {
    Q_OBJECT
public:
    // context.env is the diary library's environment.
    TEditDiary(const zz::WindowContext& context, QWidget* owner, TDiFile* diary);
    ~TEditDiary() override;

    // zz::DocumentEditor
    void ShowEditor() override;
    void RequestClose() override;
    void DocumentRenamed() override;
    // zz::LibraryView: a day menu changed.
    void DataChange(TKTFile* chgRoot) override;

    // Selecting a day (a click, the date edit, after a change).
    void SelectDate(const QDate& d);
    QDate SelectedDate() const { return m_selected; }
    TDiKoFile* SelectedDay() const;
    // Asks for the name, then saves the diary with its day menus.
    virtual bool Save();
    // Opens the selected day's menu.
    virtual void OpenFile();
    // Batch edits of a period (see zz::DiaryController); the grid is rebuilt
    // once at the end and the diary marked edited when a day changed.
    int BatchInjection(const QDate& start, const QDate& end, qint32 meal, TRyouriFile* dish);
    int BatchChangeTheQuantity(const QDate& start, const QDate& end, qint32 meal, double percent);
    // A drop of menus on a day; returns how many days changed.
    int DropOnDay(const QList<TKTFile*>& menus, const QDate& day);

    // Button handlers.
    void CopyClick(TCutCopyFlag flag);
    void PasteClick();
    void CalcClick();
    void PrintClick();
    void CreateClick();
    void DeleteClick();
    void BatchDeleteClick();
    // Opens this window's batch edit window (one at most) for the selected day.
    void BatchClick();
    void SaveClick();
    void FindClick();

    zz::DiaryController& Controller() { return *m_ctl; }
    TDiKoFiles* KoFiles() const { return m_days.get(); }
    bool Edit() const { return m_ctl->Edit(); }
    bool Loading() const;
    zz::DiaryGridWorker& Worker() { return *m_worker; }

    // Dialogs and outputs (tests answer them): the range dialog returns its
    // modal result and sets the request's dates; the name dialog the name.
    std::function<int(TCalcFlags& flags, bool forClip)> rangeDialog;
    std::function<int(TCalcFlags& flags)> pasteDialog;
    std::function<std::optional<QString>(const QString& current)> nameDialog;
    std::function<void(const TCalcFlags&, QWidget*)> calcRequest;
    std::function<bool(const TCalcFlags&, bool toClipboard)> printRequest;

    TGridCalendar* Calendar = nullptr;
    TplDateEdit* DateEdit = nullptr;
    QTableWidget* KoGrid = nullptr;
    QLabel* PnlNowLoading = nullptr;
    QLabel* InfFileName = nullptr;
    QPushButton *BtnCopy = nullptr, *BtnCut = nullptr, *BtnPaste = nullptr, *BtnPrint = nullptr,
                *BtnClose = nullptr, *BtnCreate = nullptr, *BtnFind = nullptr, *BtnDelete = nullptr,
                *BtnSave = nullptr, *BtnCalc = nullptr, *BtnBatch = nullptr, *BtnBatchDelete = nullptr;

protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    // A day menu's editor was opened or shown (person diaries hand it the person).
    virtual void DayOpened(TDiKoFile*) {}
    zz::DocumentEnvironment& Env() const { return m_env; }
    const zz::WindowContext& Context() const { return m_ctx; }

private:
    void buildForm();
    void drawHeader();
    void fillGrid(qint32 diary, qint32 day, bool edited);
    void onRebuilt(quint64 generation, const QString& error);
    void refresh();
    bool closeDayEditors();
    TKTClipBord* clipboard() const;

    QPointer<TDiFile> m_diary;
    // The program as this window reaches it; m_env is its environment.
    zz::WindowContext m_ctx;
    zz::DocumentEnvironment& m_env;
    std::unique_ptr<TDiKoFiles> m_days;
    std::unique_ptr<zz::DiaryController> m_ctl;
    std::unique_ptr<zz::DiaryGridWorker> m_worker;
    QPointer<TKoFinder> KoFinder;
    QPointer<QWidget> CalcForm;
    QPointer<TfrmBatch> BatchFrm;
    TCalcFlags m_batchFlags; // the batch window's preset period
    QDate m_selected;
    quint64 m_generation = 0;
    zz::GridRequest m_request;
    bool GridChgAccept = false;
    bool m_shownOnce = false;
    bool m_closing = false;
    QPoint m_dragStart{-1, -1};
};
