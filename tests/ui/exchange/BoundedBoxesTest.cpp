// Every box of the editors that write a bounded column (the food master, a
// library dish, a dish of a menu and of two diary days ten years apart, a
// person), driven as a user drives them in the started program: the value at
// the box's bound typed and saved, the value just past it typed and refused
// naming the box with nothing stored; then one backup through the backup
// window, restored through the backup window of a program started on a fresh
// data folder, gives back every value typed.

#include "core/app/TZezozida.h"
#include "core/database/ForeignValues.h"
#include "core/messages/Messages.h"
#include "core/nutrients/TNutritionPropertys.h"
#include "editing/FoodEditLogic.h"
#include "ui/controls/TDecEdit.h"
#include "ui/controls/TIBPanel.h"
#include "ui/controls/TISPanel.h"
#include "ui/controls/TInputPanel.h"
#include "ui/controls/TTextEdit.h"
#include "documents/TDiKoFile.h"
#include "documents/TDiKoFiles.h"
#include "ui/editors/TEditDiary.h"
#include "ui/editors/TEditParsonal.h"
#include "ui/editors/TEdit_DiKo.h"
#include "ui/editors/TEdit_Ko.h"
#include "ui/editors/TEditRyouri.h"
#include "ui/editors/TFrmZaiEdit.h"
#include "ui/editors/TTanEdit.h"
#include "ui/editors/TZaiSctFrm.h"
#include "ui/exchange/TfrmBackUp.h"
#include "ui/main/TMainFrm.h"
#include "ui/shell/WindowHost.h"

#include "WindowsFixture.h"
#include "common/DishTyping.h"
#include "common/ShownWindow.h"
#include "common/TableDump.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QUrl>
#include <QFileInfo>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <functional>
#include <optional>
#include <vector>

namespace {

// A box of a window and what the user does with it.
struct BoxRow {
    const char* box;
    std::function<void(const QString&)> type; // types into the box and leaves it
    std::function<void()> save;               // the window's save, as the user clicks it
    QString atBound;                          // the furthest the box takes
    QString past;                             // just past it
    QString refusal;                          // the message past it
    QString stored;                           // SQL: the stored value
    double want;                              // what the bound stores
};

class BoundedBoxes : public WindowsWhereAUserLooks {
protected:
    static double value(const QString& sql) { return Zezozida->RWCon()->scalar(sql).toDouble(); }

