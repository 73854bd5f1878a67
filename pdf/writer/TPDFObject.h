#pragma once
// Base of every indirect object of a PDF document.

#include <QByteArray>

class TPDFMaker;

class TPDFObject {
public:
    // Appends the object to its owner's object list; its number is its position + 1.
    explicit TPDFObject(TPDFMaker* owner);
    virtual ~TPDFObject();
    TPDFObject(const TPDFObject&) = delete;
    TPDFObject& operator=(const TPDFObject&) = delete;

    int ObjectID() const { return FObjectID; }
    TPDFMaker* Owner() const { return FOwner; }

    // The text between the object's first line and "endobj".
    virtual QByteArray GetObjectBody();

    // The complete object as written to the file: "N 0 obj", body, "endobj", each line CR LF.
    QByteArray GetObjectString();

    // "N 0 R"
    QByteArray Ref() const;

protected:
    int FObjectID = 0;
    TPDFMaker* FOwner = nullptr;
};
