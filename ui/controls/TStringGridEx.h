#pragma once
// The program's string grid with per-column settings (TGridColumns): captions
// shown in an empty title row, alignment, colours and fonts, editability,
// integer-only columns, display masks, input-method mode, multi-line editing
// and word wrap; optionally striped rows. The dish editor's ingredient list
// and the result window's target table use it.

#include "ui/controls/StringGrid.h"
#include "ui/controls/TGridColumn.h"
#include "ui/controls/TGridColumns.h"

#include <memory>

class TInplaceEditEx;

enum TGridStyle { gsNormal, gsStriped };

class TStringGridEx : public zz::StringGrid {
    Q_OBJECT
public:
    explicit TStringGridEx(QWidget* parent = nullptr);
    ~TStringGridEx() override;

    TGridColumns& GridColumns() { return *FGridColumns; }
    const TGridColumns& GridColumns() const { return *FGridColumns; }
    TGridStyle GridStyle() const { return FGridStyle; }
    void setGridStyle(TGridStyle value);
    QColor StripeColor() const { return FStripeColor; }
    void setStripeColor(const QColor& value);

    // The column count and the items follow each other.
    void setColCount(int count) override;

    // Refreshes the scroll bars so that the thumb shows the visible share.
    void UpdateScrollBar(zz::ScrollStyle Target);

    // Background of a non-fixed cell: stripes in gsStriped, else the column's colour.
    QColor CellColor(int col, int row) const;
    // The text a non-fixed cell shows for a display mask: numbers through the
    // float format, other text through the edit-mask formatter; a text that
    // looks numeric but does not convert is shown as it is.
    static QString DisplayText(const QString& text, const QString& displayMask);

    TInplaceEditEx* InplaceEditorEx() const;

    bool canEditModify() const override;
    bool canEditAcceptKey(QChar key) const override;
    QString getEditText(int col, int row) override;
    void setEditText(int col, int row, const QString& value) override;
    void keyDown(int key, Qt::KeyboardModifiers modifiers) override;
    void keyPress(QChar& key) override;

protected:
    void drawCell(QPainter& canvas, int col, int row, const QRect& rect, zz::GridDrawState state) override;
    zz::InplaceEdit* createEditor() override;

private:
    TGridColumn* currentColumn() const;
    void clearEditorSelectionIfMultiLine();

    std::unique_ptr<TGridColumns> FGridColumns;
    TGridStyle FGridStyle = gsNormal;
    QColor FStripeColor;
};
