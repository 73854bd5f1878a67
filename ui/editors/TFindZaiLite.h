#pragma once
// The pop-up food lookup beside the dish editor's food-number cell: a
// borderless balloon listing every food that follows the number being typed,
// with a name search. It hands one food back to the window that uses it.
#include "editing/ZaiLookupQuery.h"

#include <QRect>
#include <memory>
#include <QWidget>

class QLineEdit;
class QListWidget;
class TEditRyouri;

namespace zz {

// What the pop-up needs of the window that uses it (the dish editor).
class ZaiLookupUser {
public:
    virtual ~ZaiLookupUser() = default;
    // Takes the chosen food into the current editing row.
    virtual void AddZai(qint32 PecNo, const QString& ZCode, const QString& ZName) = 0;
    // The ingredient grid: it gets the focus back after the pop-up shows.
    virtual QWidget* LookupGrid() = 0;
    // Makes `column` the grid's current column (after a food was taken).
    virtual void SetLookupColumn(int column) = 0;
};

// Where the pop-up stands and where its pointer points.
struct LookupPlacement {
    QPoint topLeft;   // global position of the pop-up
    int pointerY = 0; // top of the pointer inside the pop-up
    bool mirrored = false; // right of the cell, the pointer on the left
};

} // namespace zz

class TFindZaiLite : public QWidget {
    Q_OBJECT
public:
    TFindZaiLite(zz::ZaiLookupUser* user, QWidget* usingForm, zz::db::Connection& c);
    // The dish editor as it is today (it hands foods back through AddZai and its grid).
    TFindZaiLite(TEditRyouri* usingForm, zz::db::Connection& c);
    ~TFindZaiLite() override;

    // The pop-up's place for a cell (global rectangle) of a using form (its
    // global frame) on a screen (available area): it stands left of the cell
    // with its pointer at the cell's height; when it would reach past the
    // form's bottom it ends 15 pixels below the form. Its balloon is kept
    // inside the screen; with no room left of the cell it stands right of it.
    static zz::LookupPlacement Placement(const QRect& cell, const QSize& popup, const QRect& form, const QRect& screen);

    // Places the pop-up beside the cell, shows it on the food PecNo and gives
    // the focus back to the using form's grid.
    void ShowLookUp(qint32 PecNo, const QRect& cellGlobal);
    // The same for callers that pass the pop-up's corner (cell's top-left
    // minus the pop-up's width less 30, as the placement rule gives it).
    void ShowLookUp(qint32 PecNo, const QPoint& globalPos);
    // Places and shapes the pop-up for a cell (global rectangle).
    void MoveLookUp(const QRect& cellGlobal);
    // Positions the list on a typed food number (prefix when no exact match).
    void CodeZaiFilter(const QString& FilterCode, qint32 PecNo);
    // Positions the list on a food the dish model found for a typed number.
    void StandOn(qint32 PecNo);
    void PecNoZaiFilter(qint32 PecNo);
    // The name search; the placeholder or an empty text shows every food.
    void NameFilter(const QString& text);
    // The food the list stands on (0: none).
    qint32 current() const;
    const zz::LookupFood* currentFood() const;
    qint32 bCode() const { return BCode; }
    int pointerY() const { return m_pointerY; }
    bool mirrored() const { return m_mirrored; }
    // Hands the current food to the using form (Enter in the list).
    void Pick();
    // Double-click: the same, the using form and its grid focused first.
    void PickByDoubleClick();
    QListWidget* list() const { return ZaiList; }
    QLineEdit* searchBox() const { return lookupEdit; }

    static constexpr const char* kPlaceholder = "材料名検索";
    static constexpr int kWidth = 274;
    static constexpr int kHeight = 392;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void build();
    void fill(const QList<zz::LookupFood>& foods);
    void setKey(qint32 PecNo);
    void escape();
    void DrawLookUp();

    std::unique_ptr<zz::ZaiLookupUser> m_ownUser; // adapter for the TEditRyouri constructor
    zz::ZaiLookupUser* m_user = nullptr;
    QWidget* UseingForm = nullptr;
    zz::ZaiLookupQuery m_query;
    QList<zz::LookupFood> m_foods;
    QListWidget* ZaiList = nullptr;
    QLineEdit* lookupEdit = nullptr;
    qint32 BCode = 0;
    bool m_filtered = false;
    int m_pointerY = 15;
    bool m_mirrored = false;
};
