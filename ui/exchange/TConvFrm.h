#pragma once
// The import window ("外部データの取り込み"): the user drops the older
// version's split backup volume by volume, or the catering system's
// onyx.mdb, and then chooses what to import on the matching panel. Drops are
// taken only while the drop panel shows and no import runs; the window
// refuses to close while an import runs.

#include "exchange/Materialiser.h"
#include "exchange/SplitBackupJoiner.h"
#include "ui/exchange/TfrmBackUp.h"
#include "ui/shell/TProgres.h"
#include "ui/shell/WindowContext.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;



class TConvFrm : public QWidget {
    Q_OBJECT
public:
    // env: the program as the window reaches it (the shared connection).
    explicit TConvFrm(const zz::WindowContext& context, QWidget* parent = nullptr);
    ~TConvFrm() override;

    // The dropped files (the window's file-drop handler).
    void WMDropFiles(const QStringList& paths);
    // The joining steps on the path shown in Path; each shows its messages.
    bool CheckVolumeHeader();
    bool AppendVolume(const QString& path);
    bool SplitBackup();
    // Empties the staging tables on the shared connection.
    void DeleteWorks();
    void Button2Click();   // "中　止" of both panels: closes the window
    // "取り込み開始": the older version's import (Button1), with its messages.
    void Button1Click();
    // The older version's import of the ticked kinds; the libraries it
    // changed are read anew (their open windows follow) after the commit.
    bool ConvOldData();
    // "取り込み開始" of the catering panel (Button3), with its messages.
    void Button3Click();
    // The catering database's foods, dish and menu cabinets; the libraries
    // its committed steps changed are read anew, also after a later failure.
    bool ConvOnyxData();

    // The import's progress window.
    void ShowProgress();
    void SetProgress(const QString& label, int maximum);
    void StepProgress();
    void CloseProgress();
    TProgres* ProgressWindow() const { return frmPro; }

    zz::SplitBackupJoiner& Joiner() { return m_joiner; }
    // The import database the drivers fill and attach.
    zz::Materialiser& ImportDatabase() { return m_import; }

    // The catering database's full path, or the last volume's base name.
    QString FileName;
    bool Converting = false;

    TBackupDropPanel* DropPanel = nullptr;
    QFrame* SelectPanel = nullptr;
    QFrame* SelectPanelOnyx = nullptr;
    QLabel* Path = nullptr;
    QLabel* Label6 = nullptr;
    QCheckBox* CheckBox1 = nullptr;  // 料理データ
    QCheckBox* CheckBox2 = nullptr;  // 個人情報
    QCheckBox* CheckBox3 = nullptr;  // 献立グループ
    QCheckBox* CheckBox4 = nullptr;  // 料理キャビネット
    QCheckBox* CheckBox5 = nullptr;  // 食事・食数
    QCheckBox* CheckBox6 = nullptr;  // 献立キャビネット
    QCheckBox* CheckBox7 = nullptr;  // 取引先
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;
    QPushButton* Button4 = nullptr;

    // The check boxes an edition leaves usable (the others are cleared and
    // disabled when the window shows).
    void ApplyEdition(const QString& editionCode);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormShow();
    // Runs an import driver with the hourglass, then the message and "閉じる".
    void StartImport(QPushButton* stop, const std::function<bool()>& driver);
    QFrame* makePanel(const char* name);
    // The program's data folder; empty without a program.
    QString dataDir() const;
    zz::WindowContext m_ctx;
    zz::SplitBackupJoiner m_joiner;
    zz::Materialiser m_import;
    QPointer<TProgres> frmPro;
    bool m_shownOnce = false;
    int m_leftOut = 0; // rows the last import left out for values out of range
};

// The window's global reference (null when it is not open).
extern TConvFrm* ConvFrm;
