#pragma once
// The pop-up food lookup beside the dish editor's food-number cell: a list
// of every food that follows the number being typed, and a name search.
#include "editors/ZaiLookupQuery.h"

#include <QWidget>

class QLineEdit;
class QListWidget;
class TEditRyouri;

class TFindZaiLite : public QWidget {
    Q_OBJECT
public:
    TFindZaiLite(TEditRyouri* usingForm, zz::db::Connection& c);

    // Shows the pop-up at a global position standing on the food PecNo.
    void ShowLookUp(qint32 PecNo, const QPoint& globalPos);
    // Positions the list on a typed food number (prefix when no exact match).
    void CodeZaiFilter(const QString& FilterCode, qint32 PecNo);
    void PecNoZaiFilter(qint32 PecNo);
    // The name search; the placeholder or an empty text shows every food.
    void NameFilter(const QString& text);
    // The food the list stands on (0: none).
    qint32 current() const;
    const zz::LookupFood* currentFood() const;
    // Hands the current food to the dish editor (Enter or double-click).
    void Pick();
    QListWidget* list() const { return ZaiList; }
    QLineEdit* searchBox() const { return lookupEdit; }

    static constexpr const char* kPlaceholder = "材料名検索";

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void fill(const QList<zz::LookupFood>& foods);
    void setKey(qint32 PecNo);

    TEditRyouri* UseingForm;
    zz::ZaiLookupQuery m_query;
    QList<zz::LookupFood> m_foods;
    QListWidget* ZaiList = nullptr;
    QLineEdit* lookupEdit = nullptr;
    qint32 BCode = 0;
    bool m_filtered = false;
};
