/*
 * Settings dialog with three tabs: which nutrients show in each of two lists, whether reports
 * print the date, and the calculation base. It is modeless and deletes itself on close. FormShow
 * fills the controls from the global property tables and the program on every show. FormClose
 * writes them back once: it sets each property's Visible flag by row index, stores the flags in
 * the ColName and IBColName tables, saves the print date and calculation base, and re-enables the
 * host's menu. Failures go only to the error log.
 */
#include "ui/main/TConfigForm.h"

#include "ui/shell/Guarded.h"
#include "core/messages/KTErr.h"
#include "core/nutrients/TIBNutritionPropertys.h"
#include "ui/shell/WindowHost.h"
#include "core/app/ProgramServices.h"
#include "core/nutrients/TNutritionPropertys.h"
#include "documents/DocumentEnvironment.h"
#include "platform/db/Database.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTreeWidget>
#include <QVBoxLayout>

TConfigForm* ConfigForm = nullptr;

namespace {

// A flat single-column list headed "栄養素".
QTreeWidget* nutrientList(QWidget* parent, const QString& name)
{
    auto* list = new QTreeWidget(parent);
    list->setObjectName(name);
    list->setColumnCount(1);
    list->setHeaderLabels({QStringLiteral("栄養素")});
    list->setColumnWidth(0, 150);
    list->setRootIsDecorated(false);
    return list;
}

// The row keeps the field name under Qt::UserRole and can be checked by the user.
void addRow(QTreeWidget* list, const QString& name, const QString& key, bool checked)
{
    auto* item = new QTreeWidgetItem(list, {name});
    item->setData(0, Qt::UserRole, key);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
}

// A missing row counts as unchecked.
bool isChecked(QTreeWidget* list, int row)
{
    QTreeWidgetItem* item = list->topLevelItem(row);
    return item && item->checkState(0) == Qt::Checked;
}

} // namespace

