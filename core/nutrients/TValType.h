#pragma once
// How a reference value is meant: one value, less than, at least, a range, or
// at most. The stored goal kinds (DGType) are the codes 0-4 in this order.

enum class TValType {
    Equal = 0,
    Under = 1,
    Over = 2,
    Between = 3,
    below = 4,
};

// A stored kind code; anything outside 0-4 reads as a single value.
inline TValType ValTypeFromCode(int code)
{
    return (code >= 0 && code <= 4) ? static_cast<TValType>(code) : TValType::Equal;
}
