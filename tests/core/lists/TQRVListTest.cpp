/*
 * Runs TQRVList, a list of untyped pointers, against a std::vector model and expects the same
 * items in the same order. The fixture owns 400 ints and stores their addresses, so each pointer
 * read back is turned into its int. ProbeList exposes GetNode, the lookup that may use a cursor
 * and skip index, and GetNodeFromFirst, a plain walk, so tests can check both reach the same node.
 * Lists are read both forwards and backwards, because the cursor starts each lookup from wherever
 * the last one left it.
 */
#include <gtest/gtest.h>

#include "core/lists/TQRVList.h"

#include <random>
#include <vector>

namespace {
// Exposes the node walks so the cursor and skip index can be checked against
// a plain walk from the first node.
class ProbeList : public TQRVList {
public:
    using TQRVList::GetNode;
    using TQRVList::GetNodeFromFirst;
};

struct QRVListFixture : ::testing::Test {
    // values is never resized, so the pointers v hands out stay valid as long as the list. The
    // random test keeps its values below 400 for this reason.
    std::vector<int> values = std::vector<int>(400);
    QRVListFixture()
    {
        for (int i = 0; i < 400; ++i)
            values[i] = i;
    }
    void* v(int i) { return &values[i]; }
    // -1 marks a nil result; stored values are never negative.
    static int at(const TQRVList& list, int i)
    {
        void* p = list.Get(i);
        return p ? *static_cast<int*>(p) : -1;
    }
    static std::vector<int> contents(const TQRVList& list)
    {
        std::vector<int> out;
        for (int i = 0; i < list.Count(); ++i)
            out.push_back(at(list, i));
        return out;
    }
    // Reading from last to first makes each Get step the cursor backward. Filling by index lets
    // the result be compared directly with contents.
    static std::vector<int> contentsBackwards(const TQRVList& list)
    {
        std::vector<int> out(list.Count());
        for (int i = list.Count() - 1; i >= 0; --i)
            out[i] = at(list, i);
        return out;
    }
    // Add returns the new item's index, so n Adds on an empty list must return 0 to n-1 in order.
    void fill(TQRVList& list, int n)
    {
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(list.Add(v(i)), i);
    }
};

// The placement rules of MoveItem on a plain vector.
void modelMove(std::vector<int>& m, int from, int to)
{
    // Equal or out-of-range indices change nothing. Adjacent items swap; the general rule would
    // leave an item moving up by one where it was. First to last turns the ring left. Last to
    // first turns it right, where the general rule would put it at 1. Otherwise the item lands at
    // to when moving down and at to + 1 when moving up, so 130 to 20 lands at 21.
    const int n = static_cast<int>(m.size());
    if (from == to || from < 0 || to < 0 || from >= n || to >= n)
        return;
    if (from - to == 1 || to - from == 1) {
        std::swap(m[from], m[to]);
    } else if (from == 0 && to == n - 1) {
        std::rotate(m.begin(), m.begin() + 1, m.end());
    } else if (from == n - 1 && to == 0) {
        std::rotate(m.begin(), m.end() - 1, m.end());
    } else {
        const int item = m[from];
        m.erase(m.begin() + from);
        m.insert(m.begin() + (from < to ? to : to + 1), item);
    }
}
}

TEST_F(QRVListFixture, EmptyListAnswersNilAndPutAppends)
{
    // On an empty list, Get gives nil and Remove and MoveItem do nothing. Put at an index of Count
    // or more appends, and a negative index is ignored.
    TQRVList list;
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Get(0), nullptr);
    EXPECT_EQ(list.Get(-1), nullptr);
    list.Remove(0);
    list.MoveItem(0, 1);
    list.Put(0, v(7));
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(at(list, 0), 7);
    list.Put(5, v(8)); // beyond the end: appended
    EXPECT_EQ(contents(list), (std::vector<int>{7, 8}));
    list.Put(-1, v(9)); // outside the contract: nothing
    EXPECT_EQ(list.Count(), 2);
}

TEST_F(QRVListFixture, SequentialAndRandomAccessOverSkipEntries)
{
    ProbeList list;
    // 250 items are enough to span skip entries. The indices jump far and near in turn, so the
    // cursor is tried from many starting points.
    fill(list, 250);
    std::vector<int> expected(250);
    for (int i = 0; i < 250; ++i)
        expected[i] = i;
    EXPECT_EQ(contents(list), expected);
    EXPECT_EQ(contentsBackwards(list), expected);
    for (int i : {230, 100, 0, 249, 101, 199, 200, 3, 150})
        EXPECT_EQ(list.GetNode(i), list.GetNodeFromFirst(i)) << i;
    EXPECT_EQ(at(list, 230), 230);
    EXPECT_EQ(at(list, 100), 100);
    EXPECT_EQ(list.Get(250), nullptr);
    // Put replaces the item in place; 121 still holds 121, so nothing was inserted.
    list.Put(120, v(399));
    EXPECT_EQ(at(list, 120), 399);
    EXPECT_EQ(at(list, 121), 121);
}

