#pragma once
// The menu finder: a small menu library beside the diary window from which
// the user adds the focused menu to the diary's selected day. Owned by the
// diary window; the diary receives the menu through OnAdd and is told
// through OnClose when the finder closes.

#include "ui/editors/TListKo.h"

#include <functional>

class TKoFinder : public TListKo {
    Q_OBJECT
public:
    TKoFinder(const zz::WindowContext& context, QWidget* owner, TKTFiles* lib);
    ~TKoFinder() override;

    std::function<void(TKTFile*)> OnAdd;
    std::function<void()> OnClose;
    // The owner's field the finder must not cover (global); the owner when unset.
    std::function<QRect()> ServedField;

    void AddKoExecute();
    void ReNameExecute() override {}
    void Place();

protected:
    void showEvent(QShowEvent* e) override;
};
