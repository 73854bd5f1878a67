#pragma once
// The progress window of an import as the import steps see it: shown once
// for the run, relabelled by each step with its row count, advanced per
// walked row. The import window supplies the real one; tests record it.

#include <QString>

namespace zz {

class ImportProgress {
public:
    virtual ~ImportProgress() = default;
    virtual void Show() = 0;
    virtual void SetProgress(const QString& label, int maximum) = 0;
    virtual void StepProgress() = 0;
    virtual void Close() = 0;
};

} // namespace zz
