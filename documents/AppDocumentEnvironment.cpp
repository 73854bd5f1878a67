/*
 * Supplies documents with the running program's services by forwarding each call to a global
 * object (Zezozida, KTClipBord, NutritionPropertys) or to a callback the window layers install.
 * Each forwarder has a fallback for when its source is absent: no connection, no progress window,
 * no error box, the global clipboard, the default nutrient columns or the base class's program
 * stamp.
 */
#include "documents/AppDocumentEnvironment.h"

#include "core/app/TZezozida.h"
#include "core/clipboard/TKTClipBord.h"
#include "core/nutrients/TNutritionPropertys.h"

#include <QCursor>
#include <QGuiApplication>
#include <QThread>

namespace zz {

AppDocumentEnvironment& AppDocumentEnvironment::instance()
{
    // A function-local static, so it is built on the first call and there is one for the whole
    // process.
    static AppDocumentEnvironment env;
    return env;
}

db::Connection& AppDocumentEnvironment::Connection()
{
    db::Connection* con = SharedConnection();
    // Throws instead of returning null; callers that can work without a connection use
    // SharedConnection.
    if (!con)
        throw db::DbError(QStringLiteral("The shared connection is not open"));
    return *con;
}

db::Connection* AppDocumentEnvironment::SharedConnection()
{
    return Zezozida ? Zezozida->RWCon() : nullptr;
}

void AppDocumentEnvironment::Log(const QString& line)
{
    TZezozida::log(line);
}

std::unique_ptr<StepProgress> AppDocumentEnvironment::Progress(const QString& caption, const QString& label,
                                                               int maximum)
{
    // Null until setProgressFactory has run, so callers must accept having no progress window.
    return m_progress ? m_progress(caption, label, maximum) : nullptr;
}

void AppDocumentEnvironment::ShowError(const QString& text)
{
    if (m_showError)
        m_showError(text);
}

void AppDocumentEnvironment::SetBusy(bool busy)
{
    // The cursor is the window thread's; a start-up on its own thread shows none.
    const QCoreApplication* app = QCoreApplication::instance();
    if (!qobject_cast<const QGuiApplication*>(app) || QThread::currentThread() != app->thread())
        return;
    if (busy) {
        // m_busy counts the cursors pushed here, so an unmatched SetBusy(false) never pops a
        // cursor that someone else pushed.
        ++m_busy;
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    } else if (m_busy > 0) {
        --m_busy;
        QGuiApplication::restoreOverrideCursor();
    }
}

TKTClipBord* AppDocumentEnvironment::ClipBoard()
{
    return m_clipboard ? m_clipboard : KTClipBord;
}

QStringList AppDocumentEnvironment::NutrientColumns()
{
    // With no properties loaded the defaults are used; otherwise null entries are skipped, so the
    // list can be shorter than Count().
    if (!NutritionPropertys || NutritionPropertys->Count() == 0)
        return defaultNutrientColumns();
    QStringList cols;
    for (int i = 0; i < NutritionPropertys->Count(); ++i)
        if (const NutritionProperty* p = NutritionPropertys->Get(i))
            cols << p->FieldName;
    return cols;
}

DocumentEnvironment::ProgramStamp AppDocumentEnvironment::Program()
{
    if (!Zezozida)
        return DocumentEnvironment::Program();
    return {Zezozida->ProgramCode(), Zezozida->Maj(), Zezozida->Min(), Zezozida->Rev()};
}

} // namespace zz
