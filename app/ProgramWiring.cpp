/*
 * Connects the program's windows and documents to the core. installProgramWiring registers the
 * library windows, the backup window and the food master window, fills the four library hooks and
 * sets the document editor factory. connectionOpened runs once the central object has its
 * connection, and installs the backup writer and the progress factory. The food master host passes
 * window and menu requests to the main window and does nothing while there is none.
 */
#include "app/ProgramWiring.h"

#include "core/AppHooks.h"
#include "core/TBackupWriter.h"
#include "core/TKTClipBord.h"
#include "core/TMainFrm.h"
#include "core/TProgres.h"
#include "core/TZezozida.h"
#include "documents/AppDocumentEnvironment.h"
#include "documents/DocumentEditor.h"
#include "documents/TKoFile.h"
#include "documents/TRyouriFile.h"
#include "editors/FoodMasterHost.h"
#include "editors/LibraryWindows.h"
#include "editors/TEditRyouri.h"
#include "editors/TEdit_Ko.h"
#include "editors/TZaiSctFrm.h"
#include "exchange/TfrmBackUp.h"

#include <memory>
#include <stdexcept>

namespace zz {
namespace {

// The main window as seen by the food master browser.
class MainFrmFoodMasterHost final : public FoodMasterHost {
public:
    bool AllWindowClose(const QString& exemptName) override
    {
        // With no main window this returns false, as if closing had failed.
        return MainFrm && MainFrm->AllWindowClose(exemptName);
    }
    void MenuItemEnable(bool enabled) override
    {
        if (!MainFrm)
            return;
        if (enabled)
            MainFrm->MenuItemEnable();
        else
            MainFrm->MenuItemDisable();
    }
    void MainMenuShow() override
    {
        if (MainFrm)
            MainFrm->MainMenuShow();
    }
    void WindowCreate(QWidget* form, const QString& caption) override
    {
        if (MainFrm)
            MainFrm->WndMenuAdd(form, caption);
    }
    void WindowClose(QWidget* form) override
    {
        if (MainFrm)
            MainFrm->WndMenuDel(form);
    }
    StepProgressFactory progressFactory() override { return TProgres::factory(MainFrm); }
};

// Creates the editor window of a document; kinds whose editors are not built
// yet get none, so the document is not marked open.
class ProgramEditorFactory final : public EditorFactory {
public:
    DocumentEditor* CreateEditor(TKTFile& document, QObject* /*owner*/) override
    {
        // Without the central object or its RWCon no editor is made, so the document is not marked
        // open.
        if (!Zezozida || !Zezozida->RWCon())
            return nullptr;
        if (auto* menu = dynamic_cast<TKoFile*>(&document))
            return new TEdit_Ko(nullptr, menu); // an MDI child of the main window
        if (auto* dish = dynamic_cast<TRyouriFile*>(&document)) {
            // The dish editor gets the main window as its parent and the dereferenced connection,
            // which the check above keeps from being null.
            auto* editor = new TEditRyouri(MainFrm, dish, *Zezozida->RWCon());
            return editor;
        }
        return nullptr;
    }
};

MainFrmFoodMasterHost& foodMasterHost()
{
    // Function-local statics give one host and one factory for the program's life, made on first
    // use. The factory's address is handed to the document environment, so it must outlive it.
    static MainFrmFoodMasterHost host;
    return host;
}

ProgramEditorFactory& editorFactory()
{
    static ProgramEditorFactory factory;
    return factory;
}

void loadLibrary(TKTFileType kind, const char* what)
{
    // The clipboard exists by now: the main window made it before the libraries.
    if (!LibraryWindows::Library(kind))
        throw std::runtime_error(std::string("library could not be loaded: ") + what);
}

} // namespace

void installProgramWiring()
{
    auto& hooks = AppHooks::instance();
    LibraryWindows::Register();
    registerBackupWindow();
    // The food master window is created only when the central object has its connection; its
    // pointer is also kept in the global ZaiSctFrm.
    hooks.registerWindow(wk::FoodMaster, [](QWidget* owner) -> QWidget* {
        if (!Zezozida || !Zezozida->RWCon())
            return nullptr;
        ZaiSctFrm = TZaiSctFrm::FromGlobals(Zezozida->RWCon(), &foodMasterHost(), owner);
        return ZaiSctFrm;
    });

    // Each library hook pairs a loader, which throws with the library's name when loading fails,
    // with an unloader that clears that kind's library.
    const auto library = [](TKTFileType kind, const char* what) {
        return LibraryHook{[kind, what] { loadLibrary(kind, what); },
                           [kind] { LibraryWindows::SetLibrary(kind, nullptr); }};
    };
    hooks.libraries[AppHooks::Dishes] = library(ftCook, "dishes");
    hooks.libraries[AppHooks::Menus] = library(ftMenu, "menus");
    hooks.libraries[AppHooks::Diaries] = library(ftCallender, "diaries");
    hooks.libraries[AppHooks::Persons] = library(ftParson, "persons");

    auto& env = AppDocumentEnvironment::instance();
    env.setEditorFactory(&editorFactory());
}

void connectionOpened()
{
    if (Zezozida)
        installBackupWriter(*Zezozida);
    AppDocumentEnvironment::instance().setProgressFactory(TProgres::factory(MainFrm));
}

} // namespace zz
