#pragma once
// A list of document objects; it never frees them.

#include <QByteArray>
#include <QList>

class TPDFObject;

class TPDFObjectList {
public:
    // The new 0-based index, or -1 (nothing added) for a null item.
    int AddItem(TPDFObject* item);
    // Raises "Internel Error Invalid Index %d" outside 0..Count-1.
    TPDFObject* GetItem(int index) const;
    int Count() const { return static_cast<int>(FItems.size()); }
    void Clear() { FItems.clear(); }
    // "[4 0 R 6 0 R ]"
    QByteArray GetArrayString() const;

private:
    QList<TPDFObject*> FItems;
};
