#pragma once
// The main menu ("メインメニュー"): an MDI child with large two-line gradient
// buttons that open the libraries, the food master and the backup window, or
// end the program. Created on demand into its global reference; registers in
// the main window's window menu.

#include "core/clipboard/TKTFileType.h"
#include "ui/shell/WindowContext.h"

#include <QColor>
#include <QWidget>

#include <functional>
#include <map>

class TMainFrm;

class TfrmMainMenu : public QWidget {
    Q_OBJECT
public:
    // mainWindow: the window whose windows the buttons open (null: they open nothing).
    TfrmMainMenu(const zz::WindowContext& context, TMainFrm* mainWindow, QWidget* parent = nullptr);
    ~TfrmMainMenu() override;

    QColor DefColor1, DefColor2, OMColor1, OMColor2;

    // The buttons by name (plButton1 .. plButton10).
    QWidget* button(const QString& name) const;

    virtual void FormShow();
    virtual void plButton2Click();   // menu library
    virtual void plButton3Click();   // dish library
    virtual void plButton4Click();   // person library
    virtual void plButton5Click();   // food master
    virtual void plButton6Click();   // backup
    virtual void plButton8Click();   // exit
    virtual void plButton1Click();   // diary library (hidden)
    virtual void plButton7Click();   // import (hidden)
    virtual void ButtonMouseEnter(QWidget* button);
    virtual void ButtonMouseLeave(QWidget* button);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* makeButton(const QString& name, const QString& captionA, const QString& captionB);
    void openLibrary(TKTFileType kind);
    // Food master, backup and import: all other windows close first.
    bool closeOthersForTool();
    void updateAvailability();
    std::map<QWidget*, std::function<void()>> m_handlers;
    zz::WindowContext m_ctx;
    TMainFrm* m_main;
};

// The main menu window; null while it is not open.
extern TfrmMainMenu* frmMainMenu;
