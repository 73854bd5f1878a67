#pragma once
// The menu editor on a copy of the shipped databases: a dish library with two
// dishes (rice 150 g; a boiled egg 100 g for two), an empty menu and a menu
// "定食" whose breakfast holds three dishes numbered 2, 5, 9 and whose lunch
// holds one dish numbered 3. Opening a menu creates the real menu editor;
// dishes open in a small stand-in editor.

#include "core/messages/MsgDialogs.h"
#include "common/ShippedCopy.h"
#include "core/nutrients/TNutritionPropertys.h"
#include "documents/TKoFile.h"
#include "documents/TKoFiles.h"
#include "documents/TKoRyouriFile.h"
#include "documents/TKo_RyouriFiles.h"
#include "documents/TRyouriFiles.h"
#include "ui/editors/TEditRyouri.h"
#include "ui/editors/TEdit_Ko.h"

#include "DocFixture.h"
#include "TestSupport.h"
#include "WindowContextFixture.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

namespace menutest {

// A dish editor that closes when asked, unless told to refuse.
class StandInDishEditor : public zz::DishEditor {
public:
    explicit StandInDishEditor(TKTFile& doc) : document(&doc) {}
    ~StandInDishEditor() override
    {
        if (document)
            document->Close();
    }
    void ShowEditor() override {}
    void RequestClose() override
    {
        ++closeRequests;
        if (!refuse && document) {
            document->Close();
            document = nullptr;
        }
    }
    int Servings() const override { return 1; }
    RyDataList& Rows() override { return rows; }
    void LoadFileData() override {}

    QPointer<TKTFile> document;
    RyDataList rows;
    bool refuse = false;
    int closeRequests = 0;
};

class MenuFactory : public zz::EditorFactory {
public:
    zz::DocumentEditor* CreateEditor(TKTFile& document, QObject*) override
    {
        if (auto* ko = qobject_cast<TKoFile*>(&document)) {
            auto* ed = new TEdit_Ko(zz::test::windowContext(&ko->FileSystem()->Env()), nullptr, ko, props, dishLib);
            menus << ed;
            return ed;
        }
        if (realDishes) {
            auto* dish = qobject_cast<TRyouriFile*>(&document);
            if (!dish)
                return nullptr;
            auto* ed = new TEditRyouri(zz::test::windowContext(), nullptr, dish, *realDishes);
            dishEditors << ed;
            return ed;
        }
        dishes.push_back(std::make_unique<StandInDishEditor>(document));
        return dishes.back().get();
    }
    // Set: dishes open in the real dish editor on this connection.
    zz::db::Connection* realDishes = nullptr;
    QList<QPointer<TEditRyouri>> dishEditors;
    TNutritionPropertys* props = nullptr;
    TRyouriFiles* dishLib = nullptr;
    QList<QPointer<TEdit_Ko>> menus;
    std::vector<std::unique_ptr<StandInDishEditor>> dishes;
};

class MenuEnv : public doctest::TestEnv {
public:
    using TestEnv::TestEnv;
    zz::EditorFactory* Editors() override { return &menuFactory; }
    MenuFactory menuFactory;
};

// Answers every message box with a fixed button and records the texts.
struct Answers {
    QStringList texts;
    zz::MsgDialogHook old;
    int answer;
    explicit Answers(int a) : answer(a)
    {
        old = zz::setMsgDialogHook([this](const zz::MsgRequest& r) {
            texts << r.text;
            return answer;
        });
    }
    ~Answers() { zz::setMsgDialogHook(old); }
};

class MenuEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString why;
        con = zztest::openShippedCopy(dir.path(), &why);
        ASSERT_TRUE(con) << why.toStdString();
        env = std::make_unique<MenuEnv>(*con);
        props = std::make_unique<TNutritionPropertys>(*con);
        ASSERT_GT(props->Count(), 3);
        env->columns.clear();
        for (int i = 0; i < props->Count(); ++i)
            env->columns << props->Get(i)->FieldName;
        con->executeScript(R"SQL(
INSERT INTO Ry_Lib (Code, Name, Ninzu, Mk_Date, Type, Parent, Rymemo) VALUES
  (15, 'ごはん', 1, '2026-01-01 00:00:00', 4, 0, ''),
  (16, 'ゆで卵', 2, '2026-01-01 00:00:00', 4, 0, '');
INSERT INTO Ry_Lib_s (Ry, Z_Code, PecNo, sort_no, Syoumi, Junbi, Tanni) VALUES
  (15, '01088', 82, 0, 150, 150, 1),
  (16, '12005', 1973, 0, 100, 100, 1);
INSERT INTO Ko_Lib (Code, Name, Mk_Date, Type, Parent) VALUES (10, '平日', '2026-01-01 00:00:00', 1, 0);
INSERT INTO Ko_Lib (Code, Name, Mk_Date, Type, Parent) VALUES (20, '空の献立', '2026-01-01 00:00:00', 3, 10);
INSERT INTO Ko_Lib (Code, Name, Mk_Date, Type, Parent) VALUES (21, '定食', '2026-01-02 00:00:00', 3, 10);
INSERT INTO Ko_Lib_Ry (Ko, sort_no, Code, Meal, Name, Ninzu, Mk_Date, Rymemo) VALUES
  (21, 2, 1, 1, 'A', 1, '2026-01-02 00:00:00', ''),
  (21, 5, 2, 1, 'B', 1, '2026-01-02 00:00:00', ''),
  (21, 9, 3, 1, 'C', 1, '2026-01-02 00:00:00', ''),
  (21, 3, 4, 2, 'D', 2, '2026-01-02 00:00:00', '');
INSERT INTO Ko_Lib_Ry_s (Ko, Meal, Ry, sort_no, Z_code, PecNo, Syoumi, Junbi, Tanni) VALUES
  (21, 1, 1, 0, '01088', 82, 150, 150, 1),
  (21, 1, 2, 0, '12005', 1973, 100, 100, 1),
  (21, 2, 4, 0, '01088', 82, 600, 600, 1);
)SQL");
        dishLib = std::make_unique<TRyouriFiles>(*env, QString());
        env->menuFactory.props = props.get();
        env->menuFactory.dishLib = dishLib.get();
        menus = std::make_unique<TKoFiles>(*env, QString());
    }

    void TearDown() override
    {
        for (const auto& ed : env->menuFactory.dishEditors)
            delete ed.data();
        for (const auto& ed : env->menuFactory.menus)
            delete ed.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Opens a menu the way its library does and returns its editor.
    TEdit_Ko* open(qint32 code)
    {
        TKoFile* menu = menus->GetMenu(code);
        if (!menu)
            return nullptr;
        menu->Open(nullptr);
        auto* ed = dynamic_cast<TEdit_Ko*>(menu->Form());
        if (ed)
            ed->nameDialog = [](const QString& current) { return std::optional<QString>(current); };
        return ed;
    }

    // Closes the window as the user would; true when it went.
    static bool closeWindow(TEdit_Ko* ed)
    {
        QPointer<TEdit_Ko> p = ed;
        const bool closed = ed->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return closed && !p;
    }

    qint64 count(const QString& sql) { return con->scalar(sql).toLongLong(); }

    QTemporaryDir dir;
    std::unique_ptr<zz::db::Connection> con;
    std::unique_ptr<MenuEnv> env;
    std::unique_ptr<TNutritionPropertys> props;
    std::unique_ptr<TRyouriFiles> dishLib;
    std::unique_ptr<TKoFiles> menus;
};

} // namespace menutest
