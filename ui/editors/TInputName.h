#pragma once
// The name dialog ("ファイル名"): the user confirms or changes a document's
// name before it is saved. At most 20 characters, none that the name key
// filter refuses; an empty name is refused with a message and the dialog
// stays open. OK gives the document the name.

#include <QDialog>
#include <QPointer>

class QLineEdit;
class QPushButton;
class TKTFile;

class TInputName : public QDialog {
    Q_OBJECT
public:
    TInputName(QWidget* owner, TKTFile* document);

    QLineEdit* FileName = nullptr;
    QPushButton* BtOk = nullptr;
    QPushButton* BtCancel = nullptr;

    // The OK button's work; true when the dialog ended with OK.
    bool BtOkClick();

private:
    QPointer<TKTFile> m_document;
};
