#pragma once
// The dish finder: a small dish library beside a menu editor from which the
// user adds dishes to the editor. Owned by the editor (closing the editor
// closes it); renaming is off. The editor receives the chosen dishes through
// OnAdd and is told through OnClose when the finder closes.

#include "ui/editors/TListRy.h"

#include <functional>

class TRyFinder : public TListRy {
    Q_OBJECT
public:
    TRyFinder(const zz::WindowContext& context, QWidget* owner, TRyouriFiles* lib,
              TNutritionPropertys* props = nullptr);
    ~TRyFinder() override;

    std::function<void(const QList<TKTFile*>&)> OnAdd;
    std::function<void()> OnClose;
    // The owner's field the finder must not cover (global); the owner when unset.
    std::function<QRect()> ServedField;
    // The column of that field the user reads (the dish names): never covered (global).
    std::function<QRect()> ReadColumn;

    // The selected rows go to the owner.
    void AddRyExecute();
    void ReNameExecute() override {}
    // Places the finder beside its owner, clear of the field it serves.
    void Place();

protected:
    void showEvent(QShowEvent* e) override;
};
