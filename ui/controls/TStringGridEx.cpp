/*
 * Extends the base string grid with a TGridColumns collection kept at the column count. Each
 * column's item decides the cell colour, the drawing, the editor's settings and what may be typed.
 * getEditText dresses the TInplaceEditEx for the column before the base returns the text.
 * setEditText normalises integer columns, or puts the old text back when the input is not an
 * integer. drawCell replaces the base drawing only for columns with an item, and calls OnDrawCell
 * afterwards either way.
 */
#include "ui/controls/TStringGridEx.h"

#include "ui/controls/MaskText.h"
#include "ui/controls/TInplaceEditEx.h"
#include "core/format/FormatFloat.h"

#include <QLocale>
#include <QPainter>

TStringGridEx::TStringGridEx(QWidget* parent)
    : zz::StringGrid(parent)
{
    // The stripe colour starts equal to the grid colour, so striping changes nothing visible until
    // it is set.
    FStripeColor = color();
    FGridColumns = std::make_unique<TGridColumns>(this);
    // Sized to the base's current count first; setColCount(4) below then resizes it to four.
    FGridColumns->Resize(colCount());
    setDefaultRowHeight(20);
    setColCount(4);
}

TStringGridEx::~TStringGridEx() = default;

void TStringGridEx::setColCount(int count)
{
    zz::StringGrid::setColCount(count);
    // Resized only when the counts differ, and only once the collection exists.
    if (FGridColumns && FGridColumns->Count() != colCount())
        FGridColumns->Resize(colCount());
    viewport()->update();
}

void TStringGridEx::setGridStyle(TGridStyle value)
{
    FGridStyle = value;
    viewport()->update();
}

void TStringGridEx::setStripeColor(const QColor& value)
{
    FStripeColor = value;
    viewport()->update();
}

void TStringGridEx::UpdateScrollBar(zz::ScrollStyle)
{
    // Qt's scroll bars already size the thumb by page step over range, which
    // is what the visible share of rows and columns needs.
    updateScrollBars();
}

TGridColumn* TStringGridEx::currentColumn() const
{
    return FGridColumns ? FGridColumns->Items(col()) : nullptr;
}

TInplaceEditEx* TStringGridEx::InplaceEditorEx() const
{
    // An unchecked cast, which holds because createEditor makes each editor a TInplaceEditEx.
    return static_cast<TInplaceEditEx*>(inplaceEditor());
}

zz::InplaceEdit* TStringGridEx::createEditor()
{
    return new TInplaceEditEx(this);
}

QColor TStringGridEx::CellColor(int col, int row) const
{
    // In striped mode the column colour is ignored: even rows (0, 2, …) get the stripe colour and
    // odd rows the grid colour.
    if (FGridStyle == gsStriped)
        return (row % 2 == 0) ? FStripeColor : color();
    if (const TGridColumn* item = FGridColumns->Items(col))
        return item->Color();
    return color();
}

QString TStringGridEx::DisplayText(const QString& text, const QString& displayMask)
{
    if (text.isEmpty() || displayMask.isEmpty())
        return text;
    bool numeric = true;
    for (const QChar c : text) {
        // Only ASCII digits, '+', '-' and '.' count as numeric. "12.5" with mask "0.0" goes
        // through FormatFloat, while "1,200" or "1e5" goes to the mask formatter.
        if (!(c.isDigit() && c.unicode() < 128) && c != QChar('+') && c != QChar('-') && c != QChar('.')) {
            numeric = false;
            break;
        }
    }
    if (numeric) {
        bool ok = false;
        // The C locale makes '.' the decimal point whatever the system locale is.
        const double v = QLocale::c().toDouble(text, &ok);
        // "-", "." or "1.2.3" look like numbers but are not: shown as typed.
        return ok ? FormatFloat(displayMask, v) : text;
    }
    return zz::FormatMaskText(displayMask, text);
}

bool TStringGridEx::canEditModify() const
{
    const TGridColumn* item = currentColumn();
    // A column without an item is editable.
    return item ? item->CanEdit() : true;
}

bool TStringGridEx::canEditAcceptKey(QChar key) const
{
    const TGridColumn* item = currentColumn();
    if (item && item->DataType() == dtInteger)
        return (key >= QChar('0') && key <= QChar('9')) || key == QChar('-') || key == QChar('.');
    return true;
}

