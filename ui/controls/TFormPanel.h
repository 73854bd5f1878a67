#pragma once
// A panel that shows a separately created window inside itself, borderless,
// filling the panel within its frame, and gives it back (hidden, with its
// own flags, parent and menu) when another window takes its place or the
// panel goes. The hosted window may be named by its object name or its title
// among the application's windows; the menus of a hosted main window whose
// menu bar merges automatically join the menu bar of the panel's window.

#include "ui/controls/TBevelPanel.h"

#include <QList>
#include <QPointer>

class QAction;
class QMenuBar;

class TFormPanel : public TBevelPanel {
    Q_OBJECT
public:
    explicit TFormPanel(QWidget* parent = nullptr);
    ~TFormPanel() override;

    // The hosted window; null once that window is gone.
    QWidget* Form() const { return FForm; }
    void setForm(QWidget* form);

    // The hosted window's object name, else the name asked for.
    QString FormName() const;
    void setFormName(const QString& value);
    // The hosted window's title, else the title asked for.
    QString FormCaption() const;
    void setFormCaption(const QString& value);

    // Joins the hosted window's menus to the menu bar of the panel's window.
    void SetupMenu();

    // Marks a menu bar whose menus join the host window's menu bar.
    static void setMenuAutoMerge(QMenuBar* bar, bool merge);
    static bool MenuAutoMerge(const QMenuBar* bar);

    // The last window of the application with this object name / title
    // (hosted windows included); null when none.
    static QWidget* FindForm(const QString& name, bool byCaption);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // The hosted window's own settings, to give back.
    struct TFormStyleRec {
        QPointer<QMenuBar> Menu;
        Qt::WindowFlags WindowFlags;
        QPointer<QWidget> Parent;
    };

    void fitForm();
    void mergeMenu();
    void unmergeMenu();

    QPointer<QWidget> FForm;
    QString FFormCaption;
    QString FFormName;
    bool FindFormLater = false;
    TFormStyleRec OldFormStyle;
    QList<QPointer<QAction>> FMergedActions;
    QPointer<QMenuBar> FCreatedOwnerBar;
};