    // A click into the box, its text replaced by the keys, Tab to leave.
    static void typeAndLeave(QWidget* box, const QString& text)
    {
        ASSERT_TRUE(box && box->isVisible());
        // The window the user works in is the active one.
        box->window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(box->window()));
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
        ASSERT_EQ(QApplication::focusWidget(), box);
        qobject_cast<QLineEdit*>(box)->selectAll();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Tab);
    }
    static QPushButton* buttonOf(QWidget* w, const QString& text)
    {
        for (QPushButton* b : w->findChildren<QPushButton*>())
            if (b->text() == text && b->isVisible())
                return b;
        return nullptr;
    }
    static void clickTab(QTabWidget* tabs, int index)
    {
        QTabBar* bar = tabs->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    }
    static void closeEditor(QWidget* w)
    {
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // A new document from the main menu, shown again when a window closed it.
    template <class Editor>
    Editor* created(const char* button, TKTFileType kind, TKTFile** document = nullptr)
    {
        if (!frmMainMenu)
            frm->MainMenuShow();
        return newDocument<Editor>(button, kind, document);
    }

    // At the bound: taken, stored; past it: refused naming the box, the
    // stored value as it was.
    void drive(const std::vector<BoxRow>& rows)
    {
        for (const BoxRow& r : rows) {
            SCOPED_TRACE(r.box);
            shown.clear();
            r.type(r.atBound);
            r.save();
            EXPECT_EQ(shown.filter(QStringLiteral("入力してください")), QStringList()) << shown.join('|').toStdString();
            EXPECT_EQ(value(r.stored), r.want);
            if (r.past.isEmpty())
                continue;
            shown.clear();
            r.type(r.past);
            r.save();
            EXPECT_TRUE(shown.contains(r.refusal)) << shown.join('|').toStdString();
            EXPECT_EQ(value(r.stored), r.want);
            // As the user mends it before going on.
            r.type(r.atBound);
        }
        for (const BoxRow& r : rows)
            wanted[r.stored] = r.want;
    }

    // A new dish in the first meal of a menu or a day: its editor, with the
    // two foods of the library dish.
    TEditRyouri* newMealDish(TEdit_Ko* owner)
    {
        owner->activateWindow();
        clickTab(owner->TabControl1, 1);
        // The editor the click opened: another day's dish editor may be open too.
        const QList<TEditRyouri*> before = zztest::shownWindows<TEditRyouri>();
        click(owner->BitBtn1);
        QList<TEditRyouri*> opened = zztest::shownWindows<TEditRyouri>();
        opened.removeIf([&](TEditRyouri* e) { return before.contains(e); });
        if (opened.size() != 1)
            return nullptr;
        TEditRyouri* ed = opened.first();
        ed->nameBox()->setText(QStringLiteral("境界の料理"));
        zztest::addFood(ed, 1, QStringLiteral("99001"), QStringLiteral("1"));
        zztest::addFood(ed, 2, QStringLiteral("01088"), QStringLiteral("1"));
        return HasFatalFailure() ? nullptr : ed;
    }
    // Picks an entry of a list with the arrow keys.
    static void choose(QComboBox* box, int index)
    {
        ASSERT_TRUE(box->isEnabled());
        box->setFocus();
        while (box->currentIndex() < index)
            QTest::keyClick(box, Qt::Key_Down);
        while (box->currentIndex() > index)
            QTest::keyClick(box, Qt::Key_Up);
    }
    static void clickTab(QTabBar* bar, int index)
    {
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    }

    // The dish editor's boxes (library dish, or a dish of a menu or a day):
    // the servings, the net weight of the food whose gross weight is a
    // thousand times it and the gross weight of rice.
    void dishRows(TEditRyouri* dish, const std::function<void()>& save, const QString& dishes, const QString& rows,
                  const QString& ofDish, const QString& ofRows)
    {
        namespace fv = zz::foreign;
        const auto cell = [dish](int col, int row) {
            return [dish, col, row](const QString& text) {
                TStringGridEx* grid = dish->grid();
                dish->window()->activateWindow();
                ASSERT_TRUE(QTest::qWaitForWindowActive(dish->window()));
                grid->setFocus();
                ASSERT_TRUE(grid->focusCell(col, row));
                zztest::typeInto(grid, text);
                QTest::keyClick(grid->inplaceEditor() && grid->inplaceEditor()->isVisible()
                                    ? static_cast<QWidget*>(grid->inplaceEditor())
                                    : static_cast<QWidget*>(grid),
                                Qt::Key_Return);
            };
        };
        const QString ofRow = QStringLiteral(" FROM %1 WHERE %2 AND Z_Code = '%3'").arg(rows, ofRows);
        drive({
            {"人数", [dish](const QString& text) { typeAndLeave(dish->servingsBox(), text); }, save, "99", "0",
             zz::messageText(32), QStringLiteral("SELECT max(Ninzu) FROM %1 WHERE %2").arg(dishes, ofDish),
             fv::kMaxServings},
            {"正味量", cell(3, 1), save, "10000", "10001", QStringLiteral("準備量は10000000以下で入力してください。"),
             "SELECT Junbi" + ofRow.arg(QStringLiteral("99001")), fv::kMaxGrams},
            // Six digits are all the cell takes: its furthest is within the bound.
            {"準備量", cell(4, 2), save, "999999", {}, {}, "SELECT Junbi" + ofRow.arg(QStringLiteral("01088")),
             999999},
        });
    }

    // The rows of a table that belong to a document, each value as SQL
    // quotes it, without the codes and times a drop gives anew; sorted.
    static QStringList contentRows(const QString& table, const QString& where)
    {
        static const QStringList keys{"Code", "Ko", "Diary", "Ry", "Parson", "Parent", "PecNo", "Mk_Date"};
        const zz::db::RowSet cols =
            Zezozida->RWCon()->query(QStringLiteral("PRAGMA table_info(%1)").arg(zz::db::quoteIdent(table)));
        QStringList quoted;
        for (int c = 0; c < cols.count(); ++c)
            if (const QString name = cols.toText(c, QStringLiteral("name")); !keys.contains(name, Qt::CaseInsensitive))
                quoted << QStringLiteral("quote(%1)").arg(zz::db::quoteIdent(name));
        const zz::db::RowSet rows = Zezozida->RWCon()->query(
            QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(quoted.join(QStringLiteral(" || '|' || ")), table, where));
        QStringList out;
        for (int r = 0; r < rows.count(); ++r)
            out << rows.value(r, 0).toString();
        out.sort();
        return out;
    }

    // The entry エクスポート of the pop-up menu of a document's row in its
    // library window; the menu stays open.
    void exportEntry(TKTFileType kind, const QString& name, QMenu*& menu, QAction*& entry)
    {
        auto* lib = qobject_cast<TBaseFileForm*>(frm->ShowLibrary(kind));
        ASSERT_NE(lib, nullptr);
        lib->SelectFolder(zz::Libraries::Library(kind)->Root());
        QTreeWidgetItem* row = nullptr;
        for (int i = 0; i < lib->ListView1->topLevelItemCount(); ++i)
            if (lib->ListView1->topLevelItem(i)->text(0) == name)
                row = lib->ListView1->topLevelItem(i);
        ASSERT_NE(row, nullptr) << name.toStdString();
        frm->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frm.get()));
        frm->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(lib->parentWidget()));
        lib->ListView1->setCurrentItem(row);
        const QPoint at = lib->ListView1->visualItemRect(row).center();
        QContextMenuEvent ev(QContextMenuEvent::Mouse, at, lib->ListView1->viewport()->mapToGlobal(at));
        QApplication::sendEvent(lib->ListView1->viewport(), &ev);
        QApplication::processEvents();
        menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        entry = nullptr;
        for (QAction* a : menu->actions())
            if (a->text() == QStringLiteral("エクスポート"))
                entry = a;
        ASSERT_NE(entry, nullptr);
    }

    // A document exported from its library window: the row's pop-up menu,
    // its entry エクスポート, the folder chosen.
    void exportFromLibrary(TKTFileType kind, const QString& name, const QString& folder)
    {
        const zz::FolderChooser previous =
            zz::setFolderChooser([folder](QWidget*, const QString&, const QString&) { return folder; });
        QMenu* menu = nullptr;
        QAction* entry = nullptr;
        exportEntry(kind, name, menu, entry);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(entry->isEnabled());
        QTest::mouseMove(menu, menu->actionGeometry(entry).center());
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
        QApplication::processEvents();
        zz::setFolderChooser(previous);
        ASSERT_EQ(QDir(folder).entryList(QDir::Files).size(), 1) << shown.join('|').toStdString();
    }

    // The files of a folder dropped on the list of a library window.
    void dropOnLibrary(TKTFileType kind, const QString& folder)
    {
        auto* lib = qobject_cast<TBaseFileForm*>(frm->ShowLibrary(kind));
        ASSERT_NE(lib, nullptr);
        lib->SelectFolder(zz::Libraries::Library(kind)->Root());
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& f : QDir(folder).entryList(QDir::Files))
            urls << QUrl::fromLocalFile(QDir(folder).filePath(f));
        data.setUrls(urls);
        QWidget* viewport = lib->ListView1->viewport();
        const QPoint at(viewport->width() / 2, viewport->height() - 5);
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &enter);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &drop);
        QApplication::processEvents();
    }

    std::map<QString, double> wanted;                  // the stored value by its query, as typed last
    std::optional<zztest::DataDir> fresh;
};

} // namespace