TConfigForm::TConfigForm(const zz::WindowContext& context, QWidget* owner)
    : QDialog(owner), m_ctx(context)
{
    setObjectName(QStringLiteral("ConfigForm"));
    setWindowTitle(QStringLiteral("設定"));
    // Closing deletes the dialog, and the destructor then clears the global.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    ConfigForm = this;

    Tabs = new QTabBar(this);
    Tabs->setObjectName(QStringLiteral("Tabs"));
    Tabs->addTab(QStringLiteral("食品標準成分表2020"));
    Tabs->addTab(QStringLiteral("食事摂取基準2020"));
    // The tabs and the pages added below are in the same order (panel1, panel3, panel2), so a
    // tab's index is its page's index.
    Tabs->addTab(QStringLiteral("印刷設定"));
    m_pages = new QStackedWidget(this);

    auto* panel1 = new QWidget(m_pages);
    auto* p1 = new QVBoxLayout(panel1);
    p1->addWidget(new QLabel(QStringLiteral("材料栄養素計算　表示栄養素"), panel1));
    ListView1 = nutrientList(panel1, QStringLiteral("ListView1"));
    p1->addWidget(ListView1);

    auto* panel3 = new QWidget(m_pages);
    auto* p3 = new QVBoxLayout(panel3);
    p3->addWidget(new QLabel(QStringLiteral("栄養摂取状況表　表示栄養素"), panel3));
    auto* note = new QLabel(QStringLiteral("栄養摂取状況の印刷では、指定した栄養素のなかで上方14項目が出力の対象となります。"), panel3);
    note->setWordWrap(true);
    p3->addWidget(note);
    ListView2 = nutrientList(panel3, QStringLiteral("ListView2"));
    p3->addWidget(ListView2);

    auto* panel2 = new QWidget(m_pages);
    auto* p2 = new QVBoxLayout(panel2);
    auto* printGroup = new QGroupBox(QStringLiteral("帳票へ印刷日を出力"), panel2);
    RadPrintYes = new QRadioButton(QStringLiteral("する"), printGroup);
    RadPrintNo = new QRadioButton(QStringLiteral("しない"), printGroup);
    auto* pg = new QHBoxLayout(printGroup);
    pg->addWidget(RadPrintYes);
    pg->addWidget(RadPrintNo);
    m_calcGroup = new QGroupBox(QStringLiteral("材料データの廃棄率、単位重量が変更された際の計算"), panel2);
    RadSyou = new QRadioButton(QStringLiteral("正味量を基準に計算する"), m_calcGroup);
    RadJun = new QRadioButton(QStringLiteral("準備量を基準に計算する"), m_calcGroup);
    auto* cg = new QVBoxLayout(m_calcGroup);
    cg->addWidget(RadSyou);
    cg->addWidget(RadJun);
    // The group is never shown, yet FormShow sets its buttons and FormClose saves RadSyou's state.
    m_calcGroup->setVisible(false);
    p2->addWidget(printGroup);
    p2->addWidget(m_calcGroup);
    p2->addStretch(1);

    m_pages->addWidget(panel1);
    m_pages->addWidget(panel3);
    m_pages->addWidget(panel2);
    connect(Tabs, &QTabBar::currentChanged, m_pages, &QStackedWidget::setCurrentIndex);

    auto* close = new QPushButton(QStringLiteral("閉じる"), this);
    connect(close, &QPushButton::clicked, this, [this] { this->close(); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Tabs);
    layout->addWidget(m_pages, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    resize(420, 520);
    // The form starts hidden: the caller shows it.
    setVisible(false);
}

TConfigForm::~TConfigForm()
{
    if (ConfigForm == this)
        ConfigForm = nullptr;
}

void TConfigForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // This runs on every show, so each show resets to the first tab and discards unsaved check
    // changes.
    zz::guarded(this, [this] { FormShow(); });
}

void TConfigForm::FormShow()
{
    Tabs->setCurrentIndex(0);
    m_pages->setCurrentIndex(0);
    // Without a program the defaults are 正味量 and no print date.
    const bool syoumi = m_ctx.program ? m_ctx.program->CalcSyoumi() : true;
    RadSyou->setChecked(syoumi);
    RadJun->setChecked(!syoumi);
    // The list is cleared before refilling so repeated shows do not duplicate rows.
    ListView1->clear();
    if (NutritionPropertys)
        for (int i = 0; i < NutritionPropertys->Count(); ++i)
            if (NutritionProperty* p = NutritionPropertys->Get(i))
                addRow(ListView1, p->Name, p->FieldName, p->Visible);
    const bool printDate = m_ctx.program ? m_ctx.program->PrintDate() : false;
    RadPrintYes->setChecked(printDate);
    RadPrintNo->setChecked(!printDate);
    ListView2->clear();
    if (IBNutritionPropertys)
        for (int i = 0; i < IBNutritionPropertys->Count(); ++i)
            if (IBNutritionProperty* p = IBNutritionPropertys->Get(i))
                addRow(ListView2, p->Name, p->FieldName, p->Visible);
}

void TConfigForm::reject()
{
    // Escape is routed to close(), so closeEvent applies the settings instead of the dialog only
    // being hidden.
    close();
}

void TConfigForm::closeEvent(QCloseEvent* event)
{
    zz::guarded(this, [this] { FormClose(); });
    // The close is accepted even when saving failed.
    event->accept();
}

void TConfigForm::FormClose()
{
    // m_applied makes the write-back run at most once per dialog.
    if (m_applied)
        return;
    m_applied = true;
    // The rows were filled from the property tables in order, so row i is property i.
    if (NutritionPropertys)
        for (int i = 0; i < NutritionPropertys->Count() && i < ListView1->topLevelItemCount(); ++i)
            if (NutritionProperty* p = NutritionPropertys->Get(i))
                p->Visible = isChecked(ListView1, i);
    // The Visible flags must be set before Save, which reads them from the property table. Save
    // also stores the print date.
    Save();
    if (IBNutritionPropertys)
        for (int i = 0; i < IBNutritionPropertys->Count() && i < ListView2->topLevelItemCount(); ++i)
            if (IBNutritionProperty* p = IBNutritionPropertys->Get(i))
                p->Visible = isChecked(ListView2, i);
    SaveIB();
    if (m_ctx.program)
        m_ctx.program->SetCalcBaseSeting(RadSyou->isChecked());
    // Re-enables and shows the host's main menu.
    if (m_ctx.host) {
        m_ctx.host->MenuItemEnable();
        m_ctx.host->MainMenuShow();
    }
}

bool TConfigForm::Save()
{
    if (m_ctx.program)
        m_ctx.program->SetPrintDate(RadPrintYes->isChecked());
    std::vector<std::pair<QString, bool>> flags;
    if (NutritionPropertys)
        for (int i = 0; i < NutritionPropertys->Count(); ++i)
            if (NutritionProperty* p = NutritionPropertys->Get(i))
                flags.emplace_back(p->FieldName, p->Visible);
    zz::db::Connection* con = m_ctx.env ? m_ctx.env->SharedConnection() : nullptr;
    // The ColName table with the plain log keys.
    return saveVisibleColumns(con, QStringLiteral("ColName"), flags, false);
}

bool TConfigForm::SaveIB()
{
    std::vector<std::pair<QString, bool>> flags;
    if (IBNutritionPropertys)
        for (int i = 0; i < IBNutritionPropertys->Count(); ++i)
            if (IBNutritionProperty* p = IBNutritionPropertys->Get(i))
                flags.emplace_back(p->FieldName, p->Visible);
    zz::db::Connection* con = m_ctx.env ? m_ctx.env->SharedConnection() : nullptr;
    return saveVisibleColumns(con, QStringLiteral("IBColName"), flags, true);
}

bool TConfigForm::saveVisibleColumns(zz::db::Connection* con, const QString& table,
                                     const std::vector<std::pair<QString, bool>>& flags, bool ib)
{
    // ibPart goes into the log key. For example, a missing IB connection logs
    // "TConfigForm.Save-IBDBConnection-Error".
    const QString ibPart = ib ? QStringLiteral("IB") : QString();
    if (!con) {
        KTErr_Write(QStringLiteral("TConfigForm.Save-%1DBConnection-Error").arg(ibPart));
        return false;
    }
    // A missing table is turned into a DbError, so it shares the catch and log key with errors
    // thrown by tableExists itself.
    try {
        if (!con->tableExists(table))
            throw zz::db::DbError(QStringLiteral("no table ") + table);
    } catch (const std::exception&) {
        KTErr_Write(QStringLiteral("TConfigForm.Save-%1TableOpen-Error").arg(ibPart));
        return false;
    }
    try {
        // The commit is reached only when every update ran without throwing.
        zz::db::Transaction tx(*con);
        // The table name is quoted and the values are bound. A pair (name, true) sets Visible = 1
        // on the row whose Col is that name.
        const QString sql = QStringLiteral("UPDATE %1 SET Visible = ? WHERE Col = ?").arg(zz::db::quoteIdent(table));
        for (const auto& [col, visible] : flags)
            con->execute(sql, {visible ? 1 : 0, col});
        tx.commit();
        return true;
    } catch (const std::exception&) {
        // The write-error keys are spelled out because the IB one reads "SaveIB", not "Save-IB".
        KTErr_Write(ib ? QStringLiteral("TConfigForm.SaveIB-WriteError") : QStringLiteral("TConfigForm.Save-WriteError"));
        return false;
    }
}
