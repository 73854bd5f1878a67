#pragma once
// The document environment of the running program: the central object's
// shared connection and error log, the program clipboard, the composition
// property order, and the error box, progress windows and editors that the
// window layers install.

#include "documents/DocumentEnvironment.h"

#include <functional>

namespace zz {

class AppDocumentEnvironment : public DocumentEnvironment {
public:
    static AppDocumentEnvironment& instance();

    db::Connection& Connection() override;
    db::Connection* SharedConnection() override;
    void Log(const QString& line) override;
    std::unique_ptr<StepProgress> Progress(const QString& caption, const QString& label, int maximum) override;
    void ShowError(const QString& text) override;
    void SetBusy(bool busy) override;
    TKTClipBord* ClipBoard() override;
    EditorFactory* Editors() override { return m_editors; }
    QStringList NutrientColumns() override;
    // The central object's edition and version.
    ProgramStamp Program() override;

    // Set at start-up to TProgres::factory(main window); none until then.
    void setProgressFactory(StepProgressFactory f) { m_progress = std::move(f); }
    const StepProgressFactory& progressFactory() const { return m_progress; }
    void setEditorFactory(EditorFactory* f) { m_editors = f; }
    // Set at start-up to the window shell's error box; until then no box is shown.
    void setErrorPresenter(std::function<void(const QString&)> f) { m_showError = std::move(f); }
    // The clipboard's owner installs it; without one the global KTClipBord is used.
    void setClipBoard(TKTClipBord* c) { m_clipboard = c; }

private:
    StepProgressFactory m_progress;
    std::function<void(const QString&)> m_showError;
    EditorFactory* m_editors = nullptr;
    TKTClipBord* m_clipboard = nullptr;
    int m_busy = 0;
};

} // namespace zz