TEST_F(QRVListFixture, RemoveFromBothEndsAndTheMiddle)
{
    TQRVList list;
    fill(list, 250);
    std::vector<int> model(250);
    for (int i = 0; i < 250; ++i)
        model[i] = i;

    // Remove the last item, then read the new last index through the cursor.
    list.Remove(249);
    model.pop_back();
    EXPECT_EQ(at(list, 248), 248);
    EXPECT_EQ(at(list, 247), 247);

    for (int i = 0; i < 40; ++i) { // forward removals
        list.Remove(0);
        model.erase(model.begin());
    }
    // Removals every third index from the end down to 150 run backward across skip entries.
    for (int i = static_cast<int>(model.size()) - 1; i >= 150; i -= 3) { // backwards, across skip entries
        list.Remove(i);
        model.erase(model.begin() + i);
    }
    list.Remove(101);
    model.erase(model.begin() + 101);
    // An index past the end removes nothing, so the count still matches the model.
    list.Remove(5000);
    EXPECT_EQ(list.Count(), static_cast<int>(model.size()));
    EXPECT_EQ(contents(list), model);
    EXPECT_EQ(contentsBackwards(list), model);

    // After emptying from the end, Add starts again at index 0.
    while (list.Count() > 0)
        list.Remove(list.Count() - 1);
    EXPECT_EQ(list.Get(0), nullptr);
    EXPECT_EQ(list.Add(v(1)), 0);
    EXPECT_EQ(contents(list), (std::vector<int>{1}));
}

TEST_F(QRVListFixture, MoveItemPlacementRules)
{
    TQRVList list;
    fill(list, 150);
    std::vector<int> model(150);
    for (int i = 0; i < 150; ++i)
        model[i] = i;

    list.MoveItem(2, 3); // adjacent: swap
    EXPECT_EQ(at(list, 2), 3);
    EXPECT_EQ(at(list, 3), 2);
    modelMove(model, 2, 3);

    list.MoveItem(0, list.Count() - 1); // the ring turns: first becomes last
    modelMove(model, 0, 149);
    EXPECT_EQ(at(list, 149), 0);
    EXPECT_EQ(at(list, 0), 1);

    list.MoveItem(149, 0); // last becomes first
    modelMove(model, 149, 0);
    EXPECT_EQ(at(list, 0), 0);

    list.MoveItem(10, 120); // down: lands at 120
    modelMove(model, 10, 120);
    EXPECT_EQ(at(list, 120), 10);
    list.MoveItem(130, 20); // up: lands at 21
    modelMove(model, 130, 20);
    // The item lands at 21 under the up rule, so the check uses the model, not a fixed number.
    EXPECT_EQ(at(list, 21), model[21]);

    // Same index, negative source and a target equal to Count are all no-ops, which the full
    // comparison below confirms.
    list.MoveItem(40, 40); // same index: nothing
    list.MoveItem(-1, 4);
    list.MoveItem(4, 150);
    EXPECT_EQ(contents(list), model);
    EXPECT_EQ(contentsBackwards(list), model);
}

TEST_F(QRVListFixture, RandomOperationsMatchAPlainVector)
{
    ProbeList list;
    std::vector<int> model;
    // A fixed seed makes any failure repeat. Adds take about 40% of steps and are forced below two
    // items, so the list grows past 200.
    std::mt19937 rng(12345);
    int next = 0;
    for (int step = 0; step < 4000; ++step) {
        const int n = list.Count();
        const int op = static_cast<int>(rng() % 10);
        if (op < 4 || n < 2) {
            const int val = next++ % 400;
            list.Add(v(val));
            model.push_back(val);
        } else if (op < 6) {
            const int i = static_cast<int>(rng() % n);
            list.Remove(i);
            model.erase(model.begin() + i);
        } else if (op < 8) {
            const int from = static_cast<int>(rng() % n);
            const int to = static_cast<int>(rng() % n);
            list.MoveItem(from, to);
            modelMove(model, from, to);
        } else {
            const int i = static_cast<int>(rng() % n);
            EXPECT_EQ(at(list, i), model[i]);
            // Reading the neighbours of a random index makes the cursor step by one from a fresh
            // place.
            if (i + 1 < n) {
                EXPECT_EQ(at(list, i + 1), model[i + 1]);
            }
            if (i > 0) {
                EXPECT_EQ(at(list, i - 1), model[i - 1]);
            }
        }
        // Every 200 steps the full list is checked both ways, and every 37th node is checked
        // against the plain walk.
        if (step % 200 == 0) {
            ASSERT_EQ(contents(list), model) << step;
            ASSERT_EQ(contentsBackwards(list), model) << step;
            for (int i = 0; i < list.Count(); i += 37)
                ASSERT_EQ(list.GetNode(i), list.GetNodeFromFirst(i));
        }
    }
    EXPECT_GT(list.Count(), 200);
    EXPECT_EQ(contents(list), model);
}
