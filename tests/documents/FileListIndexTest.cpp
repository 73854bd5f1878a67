// The list of documents answers IndexOf and Contains from an index kept beside
// its slots: the same answers as a walk over the slots, after every change,
// and a library loaded through it keeps the rows' order and folders.

#include "DocFixture.h"

#include "documents/TKTFile.h"
#include "documents/TKTFileList.h"
#include "documents/TKTFiles.h"

#include <memory>
#include <random>
#include <vector>

using namespace doctest;

namespace {

std::unique_ptr<TKTFile> doc(qint32 code)
{
    TFileInfo fi;
    fi.Code = code;
    fi.FileType = ftCook;
    return std::make_unique<TKTFile>(fi);
}

// The first slot holding f, by walking the slots.
int walkedIndex(const TKTFileList& list, const TKTFile* f)
{
    for (int i = 0; i < list.Count(); ++i)
        if (list.Get(i) == f)
            return i;
    return -1;
}

void expectSameAsWalk(const TKTFileList& list, const std::vector<std::unique_ptr<TKTFile>>& live, const char* step)
{
    for (const auto& f : live)
        if (f) {
            EXPECT_EQ(list.IndexOf(f.get()), walkedIndex(list, f.get())) << step << " code " << f->FileCode();
            EXPECT_EQ(list.Contains(f.get()), walkedIndex(list, f.get()) >= 0) << step;
        }
    EXPECT_EQ(list.IndexOf(nullptr), -1) << step;
}

} // namespace

TEST(FileListIndex, LookupsAreThoseOfAWalkAfterEveryChange)
{
    std::vector<std::unique_ptr<TKTFile>> docs;
    for (int i = 0; i < 6; ++i)
        docs.push_back(doc(15 + i));
    auto at = [&](int i) { return docs[size_t(i)].get(); };
    TKTFileList list;
    expectSameAsWalk(list, docs, "empty");

    struct Step {
        const char* what;
        std::function<void()> run;
    };
    const Step steps[] = {
        {"adds", [&] { for (int i : {0, 1, 2}) list.Add(at(i)); }},
        {"a second slot of one object", [&] { list.Add(at(0)); }},
        {"null slot", [&] { list.Add(nullptr); }},
        {"removal of the first of two slots", [&] { EXPECT_TRUE(list.Remove(at(0))); }},
        {"removal of what is not listed", [&] { EXPECT_FALSE(list.Remove(at(5))); }},
        {"delete by index", [&] { list.Delete(0); }},
        {"put over a slot", [&] { list.Put(0, at(3)); }},
        {"add after a put", [&] { list.Add(at(4)); }},
        {"an object destroyed", [&] { docs[2].reset(); }},
        {"add after the destruction", [&] { list.Add(at(5)); }},
        {"delete out of range", [&] { list.Delete(99); }},
        {"clear", [&] { list.Clear(); }},
        {"adds after clear", [&] { list.Add(at(4)); list.Add(at(3)); }},
    };
    for (const Step& s : steps) {
        s.run();
        expectSameAsWalk(list, docs, s.what);
    }
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.IndexOf(at(4)), 0);
    EXPECT_EQ(list.IndexOf(at(3)), 1);
}

TEST(FileListIndex, AnObjectMadeWhereADestroyedOneWasIsNotTakenForIt)
{
    TKTFileList list;
    auto keep = doc(15);
    list.Add(keep.get());
    auto gone = doc(16);
    const void* address = gone.get();
    list.Add(gone.get());
    gone.reset();
    ASSERT_EQ(list.Get(1), nullptr);
    // Objects of the same size until one is made at the freed address (the
    // allocator hands it out again at once, as a rule).
    std::vector<std::unique_ptr<TKTFile>> made;
    TKTFile* again = nullptr;
    for (int i = 0; i < 64 && !again; ++i) {
        made.push_back(doc(100 + i));
        if (made.back().get() == address)
            again = made.back().get();
    }
    for (const auto& f : made) {
        EXPECT_EQ(list.IndexOf(f.get()), -1);
        EXPECT_FALSE(list.Contains(f.get()));
    }
    TKTFile* added = again ? again : made.front().get();
    EXPECT_EQ(list.Add(added), 2);
    EXPECT_EQ(list.IndexOf(added), 2);
    EXPECT_TRUE(list.Remove(added));
    EXPECT_EQ(list.IndexOf(added), -1);
    EXPECT_EQ(list.IndexOf(keep.get()), 0);
}