QString TStringGridEx::getEditText(int col, int row)
{
    if (TInplaceEditEx* ed = InplaceEditorEx()) {
        if (const TGridColumn* item = FGridColumns->Items(col)) {
            // The editor takes the column's settings each time an edit starts; columns without an
            // item get plain defaults.
            ed->setImeMode(item->ImeMode());
            ed->setFont(item->Font());
            ed->setMultiLine(item->MultiLine());
            ed->setWordWrap(item->Wordwrap());
        } else {
            ed->setImeMode(imClose);
            ed->setFont(font());
            ed->setMultiLine(false);
            ed->setWordWrap(false);
        }
        QPalette pal = ed->palette();
        // The editor's background matches the cell it covers, stripes included.
        pal.setColor(QPalette::Base, CellColor(col, row));
        ed->setPalette(pal);
    }
    return zz::StringGrid::getEditText(col, row);
}

void TStringGridEx::setEditText(int col, int row, const QString& value)
{
    const TGridColumn* item = FGridColumns->Items(col);
    if (!item || item->DataType() != dtInteger) {
        zz::StringGrid::setEditText(col, row, value);
        return;
    }
    QString text = value;
    if (text == QStringLiteral("-")) {
        // A lone '-' is a number still being typed, so it is stored as "-0" instead of being
        // refused.
        text = QStringLiteral("-0");
    } else if (!text.isEmpty()) {
        bool ok = false;
        const int n = text.toInt(&ok);
        if (!ok) {
            // Not an integer: the cell keeps its text, and the editor shows
            // it again with the caret just before the rejected character.
            TInplaceEditEx* ed = InplaceEditorEx();
            // The editor is reset only while it is open on this very cell.
            if (ed && editorMode() && col == this->col() && row == this->row()) {
                const int caret = ed->textCursor().position();
                ed->setTextSilently(cells(col, row));
                // With "12a" typed and the caret at 3, the cell's old text comes back and the
                // caret lands at 2, where the 'a' was.
                ed->setSelStart(std::max(0, caret - 1));
            }
            return;
        }
        // Valid input is normalised: "007" becomes "7" and "+5" becomes "5". Empty text is stored
        // as it is.
        text = QString::number(n);
    }
    zz::StringGrid::setEditText(col, row, text);
}

void TStringGridEx::clearEditorSelectionIfMultiLine()
{
    const TGridColumn* item = currentColumn();
    // Dropping the selection leaves the caret in place, so typing adds to the text instead of
    // replacing it.
    if (item && item->MultiLine() && inplaceEditor() && editorMode())
        inplaceEditor()->deselect();
}

void TStringGridEx::keyDown(int key, Qt::KeyboardModifiers modifiers)
{
    zz::StringGrid::keyDown(key, modifiers);
    // F2 in a multi-line column continues at the caret instead of replacing all.
    if (key == Qt::Key_F2)
        clearEditorSelectionIfMultiLine();
}

void TStringGridEx::keyPress(QChar& key)
{
    // Read before the base call because key is passed by reference and the base may change it.
    const bool enter = key == QChar('\r');
    zz::StringGrid::keyPress(key);
    if (enter)
        clearEditorSelectionIfMultiLine();
}

void TStringGridEx::drawCell(QPainter& canvas, int col, int row, const QRect& rect, zz::GridDrawState state)
{
    const TGridColumn* item = FGridColumns->Items(col);
    if (!item) {
        zz::StringGrid::drawCell(canvas, col, row, rect, state);
        return;
    }
    // With default drawing off, nothing is painted here, but OnDrawCell still runs.
    if (defaultDrawing()) {
        QString text = cells(col, row);
        QRect r = rect;
        if (state & zz::gdFixed) {
            canvas.fillRect(rect, fixedColor());
            canvas.setFont(item->FixCellFont());
            canvas.setPen(item->FixCellFontColor());
            // The caption appears only in an empty fixed cell of row 0.
            if (text.isEmpty() && row == 0)
                text = item->Caption();
            r.adjust(3, 3, -3, -3);
        } else {
            canvas.fillRect(rect, CellColor(col, row));
            canvas.setFont(item->Font());
            canvas.setPen(item->FontColor());
            text = DisplayText(text, item->DisplayMask());
            r.adjust(2, 2, -2, -2);
        }
        // Text is always top-aligned vertically; only the horizontal alignment comes from the
        // column.
        int flags = Qt::AlignTop;
        switch (item->Alignment()) {
        case taRightJustify: flags |= Qt::AlignRight; break;
        case taCenter: flags |= Qt::AlignHCenter; break;
        default: flags |= Qt::AlignLeft; break;
        }
        if (item->Wordwrap())
            flags |= Qt::TextWordWrap;
        canvas.drawText(r, flags, text);
    }
    if (OnDrawCell)
        OnDrawCell(canvas, col, row, rect, state);
}
