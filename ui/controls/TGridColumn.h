#pragma once
// The settings of one column of TStringGridEx: title caption, alignment,
// colours, fonts, editability, integer-only input, display mask, input-method
// mode, multi-line editing and word wrap. Every change repaints the grid.

#include "ui/controls/TImeMode.h"

#include <QColor>
#include <QFont>
#include <QString>

class TGridColumns;

enum TAlignment { taLeftJustify, taRightJustify, taCenter };
enum TInputDataType { dtString, dtInteger };

class TGridColumn {
public:
    // Takes the owning grid's colour and font; added to the collection by it.
    explicit TGridColumn(TGridColumns* collection);

    TAlignment Alignment() const { return FAlignment; }
    void setAlignment(TAlignment value);
    bool CanEdit() const { return FCanEdit; }
    void setCanEdit(bool value);
    // An empty caption is stored as one blank.
    QString Caption() const { return FColumnName; }
    void setCaption(const QString& value);
    QColor Color() const { return FColor; }
    void setColor(const QColor& value);
    TInputDataType DataType() const { return FDataType; }
    void setDataType(TInputDataType value);
    QString DisplayMask() const { return FDisplayMask; }
    void setDisplayMask(const QString& value);
    QFont Font() const { return FFont; }
    void setFont(const QFont& value);
    QColor FontColor() const { return FFontColor; }
    void setFontColor(const QColor& value);
    QFont FixCellFont() const { return FFixCellFont; }
    void setFixCellFont(const QFont& value);
    QColor FixCellFontColor() const { return FFixCellFontColor; }
    void setFixCellFontColor(const QColor& value);
    TImeMode ImeMode() const { return FImeMode; }
    void setImeMode(TImeMode value);
    bool Wordwrap() const { return FWordwrap; }
    void setWordwrap(bool value);
    bool MultiLine() const { return FMultiLine; }
    void setMultiLine(bool value);

    // Copies every setting (fonts by value) from another column.
    void Assign(const TGridColumn& source);

    TGridColumns* Collection() const { return FCollection; }
    int Index() const;

private:
    void changed();

    TGridColumns* FCollection;
    TAlignment FAlignment = taLeftJustify;
    bool FCanEdit = true;
    QString FColumnName;
    QColor FColor;
    TInputDataType FDataType = dtString;
    QString FDisplayMask;
    QFont FFont;
    QColor FFontColor;
    QFont FFixCellFont;
    QColor FFixCellFontColor;
    TImeMode FImeMode = imDisable;
    bool FWordwrap = false;
    bool FMultiLine = false;
};
