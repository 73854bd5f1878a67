#pragma once
// Document kinds. The numeric value is what the Type column of every library
// table holds and what export headers carry, so the order never changes.

enum TKTFileType : int {
    ftRoot = 0,
    ftFolder = 1,
    ftCallender = 2,
    ftMenu = 3,
    ftCook = 4,
    ftParson = 5,
    ftMeal = 6,
    ftWQXMenu = 7,
    ftWQXCook = 8,
    ftPsnlCallender = 9,
    ftProvideMeal = 10,
    ftPMCallender = 11,
    ftOrder = 12,
    ftDelta = 13,
    ftDltfolder = 14,
};

namespace zz {

// Containers may have children; subtree operations treat them as folders.
constexpr bool isContainerKind(TKTFileType t)
{
    return t == ftRoot || t == ftFolder || t == ftMeal || t == ftDltfolder;
}

// A stored Type value; anything outside the known range reads as a folder-less document kind.
constexpr bool isValidKind(int v) { return v >= ftRoot && v <= ftDltfolder; }

} // namespace zz
