/*
 * Holds one grid column's display and editing settings and reports visible changes to its owning
 * collection. The constructor seeds colours and fonts from the collection's grid when there is
 * one, so a new column matches the grid; without a grid it uses white with black text. Setters
 * that affect drawing call changed(), which asks the collection to repaint. setCanEdit,
 * setDataType, setImeMode and setMultiLine only store their value and trigger no repaint.
 */
#include "ui/controls/TGridColumn.h"

#include "ui/controls/TGridColumns.h"
#include "ui/controls/TStringGridEx.h"

TGridColumn::TGridColumn(TGridColumns* collection)
    : FCollection(collection)
{
    // A null collection and a collection without a grid both take the fallback branch.
    TStringGridEx* grid = collection ? collection->StringGridEx() : nullptr;
    if (grid) {
        FColor = grid->color();
        FFont = grid->font();
        FFontColor = grid->palette().color(QPalette::Text);
    } else {
        FColor = QColor(Qt::white);
        FFontColor = QColor(Qt::black);
    }
    // The fixed-cell font and colour start as copies of the body ones, after either branch has set
    // them; in the fallback branch FFont is a default QFont.
    FFixCellFont = FFont;
    FFixCellFontColor = FFontColor;
}

int TGridColumn::Index() const
{
    // A column with no collection reports -1, the same value IndexOf gives for an item it does not
    // hold.
    return FCollection ? FCollection->IndexOf(this) : -1;
}

void TGridColumn::changed()
{
    if (FCollection)
        FCollection->ItemChanged(this);
}

void TGridColumn::setAlignment(TAlignment value) { FAlignment = value; changed(); }
void TGridColumn::setCanEdit(bool value) { FCanEdit = value; }
void TGridColumn::setCaption(const QString& value)
{
    // After setCaption the caption is never empty, because an empty value becomes a single blank;
    // the constructor itself leaves it empty.
    FColumnName = value.isEmpty() ? QStringLiteral(" ") : value;
    changed();
}
void TGridColumn::setColor(const QColor& value) { FColor = value; changed(); }
void TGridColumn::setDataType(TInputDataType value) { FDataType = value; }
void TGridColumn::setDisplayMask(const QString& value) { FDisplayMask = value; changed(); }
void TGridColumn::setFont(const QFont& value) { FFont = value; changed(); }
void TGridColumn::setFontColor(const QColor& value) { FFontColor = value; changed(); }
void TGridColumn::setFixCellFont(const QFont& value) { FFixCellFont = value; changed(); }
void TGridColumn::setFixCellFontColor(const QColor& value) { FFixCellFontColor = value; changed(); }
void TGridColumn::setImeMode(TImeMode value) { FImeMode = value; }
void TGridColumn::setWordwrap(bool value) { FWordwrap = value; changed(); }
void TGridColumn::setMultiLine(bool value) { FMultiLine = value; }

void TGridColumn::Assign(const TGridColumn& source)
{
    // Self-assignment returns before changed(), so it causes no repaint.
    if (&source == this)
        return;
    // FCollection is not copied, so the column stays in its own collection and keeps its index.
    FColumnName = source.FColumnName;
    FAlignment = source.FAlignment;
    FDataType = source.FDataType;
    FDisplayMask = source.FDisplayMask;
    FCanEdit = source.FCanEdit;
    FColor = source.FColor;
    FFont = source.FFont;
    FFontColor = source.FFontColor;
    FFixCellFont = source.FFixCellFont;
    FFixCellFontColor = source.FFixCellFontColor;
    FImeMode = source.FImeMode;
    FMultiLine = source.FMultiLine;
    FWordwrap = source.FWordwrap;
    // One repaint for the whole copy rather than one per field.
    changed();
}
