#pragma once
// What the document model needs from the editor windows, so that it builds
// and is tested without them. The editor layer implements these and installs
// an EditorFactory in the document environment.

#include "documents/RyDataRecord.h"

class QObject;
class TKTFile;

namespace zz {

class DocumentEditor {
public:
    virtual ~DocumentEditor() = default;
    // Shows (or raises) the editor window.
    virtual void ShowEditor() = 0;
    // Asks the window to close; it calls the document's Close when destroyed.
    virtual void RequestClose() = 0;
    // The document was renamed outside the editor (in its library): the
    // editor's caption and name field take the new name, so that its next
    // save keeps it.
    virtual void DocumentRenamed() {}
};

// The dish editor: the document loads its rows into the editor's list and
// saves the servings box and that list.
class DishEditor : public DocumentEditor {
public:
    virtual int Servings() const = 0;
    virtual RyDataList& Rows() = 0;
    // Fills the editor's controls after the document loaded its rows.
    virtual void LoadFileData() = 0;
};

class EditorFactory {
public:
    virtual ~EditorFactory() = default;
    // Creates the editor window of this document (owned by the window layer),
    // or null when this kind has no editor.
    virtual DocumentEditor* CreateEditor(TKTFile& document, QObject* owner) = 0;
};

} // namespace zz
