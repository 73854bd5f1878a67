#pragma once
// The windows that show a library and are told when it changes. Windows
// register when created and unregister when destroyed.

#include <vector>

class TKTFile;
class TKTFiles;

namespace zz {

class LibraryView {
public:
    virtual ~LibraryView() = default;
    // The library changed under chgRoot (a folder or document).
    virtual void DataChange(TKTFile* chgRoot) = 0;
    // The library was read anew into fresh (the old one is about to go).
    virtual void LibraryReplaced(TKTFiles* fresh) { (void)fresh; }
};

} // namespace zz

class TRefForms {
public:
    int Count() const { return int(m_forms.size()); }
    zz::LibraryView* Get(int index) const;
    void Add(zz::LibraryView* form);
    void Remove(zz::LibraryView* form);
    bool Contains(const zz::LibraryView* form) const;

private:
    std::vector<zz::LibraryView*> m_forms;
};