namespace {

class LibraryLoadTest : public DocTest {};

} // namespace

TEST_F(LibraryLoadTest, ALargeLibraryKeepsRowOrderFoldersAndLookupsThroughChanges)
{
    // 40 folders (nested four deep, each listed after some of its own
    // documents), 2,000 documents in them and in the top folder, a few in a
    // folder that does not exist or "in" a document; codes in no order.
    std::mt19937 rng(3);
    std::vector<qint32> codes(2040);
    for (size_t i = 0; i < codes.size(); ++i)
        codes[i] = qint32(15 + i * 7);
    std::shuffle(codes.begin(), codes.end(), rng);
    std::vector<qint32> folders(codes.begin(), codes.begin() + 40);
    {
        zz::db::Transaction tx(*con);
        for (size_t i = 0; i < folders.size(); ++i)
            con->execute("INSERT INTO Lib (Code, Name, Type, Parent) VALUES (?, ?, 1, ?)",
                         {folders[i], QStringLiteral("folder %1").arg(i), i < 4 ? 0 : folders[i / 4 - 1]});
        for (size_t i = 40; i < codes.size(); ++i) {
            const qint32 parent = i % 10 == 0 ? 0 : i % 97 == 0 ? 999999 : i % 89 == 0 ? codes[41] : folders[i % 40];
            con->execute("INSERT INTO Lib (Code, Name, Type, Parent) VALUES (?, ?, 4, ?)",
                         {codes[i], QStringLiteral("doc %1").arg(i), parent});
        }
        tx.commit();
    }
    TKTFiles lib(*env, dir.path(), "Lib", "Lib");
    lib.ReadAll();

    const zz::db::RowSet rows = con->query("SELECT Code, Type, Parent FROM Lib");
    ASSERT_EQ(lib.Items().Count(), rows.count() + 1);
    EXPECT_EQ(lib.Items().Get(0), lib.Root());
    for (int r = 0; r < rows.count(); ++r) {
        TKTFile* f = lib.Items().Get(r + 1);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->FileCode(), rows.toInt(r, "Code")) << "the rows' order";
        const qint32 parent = qint32(rows.toInt(r, "Parent"));
        TKTFile* folder = parent == 0 ? lib.Root() : lib.GetItem(parent);
        EXPECT_EQ(f->Folder(), folder && folder->IsContainer() ? folder : nullptr) << f->FileCode();
    }

    auto lookupsHold = [&](const char* step) {
        for (int i = 0; i < lib.Items().Count(); ++i)
            if (TKTFile* f = lib.Items().Get(i)) {
                ASSERT_EQ(lib.Items().IndexOf(f), i) << step;
                ASSERT_TRUE(lib.SerchItem(f)) << step;
            }
    };
    lookupsHold("loaded");

    // A rename changes no slot; a deleted subtree leaves the others found at their slots.
    TKTFile* renamed = lib.GetItem(codes[500]);
    const int slot = lib.Items().IndexOf(renamed);
    ASSERT_TRUE(renamed->SetFileName("renamed"));
    EXPECT_EQ(lib.Items().IndexOf(renamed), slot);
    lookupsHold("renamed");
    const int before = lib.Items().Count();
    TKTFile* subtree = lib.GetItem(folders[5]);
    lib.Delete(subtree);
    EXPECT_EQ(lib.GetItem(folders[5]), nullptr);
    EXPECT_LT(lib.Items().Count(), before);
    lookupsHold("subtree deleted");
    // A new folder joins at the end and is found there.
    TKTFile* added = lib.CreateNewFolder(lib.Root());
    ASSERT_TRUE(added);
    EXPECT_EQ(lib.Items().IndexOf(added), lib.Items().Count() - 1);
    lookupsHold("folder added");
}
