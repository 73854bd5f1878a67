#include "ui/main/ProgramWiring.h"

#include "ui/main/TMainFrm.h"
#include "ui/shell/TProgres.h"
#include "core/app/TZezozida.h"
#include "core/messages/MsgDialogs.h"
#include "documents/AppDocumentEnvironment.h"
#include "documents/DocumentEditor.h"
#include "documents/TDiFile.h"
#include "documents/TDiKoFile.h"
#include "documents/TKoFile.h"
#include "documents/TPDataFile.h"
#include "documents/TRyouriFile.h"
#include "ui/editors/TEditRyouri.h"
#include "ui/editors/TEditDiary.h"
#include "ui/editors/TEdit_DiKo.h"
#include "ui/editors/TEdit_Ko.h"
#include "ui/editors/TEdit_ParsonalDiKo.h"
#include "ui/editors/TEditParsonal.h"
#include "ui/editors/TPDiary.h"


namespace zz {
namespace {

// Creates the editor window of a document, handing it the main window's
// context; kinds whose editors are not built yet get none, so the document is
// not marked open.
class ProgramEditorFactory final : public EditorFactory {
public:
    DocumentEditor* CreateEditor(TKTFile& document, QObject* owner) override
    {
        const WindowContext context =
            MainFrm ? MainFrm->windowContext() : WindowContext{&AppDocumentEnvironment::instance(), nullptr, Zezozida};
        db::Connection* con = context.env ? context.env->SharedConnection() : nullptr;
        if (!con)
            return nullptr;
        // A day menu is a menu too, but is registered with its diary, never
        // saved into the menu library.
        if (auto* day = dynamic_cast<TDiKoFile*>(&document)) {
            const TKTFile* diary = day->ParentDiary();
            if (diary && (diary->FileType() == ftPsnlCallender || diary->FileType() == ftPMCallender))
                return new TEdit_ParsonalDiKo(context, nullptr, day);
            return new TEdit_DiKo(context, nullptr, day);
        }
        if (auto* diary = dynamic_cast<TDiFile*>(&document)) {
            if (diary->FileType() == ftCallender)
                return new TEditDiary(context, nullptr, diary); // an MDI child of the main window
            // A person's diary opens inside its person editor's panel.
            if (diary->FileType() == ftPsnlCallender) {
                auto* host = qobject_cast<QWidget*>(owner);
                return host ? new TPDiary(context, host, diary) : nullptr;
            }
            return nullptr;
        }
        if (auto* person = dynamic_cast<TPDataFile*>(&document))
            return new TEditParsonal(context, nullptr, person); // an MDI child of the main window
        if (auto* menu = dynamic_cast<TKoFile*>(&document))
            return new TEdit_Ko(context, nullptr, menu); // an MDI child of the main window
        if (auto* dish = dynamic_cast<TRyouriFile*>(&document)) {
            return new TEditRyouri(context, MainFrm, dish, *con);
        }
        return nullptr;
    }
};

ProgramEditorFactory& editorFactory()
{
    static ProgramEditorFactory factory;
    return factory;
}

} // namespace

void installDocumentWiring(TMainFrm& mainWindow)
{
    auto& env = AppDocumentEnvironment::instance();
    env.setEditorFactory(&editorFactory());
    env.setProgressFactory(TProgres::factory(&mainWindow));
    env.setErrorPresenter([](const QString& text) { MsgError(text); });
}

} // namespace zz
