/*
 * Builds the display text for a value under an edit mask. The mask string is split into the mask,
 * a save-literals flag and a blank character. The mask is then turned into one entry per shown
 * position, with case conversion applied as the mask is read. A last pass fills each input
 * position from the value and copies each literal as is.
 */
#include "ui/controls/MaskText.h"

#include <QStringList>

#include <vector>

namespace zz {

namespace {

// One shown position: either an input slot or a fixed literal, plus the case mode that was in
// force when it was read.
struct MaskPos {
    bool input = false;
    QChar literal;
    int caseMode = 0; // 1 upper, -1 lower
};

// Splits "mask;save;blank" at the unescaped separators.
QStringList splitFields(const QString& mask)
{
    // Escapes keep their backslash so FormatMaskText can still see them. Only the first two
    // unescaped ';' split the string, so "a;b;c;d" gives "a", "b" and "c;d", and "00;0;_" gives
    // "00", "0" and "_".
    QStringList fields;
    QString cur;
    for (int i = 0; i < mask.size(); ++i) {
        const QChar c = mask.at(i);
        if (c == QChar('\\') && i + 1 < mask.size()) {
            cur += c;
            cur += mask.at(++i);
        } else if (c == QChar(';') && fields.size() < 2) {
            fields << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    fields << cur;
    return fields;
}

} // namespace

QString FormatMaskText(const QString& editMask, const QString& value)
{
    const QStringList fields = splitFields(editMask);
    const QString mask = fields.value(0);
    // Only a second field of exactly "0" turns literal saving off. A missing field or any other
    // value keeps it on.
    const bool saveLiterals = fields.size() < 2 || fields.at(1) != QStringLiteral("0");
    QChar blank('_');
    // An empty third field keeps '_' as the blank.
    if (fields.size() >= 3 && !fields.at(2).isEmpty())
        blank = fields.at(2).at(0);

    std::vector<MaskPos> positions;
    int caseMode = 0;
    for (int i = 0; i < mask.size(); ++i) {
        const QChar c = mask.at(i);
        const char16_t u = c.unicode();
        if (u == u'>') {
            // The pair "><" switches case conversion off.
            if (i + 1 < mask.size() && mask.at(i + 1) == QChar('<')) {
                caseMode = 0;
                ++i;
            } else {
                caseMode = 1;
            }
            continue;
        }
        if (u == u'<') {
            caseMode = -1;
            continue;
        }
        if (u == u'!')
            continue;
        MaskPos p;
        p.caseMode = caseMode;
        // A backslash at the very end has nothing to escape, so it becomes a literal backslash.
        if (u == u'\\' && i + 1 < mask.size()) {
            p.literal = mask.at(++i);
        } else if (u == u'L' || u == u'l' || u == u'A' || u == u'a' || u == u'C' || u == u'c'
                   || u == u'0' || u == u'9' || u == u'#') {
            p.input = true;
        } else {
            p.literal = c;
        }
        positions.push_back(p);
    }

    QString out;
    int vi = 0;
    for (const MaskPos& p : positions) {
        // With save-literals on, the value holds a character at each literal position; that
        // character is skipped, and the mask's own literal is shown instead. Mask "00-00" with
        // value "12-34" gives "12-34". With ";0" the value "1234" gives the same result.
        if (!p.input) {
            out += p.literal;
            if (saveLiterals)
                ++vi;
            continue;
        }
        // When the value runs out, the blank character is shown: "00-00;0" with "12" gives
        // "12-__".
        if (vi < value.size()) {
            QChar ch = value.at(vi++);
            if (p.caseMode > 0)
                ch = ch.toUpper();
            else if (p.caseMode < 0)
                ch = ch.toLower();
            out += ch;
        } else {
            out += blank;
        }
    }
    // Value characters beyond the last input position are not shown.
    return out;
}

} // namespace zz
