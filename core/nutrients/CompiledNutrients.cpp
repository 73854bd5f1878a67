/*
 * Gives the compiled list of nutrient columns and their units, built once on first call from a
 * static array and returned by reference afterwards. The list order is exactly the array order.
 */
#include "core/nutrients/CompiledNutrients.h"

namespace zz {

const QList<CompiledNutrient>& compiledNutrients()
{
    struct Entry {
        const char16_t* column;
        const char16_t* unit;
    };
    // Each pair is a column name and the unit of its value per 100 g. The microgram sign is
    // written as a Unicode escape so the source stays ASCII.
    static const Entry entries[] = {
        {u"Ene", u"kcal"}, {u"Wat", u"g"}, {u"Pro", u"g"}, {u"Ami", u"g"}, {u"Lip", u"g"},
        {u"Tri", u"g"}, {u"Car", u"g"}, {u"Ash", u"g"}, {u"Nat", u"mg"}, {u"Kal", u"mg"},
        {u"Cal", u"mg"}, {u"Mag", u"mg"}, {u"Pho", u"mg"}, {u"Iro", u"mg"}, {u"Zin", u"mg"},
        {u"Cop", u"mg"}, {u"Man", u"mg"}, {u"Iod", u"\u03bcg"}, {u"Sel", u"\u03bcg"}, {u"Chr", u"\u03bcg"},
        {u"Mol", u"\u03bcg"}, {u"Ret", u"\u03bcg"}, {u"Caa", u"\u03bcg"}, {u"Cab", u"\u03bcg"}, {u"Cry", u"\u03bcg"},
        {u"BCa", u"\u03bcg"}, {u"ERe", u"\u03bcg"}, {u"ViD", u"\u03bcg"}, {u"ToA", u"mg"}, {u"ToB", u"mg"},
        {u"ToG", u"mg"}, {u"ToD", u"mg"}, {u"ViK", u"\u03bcg"}, {u"VB1", u"mg"}, {u"VB2", u"mg"},
        {u"Nia", u"mg"}, {u"VB6", u"mg"}, {u"B12", u"\u03bcg"}, {u"Fol", u"\u03bcg"}, {u"Pan", u"mg"},
        {u"Bio", u"\u03bcg"}, {u"ViC", u"mg"}, {u"Sat", u"g"}, {u"Mon", u"g"}, {u"Pol", u"g"},
        {u"Cho", u"mg"}, {u"Sol", u"g"}, {u"Ins", u"g"}, {u"Tot", u"g"}, {u"ESa", u"g"},
        {u"Alc", u"g"}, {u"Ntr", u"g"}, {u"The", u"g"}, {u"Caf", u"g"}, {u"Tan", u"g"},
        {u"Pfe", u"g"}, {u"Ace", u"g"}, {u"Cft", u"g"}, {u"Ora", u"g"}, {u"Vlm", u"mL"},
    };
    // The function-local static is initialised once, and C++ makes that first initialisation
    // thread-safe; later calls reuse the same list.
    static const QList<CompiledNutrient> list = [] {
        QList<CompiledNutrient> out;
        for (const Entry& e : entries)
            out.append({QString::fromUtf16(e.column), QString::fromUtf16(e.unit)});
        return out;
    }();
    return list;
}

} // namespace zz