TEST_F(BoundedBoxes, EveryBoxTakesItsBoundRefusesPastItAndWhatItSavedComesBackFromTheBackup)
{
    ASSERT_TRUE(started);
    namespace fv = zz::foreign;
    yesTo << zz::messageText(3) << zz::messageText(5) << zz::messageText(6);

    // The food master: a new food, then each box at its bound and past it.
    auto* master = qobject_cast<TZaiSctFrm*>(frm->ShowFoodMaster());
    ASSERT_NE(master, nullptr);
    master->BitBtn2Click(); // 材料作成
    TFrmZaiEdit* food = zztest::shownFoodEditor();
    ASSERT_NE(food, nullptr);
    food->EditZai()->setText(QStringLiteral("99001"));
    food->EditName()->setText(QStringLiteral("境界の材料"));
    for (QComboBox* c : {food->CmbGun(), food->CmbTou(), food->CmbZin(), food->CmbKubun()})
        c->setCurrentIndex(0);
    const auto saveFood = [&] { click(buttonOf(food, QStringLiteral("保 存"))); };
    saveFood();
    ASSERT_EQ(value("SELECT count(*) FROM zmst WHERE Code = '99001'"), 1) << shown.join('|').toStdString();
    TNutritionPropertys props(*Zezozida->RWCon());
    const std::vector<zz::FoodNutrientField> fields = zz::FoodEditLogic::fieldsOf(props);
    const auto nutrient = [&](const char* column) {
        for (size_t i = 0; i < fields.size(); ++i)
            if (fields[i].field.compare(QLatin1String(column), Qt::CaseInsensitive) == 0)
                return int(i);
        return -1;
    };
    const int ene = nutrient("Ene"), pro = nutrient("Pro"), n = int(fields.size());
    ASSERT_GE(ene, 0);
    ASSERT_GE(pro, 0);
    const auto foodBox = [&](int index) {
        return [&, index](const QString& text) {
            for (QTabWidget* pages : food->findChildren<QTabWidget*>())
                for (int i = 0; i < pages->count(); ++i)
                    if (pages->widget(i)->isAncestorOf(food->NutEdit(index)))
                        clickTab(pages, i);
            typeAndLeave(food->NutEdit(index), text);
        };
    };
    const QString ofFood = QStringLiteral(" FROM zmst WHERE Code = '99001'");
    // The unit dialog opened by 追加 (or 編集 on the unit chosen), answered
    // as the user answers it: a name and a weight typed, OK; Cancel when
    // the dialog refused them.
    const auto unitWeight = [&](const QString& text) {
        auto* poll = new QTimer(qApp);
        poll->setInterval(20);
        QObject::connect(poll, &QTimer::timeout, poll, [poll, text] {
            auto* d = qobject_cast<TTanEdit*>(QApplication::activeModalWidget());
            if (!d)
                return;
            poll->stop();
            poll->deleteLater();
            d->TanName()->setText(QStringLiteral("袋"));
            d->Jyuuryou()->setText(text);
            d->Button1Click();
            if (d->isVisible())
                d->reject();
        });
        poll->start();
        // The unit added at the bound, chosen to be edited past it.
        QTreeWidget* units = food->TanList();
        const bool adding = text != QStringLiteral("0");
        units->setCurrentItem(adding ? nullptr : units->topLevelItem(units->topLevelItemCount() - 1));
        auto* edit = food->findChild<QPushButton*>(QStringLiteral("btnEdit"));
        ASSERT_NE(edit, nullptr);
        for (QTabWidget* pages : food->findChildren<QTabWidget*>())
            for (int i = 0; i < pages->count(); ++i)
                if (pages->widget(i)->isAncestorOf(edit))
                    clickTab(pages, i);
        click(edit);
    };
    drive({
        {"エネルギー", foodBox(ene), saveFood, "1000", "1001",
         fields[size_t(ene)].label + QStringLiteral("は1000以下で入力してください。"), "SELECT Ene" + ofFood, 1000},
        {"たんぱく質", foodBox(pro), saveFood, "100", "101",
         fields[size_t(pro)].label + QStringLiteral("は100以下で入力してください。"), "SELECT Pro" + ofFood, 100},
        {"廃棄率", foodBox(n), saveFood, "99", "100", QStringLiteral("廃棄率は100未満で入力してください。"),
         "SELECT Ref" + ofFood, 99},
        {"重量変化率 (upper)", foodBox(n + 1), saveFood, "2000", "2001",
         QStringLiteral("重量変化率は0、または10以上2000以下で入力してください。"), "SELECT Wca" + ofFood, 2000},
        {"重量変化率 (lower)", foodBox(n + 1), saveFood, "10", "9",
         QStringLiteral("重量変化率は0、または10以上2000以下で入力してください。"), "SELECT Wca" + ofFood, 10},
        // Seven digits are all the unit's weight box takes; a unit weighs something.
        {"単位重量", unitWeight, saveFood, "9999999", "0", QStringLiteral("単位重量が入力されていません。"),
         "SELECT max(jyuuryou) FROM tan_m WHERE Z_Code = '99001'", 9999999},
    });
    ASSERT_TRUE(frm->AllWindowClose());

    // A dish of the food above (refuse 99 %, weight change 10 %: the gross
    // weight is a thousand times the net one) and of rice.
    TKTFile* dishDoc = nullptr;
    auto* dish = created<TEditRyouri>("plButton3", ftCook, &dishDoc);
    ASSERT_NE(dish, nullptr);
    dish->nameBox()->setText(QStringLiteral("境界の料理"));
    zztest::addFood(dish, 1, QStringLiteral("99001"), QStringLiteral("1"));
    zztest::addFood(dish, 2, QStringLiteral("01088"), QStringLiteral("1"));
    ASSERT_FALSE(HasFatalFailure());
    const auto saveDish = [&] { click(dish->button(QStringLiteral("BtnSave"))); };
    saveDish();
    const qint32 dishCode = dishDoc->FileCode();
    ASSERT_EQ(value(QStringLiteral("SELECT count(*) FROM Ry_Lib_s WHERE Ry = %1").arg(dishCode)), 2)
        << shown.join('|').toStdString();
    dishRows(dish, saveDish, QStringLiteral("Ry_Lib"), QStringLiteral("Ry_Lib_s"),
             QStringLiteral("Code = %1").arg(dishCode), QStringLiteral("Ry = %1").arg(dishCode));
    ASSERT_TRUE(frm->AllWindowClose());

    // A menu: a new dish of its breakfast, registered into the menu and the
    // menu saved.
    TKTFile* menuDoc = nullptr;
    auto* menu = created<TEdit_Ko>("plButton2", ftMenu, &menuDoc);
    ASSERT_NE(menu, nullptr);
    menu->nameDialog = [](const QString&) { return std::optional<QString>(QStringLiteral("境界の献立")); };
    TEditRyouri* menuDish = newMealDish(menu);
    ASSERT_NE(menuDish, nullptr);
    const auto saveMenu = [&] {
        click(menuDish->button(QStringLiteral("BtnSave2")));
        menu->BitBtn11Click();
    };
    saveMenu();
    const qint32 menuCode = menuDoc->FileCode();
    ASSERT_EQ(value(QStringLiteral("SELECT count(*) FROM Ko_Lib_Ry_s WHERE Ko = %1").arg(menuCode)), 2)
        << shown.join('|').toStdString();
    dishRows(menuDish, saveMenu, QStringLiteral("Ko_Lib_Ry"), QStringLiteral("Ko_Lib_Ry_s"),
             QStringLiteral("Ko = %1").arg(menuCode), QStringLiteral("Ko = %1").arg(menuCode));
    ASSERT_TRUE(frm->AllWindowClose());

    // A diary: a day of it, a new dish of its breakfast, the day registered
    // and the diary saved.
    auto* diary = created<TEditDiary>("plButton1", ftCallender);
    ASSERT_NE(diary, nullptr);
    diary->nameDialog = [](const QString&) { return std::optional<QString>(QStringLiteral("境界の記録")); };
    diary->SaveClick();
    // A day with a new dish of its breakfast at the bounds, the day
    // registered and the diary saved after each box.
    const auto dayAtTheBounds = [&](const QDate& date, TEdit_DiKo*& dayEd, qint32& dayCode) {
        diary->SelectDate(date);
        diary->CreateClick();
        TDiKoFile* dayMenu = diary->KoFiles()->SerchDateItem(date);
        dayEd = dayMenu ? dynamic_cast<TEdit_DiKo*>(dayMenu->Form()) : nullptr;
        ASSERT_NE(dayEd, nullptr);
        TEditRyouri* dayDish = newMealDish(dayEd);
        ASSERT_NE(dayDish, nullptr);
        const auto saveDay = [this, dayDish, ed = dayEd, diary] {
            click(dayDish->button(QStringLiteral("BtnSave2")));
            ed->BitBtn11Click();
            diary->SaveClick();
        };
        saveDay();
        dayCode = dayMenu->FileCode();
        const QString ofDay = QStringLiteral("Ko = %1").arg(dayCode);
        ASSERT_EQ(value("SELECT count(*) FROM D_Ry_s WHERE " + ofDay), 2) << shown.join('|').toStdString();
        dishRows(dayDish, saveDay, QStringLiteral("D_Ry"), QStringLiteral("D_Ry_s"), ofDay, ofDay);
    };
    TEdit_DiKo* dayEd = nullptr;
    qint32 dayCode = 0;
    dayAtTheBounds(QDate(2026, 3, 1), dayEd, dayCode);
    ASSERT_FALSE(HasFatalFailure());
    // A day ten years before, made with the first day's editors still open:
    // its own dish (the same dish code within its day), at the bounds too.
    const QStringList laterRows = contentRows(QStringLiteral("D_Ry_s"), QStringLiteral("Ko = %1").arg(dayCode));
    TEdit_DiKo* earlierEd = nullptr;
    qint32 earlierCode = 0;
    dayAtTheBounds(QDate(2016, 3, 1), earlierEd, earlierCode);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(earlierEd, dayEd);
    ASSERT_NE(earlierCode, dayCode);
    EXPECT_EQ(contentRows(QStringLiteral("D_Ry_s"), QStringLiteral("Ko = %1").arg(dayCode)), laterRows);
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM D_Ko WHERE Day IN ('2016-03-01', '2026-03-01')")), 2);
    ASSERT_TRUE(frm->AllWindowClose());

    // A person: the basic data and an intake and a target row.
    TKTFile* personDoc = nullptr;
    auto* person = created<TEditParsonal>("plButton4", ftParson, &personDoc);
    ASSERT_NE(person, nullptr);
    person->reculcDialog = [](qint32*) { return int(zz::mrNo); };
    person->energyDialog = [](PData*, double*) { return false; };
    typeAndLeave(person->EditName, QStringLiteral("kyoukai"));
    typeAndLeave(person->EditOlder, QStringLiteral("30"));
    typeAndLeave(person->EditHeight, QStringLiteral("160"));
    typeAndLeave(person->EditWeight, QStringLiteral("50"));
    const auto savePerson = [&] {
        person->BtnSaveClick();
        frm->activateWindow();
        QTest::qWait(10);
    };
    savePerson();
    const qint32 personCode = personDoc->FileCode();
    ASSERT_EQ(value(QStringLiteral("SELECT count(*) FROM ParsonalData WHERE Parson = %1").arg(personCode)), 1)
        << shown.join('|').toStdString();
    const auto basic = [&](QLineEdit* box) {
        return [&, box](const QString& text) {
            clickTab(person->PageControl2, 0);
            typeAndLeave(box, text);
        };
    };
    TIBPanel* proRow = person->findChild<TIBPanel*>(QStringLiteral("IB_Pro"));
    TISPanel* eneRow = person->findChild<TISPanel*>(QStringLiteral("IS_Ene"));
    ASSERT_NE(proRow, nullptr);
    ASSERT_NE(eneRow, nullptr);
    const auto onPage = [&](QLineEdit* box) {
        return [&, box](const QString& text) {
            for (int i = 0; i < person->PageControl2->count(); ++i)
                if (person->PageControl2->widget(i)->isAncestorOf(box))
                    clickTab(person->PageControl2, i);
            typeAndLeave(box, text);
        };
    };
    const QString ofPerson = QStringLiteral(" FROM ParsonalData WHERE Parson = %1").arg(personCode);
    const QString intake = QString::number(qint64(fv::kMaxIntake));
    const QString past = QString::number(qint64(fv::kMaxIntake) + 1);
    drive({
        {"年齢", basic(person->EditOlder), savePerson, "120", "121", QStringLiteral("年齢は120以下で入力してください。"),
         "SELECT age" + ofPerson, fv::kMaxAgeYears},
        {"身長", basic(person->EditHeight), savePerson, "250", "250.1",
         QStringLiteral("身長は250以下で入力してください。"), "SELECT tall" + ofPerson, fv::kMaxHeightCm},
        {"体重", basic(person->EditWeight), savePerson, "300", "300.1",
         QStringLiteral("体重は300以下で入力してください。"), "SELECT weight" + ofPerson, fv::kMaxWeightKg},
        {"推奨量", onPage(proRow->RDAPanel()->ValEdit()), savePerson, intake, past,
         proRow->ValName().trimmed() + "の推奨量は" + intake + "以下で入力してください。",
         QStringLiteral("SELECT RDA FROM NutritionIB WHERE Parson = %1 AND Nutrition = 'Pro'").arg(personCode),
         fv::kMaxIntake},
        {"摂取目標", onPage(eneRow->ISPanel()->ValEdit()), savePerson, intake, past,
         eneRow->ValName().trimmed() + "の摂取目標は" + intake + "以下で入力してください。",
         QStringLiteral("SELECT IBase FROM NutritionIS WHERE Parson = %1 AND Nutrition = 'Ene'").arg(personCode),
         fv::kMaxIntake},
    });
    ASSERT_TRUE(frm->AllWindowClose());

    // Women of every pregnancy or lactation stage, each with a target typed
    // by hand.
    for (int stage = 1; stage <= 4; ++stage) {
        SCOPED_TRACE(stage);
        TKTFile* doc = nullptr;
        auto* woman = created<TEditParsonal>("plButton4", ftParson, &doc);
        ASSERT_NE(woman, nullptr);
        woman->reculcDialog = [](qint32*) { return int(zz::mrNo); };
        woman->energyDialog = [](PData*, double*) { return false; };
        typeAndLeave(woman->EditName, QStringLiteral("stage%1").arg(stage));
        typeAndLeave(woman->EditOlder, QStringLiteral("30"));
        choose(woman->CmbSex, 1);
        choose(woman->CmbPreg, stage);
        typeAndLeave(woman->EditHeight, QStringLiteral("158.5"));
        typeAndLeave(woman->EditWeight, QStringLiteral("52.5"));
        auto* target = woman->findChild<TISPanel*>(QStringLiteral("IS_Pro"));
        ASSERT_NE(target, nullptr);
        for (int i = 0; i < woman->PageControl2->count(); ++i)
            if (woman->PageControl2->widget(i)->isAncestorOf(target->ISPanel()->ValEdit()))
                clickTab(woman->PageControl2, i);
        typeAndLeave(target->ISPanel()->ValEdit(), QStringLiteral("77.5"));
        woman->BtnSaveClick();
        const QString of = QStringLiteral(" WHERE Parson = %1").arg(doc->FileCode());
        EXPECT_EQ(value("SELECT preg FROM ParsonalData" + of), stage) << shown.join('|').toStdString();
        EXPECT_EQ(value("SELECT IBase FROM NutritionIS" + of + " AND Nutrition = 'Pro'"), 77.5);
        EXPECT_EQ(value("SELECT count(*) FROM NutritionIB" + of), 34);
        ASSERT_TRUE(frm->AllWindowClose());
    }

    // Each document that exports (a dish, a menu, a person) exported through
    // its library window; its rows as they are.
    QTemporaryDir out;
    const struct {
        TKTFileType kind;
        QString name;
        QStringList tables;
        QString owner; // the rows' condition, by the document's name
    } documents[] = {
        {ftCook, QStringLiteral("境界の料理"), {"Ry_Lib", "Ry_Lib_s"},
         "Name = '境界の料理' OR Ry IN (SELECT Code FROM Ry_Lib WHERE Name = '境界の料理')"},
        {ftMenu, QStringLiteral("境界の献立"), {"Ko_Lib", "Ko_Lib_Ry", "Ko_Lib_Ry_s"},
         "Name = '境界の献立' OR Ko IN (SELECT Code FROM Ko_Lib WHERE Name = '境界の献立')"},
        {ftParson, QStringLiteral("kyoukai"), {"Parson", "ParsonalData", "NutritionIB", "NutritionIS"},
         "Name = 'kyoukai' OR Parson IN (SELECT Code FROM Parson WHERE Name = 'kyoukai')"},
        {ftParson, QStringLiteral("stage1"), {"Parson", "ParsonalData", "NutritionIB", "NutritionIS"},
         "Name = 'stage1' OR Parson IN (SELECT Code FROM Parson WHERE Name = 'stage1')"},
        {ftParson, QStringLiteral("stage2"), {"Parson", "ParsonalData", "NutritionIB", "NutritionIS"},
         "Name = 'stage2' OR Parson IN (SELECT Code FROM Parson WHERE Name = 'stage2')"},
        {ftParson, QStringLiteral("stage3"), {"Parson", "ParsonalData", "NutritionIB", "NutritionIS"},
         "Name = 'stage3' OR Parson IN (SELECT Code FROM Parson WHERE Name = 'stage3')"},
        {ftParson, QStringLiteral("stage4"), {"Parson", "ParsonalData", "NutritionIB", "NutritionIS"},
         "Name = 'stage4' OR Parson IN (SELECT Code FROM Parson WHERE Name = 'stage4')"},
    };
    std::map<QString, QStringList> exported; // by document and table
    for (const auto& d : documents) {
        SCOPED_TRACE(d.name.toStdString());
        const QString folder = out.filePath(d.name);
        ASSERT_TRUE(QDir().mkpath(folder));
        exportFromLibrary(d.kind, d.name, folder);
        ASSERT_FALSE(HasFatalFailure());
        for (const QString& t : d.tables) {
            const QString where = d.owner.section(QStringLiteral(" OR "), t == d.tables.first() ? 0 : 1,
                                                  t == d.tables.first() ? 0 : 1);
            exported[d.name + t] = contentRows(t, where);
            EXPECT_FALSE(exported[d.name + t].isEmpty()) << t.toStdString();
        }
    }
    EXPECT_EQ(exported[QStringLiteral("kyoukaiNutritionIB")].size(), 34);
    // A diary has no export file of its own (it goes with its person's): its
    // entry is off.
    {
        QMenu* popup = nullptr;
        QAction* entry = nullptr;
        exportEntry(ftCallender, QStringLiteral("境界の記録"), popup, entry);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_FALSE(entry->isEnabled());
        popup->close();
    }
    ASSERT_TRUE(frm->AllWindowClose());

    // One backup through the backup window, which says only that it is done.
    const QString backup = out.filePath(QStringLiteral("edges.KTB"));
    const auto oldChooser = zz::setSaveFileChooser(
        [&](QWidget*, const QString&, const QString&, const QString&) { return backup; });
    auto* backUp = qobject_cast<TfrmBackUp*>(frm->ShowBackUp());
    ASSERT_NE(backUp, nullptr);
    shown.clear();
    backUp->Button2Click();
    zz::setSaveFileChooser(oldChooser);
    EXPECT_EQ(shown, QStringList{QStringLiteral("バックアップの作成が完了しました。")});
    ASSERT_TRUE(QFileInfo::exists(backup));
    std::map<QString, double> live;
    for (const auto& [sql, want] : wanted) {
        live[sql] = value(sql);
        EXPECT_EQ(live[sql], want) << sql.toStdString();
    }
    const QStringList dataFiles = Zezozida->DBFiles();
    ASSERT_TRUE(frm->AllWindowClose(QString()));
    frm->FormDestroy();
    frm.reset();
    std::map<QString, std::map<QString, QStringList>> before;
    for (const QString& f : dataFiles)
        before[f] = zztest::dumpTables(dd.file(f));

    // The program started on a fresh data folder, the backup restored
    // through its backup window.
    fresh.emplace();
    ASSERT_TRUE(fresh->ok());
    frm = std::make_unique<TMainFrm>();
    frm->FormCreate();
    frm->show();
    QTest::qWait(20);
    ASSERT_NE(frmMainMenu, nullptr);
    ASSERT_EQ(value("SELECT count(*) FROM zmst WHERE Code = '99001'"), 0);
    // Each exported file dropped on its library window: every row back.
    for (const auto& d : documents) {
        SCOPED_TRACE(d.name.toStdString());
        shown.clear();
        dropOnLibrary(d.kind, out.filePath(d.name));
        EXPECT_EQ(shown.filter(QStringLiteral("エラー")), QStringList()) << shown.join('|').toStdString();
        for (const QString& t : d.tables) {
            const QString where = d.owner.section(QStringLiteral(" OR "), t == d.tables.first() ? 0 : 1,
                                                  t == d.tables.first() ? 0 : 1);
            EXPECT_EQ(contentRows(t, where), exported[d.name + t]) << t.toStdString();
        }
    }
    ASSERT_TRUE(frm->AllWindowClose());
    backUp = qobject_cast<TfrmBackUp*>(frm->ShowBackUp());
    ASSERT_NE(backUp, nullptr);
    shown.clear();
    yesTo << QStringLiteral("\"") + backup + QStringLiteral("\"を読み込みます。よろしいですか？");
    EXPECT_TRUE(backUp->DropFiles({backup})) << shown.join('|').toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("バックアップの読み込みが完了しました。"))) << shown.join('|').toStdString();
    for (const auto& [sql, want] : wanted)
        EXPECT_EQ(value(sql), want) << sql.toStdString();
    // And every other row of every data file with it.
    for (const QString& f : dataFiles) {
        SCOPED_TRACE(f.toStdString());
        const std::map<QString, QStringList> after = zztest::dumpTables(fresh->file(f));
        ASSERT_EQ(after.size(), before[f].size());
        for (const auto& [table, rows] : before[f]) {
            const auto it = after.find(table);
            ASSERT_NE(it, after.end()) << table.toStdString();
            EXPECT_EQ(it->second, rows) << table.toStdString();
        }
    }
}
