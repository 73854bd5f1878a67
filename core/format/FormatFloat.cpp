/*
 * Turns a double into text under a format string. NaN, infinities and an empty format are answered
 * directly. Otherwise the format is cut at unquoted ';' into sections, and one section is parsed
 * into tokens and counts. The value is then rounded into integer and fraction digit strings, and
 * the tokens are rendered with those digits. All rounding works on the 15-significant-digit
 * decimal string from toDecimal15, not on the binary double, so 2.25 at one decimal gives "2.3".
 * The sign is never part of the digits: FormatFloat adds "-" itself, and only when the chosen
 * section is not a negative section.
 */
#include "core/format/FormatFloat.h"

#include <QStringList>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// |value| as 15 significant decimal digits: value = 0.d1d2...d15 * 10^pointPos.
struct Decimal {
    std::string digits; // without leading zeros; empty for zero
    int pointPos = 0;   // digits before the decimal point
};

// Prints |value| with "%.14e", which gives one digit, a point, 14 digits and the exponent. The
// point is dropped and the exponent turned into pointPos. Example: 2.25 prints
// "2.25000000000000e+00", which gives digits "225" once trailing zeros are cut, and pointPos 1;
// 0.001 gives "1" and pointPos -2.
Decimal toDecimal15(double value)
{
    Decimal d;
    value = std::fabs(value);
    if (value == 0)
        return d;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.14e", value);
    // buf: "d.ddddddddddddddde[+-]xx"
    std::string s(buf);
    const auto e = s.find('e');
    d.digits = s.substr(0, 1) + s.substr(2, e - 2);
    d.pointPos = std::atoi(s.c_str() + e + 1) + 1;
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    return d;
}

// Rounds half away from zero so that `keep` digits remain (keep may be <= 0).
void roundDigits(Decimal& d, int keep)
{
    if (d.digits.empty() || keep >= static_cast<int>(d.digits.size()))
        return;
    // A negative keep means the first digit lies below the last kept place, so the value rounds to
    // nothing. keep 0 still looks at the first digit and can give 1: 0.5 at zero decimals becomes
    // digits "1", pointPos 1.
    if (keep < 0) {
        d.digits.clear();
        return;
    }
    const bool up = d.digits[keep] >= '5';
    d.digits.resize(keep);
    // Carry: trailing 9s become 0 and the first non-9 digit is raised; when all were 9, a leading
    // 1 is added and the point moves right. Example: 9.96 ("996", pointPos 1) kept to 2 digits
    // becomes "100", pointPos 2, trimmed to "1", that is 10.
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.digits[i] == '9') {
            d.digits[i] = '0';
            --i;
        }
        if (i < 0) {
            d.digits.insert(d.digits.begin(), '1');
            ++d.pointPos;
        } else {
            ++d.digits[i];
        }
    }
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    // When rounding removed every digit, pointPos is reset so the zero has no integer places.
    if (d.digits.empty())
        d.pointPos = 0;
}

// Shortest form of up to 15 significant digits, scientific for very large or
// small magnitudes ("1E-6", "1.5E20").
QString generalFormat(double value)
{
    Decimal d = toDecimal15(value);
    if (d.digits.empty())
        return QStringLiteral("0");
    QString out;
    if (value < 0)
        out += QLatin1Char('-');
    const int n = static_cast<int>(d.digits.size());
    // Exponent form is used when the first digit sits above the 15th integer place or below the
    // fourth decimal place. 1e-6 has pointPos -5 and gives "1E-6", 0.0001 (pointPos -3) stays
    // "0.0001", and 1.5e20 (pointPos 21) gives "1.5E20".
    if (d.pointPos > 15 || d.pointPos < -3) {
        out += QLatin1Char(d.digits[0]);
        if (n > 1) {
            out += QLatin1Char('.');
            out += QString::fromLatin1(d.digits.data() + 1, n - 1);
        }
        const int exp = d.pointPos - 1;
        out += QLatin1Char('E');
        if (exp < 0)
            out += QLatin1Char('-');
        out += QString::number(std::abs(exp));
        return out;
    }
    if (d.pointPos <= 0) {
        out += QStringLiteral("0.");
        out += QString(-d.pointPos, QLatin1Char('0'));
        out += QString::fromLatin1(d.digits.data(), n);
        return out;
    }
    // All digits are integer digits here: 1200 has digits "12", pointPos 4, and gets two zeros
    // appended.
    if (d.pointPos >= n) {
        out += QString::fromLatin1(d.digits.data(), n);
        out += QString(d.pointPos - n, QLatin1Char('0'));
        return out;
    }
    // The point splits the digits inside: 123.45 has digits "12345" and pointPos 3.
    out += QString::fromLatin1(d.digits.data(), d.pointPos);
    out += QLatin1Char('.');
    out += QString::fromLatin1(d.digits.data() + d.pointPos, n - d.pointPos);
    return out;
}

// Cuts at ';' except inside '...' or "..." pairs. The quotes stay in each section for parseSection
// to read, and an unclosed quote runs to the end. The result has at least one section, possibly
// empty.
QStringList splitSections(const QString& format)
{
    QStringList sections;
    QString cur;
    QChar quote;
    for (QChar c : format) {
        if (!quote.isNull()) {
            cur += c;
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            cur += c;
            quote = c;
        } else if (c == QLatin1Char(';')) {
            sections << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    sections << cur;
    return sections;
}

// Exponent tokens carry the letter as text, expPlus for "E+", and expDigits, the count of 0s after
// the sign.
struct Token {
    enum Kind { Literal, IntDigit, Point, FracDigit, Exponent } kind;
    QString text;       // Literal
    bool zero = false;  // IntDigit / FracDigit: '0' rather than '#'
    bool expPlus = false;
    int expDigits = 0;
};

// minInt counts integer placeholders from the first '0' onward, so "#0" has intPlaces 2 and minInt
// 1. minDec is the position of the last '0' after the point, so "0.0#0#" has maxDec 4 and minDec
// 3.
struct Section {
    std::vector<Token> tokens;
    int intPlaces = 0;   // placeholders before the point
    int minInt = 0;      // from the first '0' before the point
    int maxDec = 0;
    int minDec = 0;
    bool thousands = false;
    bool scientific = false;
    bool hasDigits = false;
};

// Walks the section once, emitting tokens in order. Once the exponent marker sets scientific,
// later 0, #, '.' and ',' become literals. A second '.' is a literal too. ',' makes no token and
// only sets the thousands flag, wherever it stands. "E" or "e" counts as an exponent only when
// followed by '+' or '-' and preceded by a placeholder; otherwise it is copied.
Section parseSection(const QString& s)
{
    Section sec;
    bool afterPoint = false;
    bool seenIntZero = false;
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = s[i];
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            // A quoted run becomes one literal without its quotes; with no closing quote it takes
            // the rest of the section.
            const qsizetype end = s.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? n : end;
            sec.tokens.push_back({Token::Literal, s.mid(i + 1, stop - i - 1)});
            i = stop;
        } else if ((c == QLatin1Char('0') || c == QLatin1Char('#')) && !sec.scientific) {
            const bool zero = c == QLatin1Char('0');
            sec.hasDigits = true;
            if (afterPoint) {
                ++sec.maxDec;
                if (zero)
                    sec.minDec = sec.maxDec;
                sec.tokens.push_back({Token::FracDigit, {}, zero});
            } else {
                ++sec.intPlaces;
                if (zero)
                    seenIntZero = true;
                if (seenIntZero)
                    ++sec.minInt;
                sec.tokens.push_back({Token::IntDigit, {}, zero});
            }
        } else if (c == QLatin1Char('.') && !afterPoint && !sec.scientific) {
            afterPoint = true;
            sec.tokens.push_back({Token::Point, QString()});
        } else if (c == QLatin1Char(',') && !sec.scientific) {
            sec.thousands = true;
        } else if ((c == QLatin1Char('E') || c == QLatin1Char('e')) && i + 1 < n
                   && (s[i + 1] == QLatin1Char('+') || s[i + 1] == QLatin1Char('-')) && !sec.scientific
                   && sec.hasDigits) {
            Token t{Token::Exponent, QString(c)};
            t.expPlus = s[i + 1] == QLatin1Char('+');
            i += 2;
            // At most four 0s set the exponent width; a fifth is left unread and becomes a
            // literal. The --i below undoes the for loop's increment so the next pass reads the
            // first unread character.
            while (i < n && s[i] == QLatin1Char('0') && t.expDigits < 4) {
                ++t.expDigits;
                ++i;
            }
            --i;
            sec.scientific = true;
            sec.tokens.push_back(t);
        } else {
            sec.tokens.push_back({Token::Literal, QString(c)});
        }
    }
    return sec;
}

// Integer digits and fraction digits of the rounded value.
struct Parts {
    QString intDigits;  // no leading zeros ("" for zero)
    QString fracDigits; // exactly maxDec digits
    int exponent = 0;   // scientific only
    bool isZero = true;
};

// Rounds to maxDec decimals by keeping pointPos + maxDec significant digits, then splits at the
// point, padding with zeros where the digit string is short. Example: 2.25 with maxDec 1 keeps
// "23", giving intDigits "2" and fracDigits "3". 0.04 with maxDec 1 keeps 0 digits and becomes
// zero.
Parts fixedParts(double value, int maxDec)
{
    Decimal d = toDecimal15(value);
    roundDigits(d, d.pointPos + maxDec);
    Parts p;
    p.isZero = d.digits.empty();
    const int n = static_cast<int>(d.digits.size());
    for (int i = 0; i < d.pointPos; ++i)
        p.intDigits += QLatin1Char(i < n ? d.digits[i] : '0');
    for (int i = d.pointPos; i < d.pointPos + maxDec; ++i)
        p.fracDigits += QLatin1Char(i >= 0 && i < n ? d.digits[i] : '0');
    return p;
}

// The mantissa carries lead integer digits, at least one. The value is rounded to lead + maxDec
// significant digits, and the exponent is pointPos - lead. Example: 12345 with "0.00E+00" keeps
// "123", exponent 4, and renders "1.23E+04". For zero, the stripped "0"s leave intDigits empty and
// the exponent 0.
Parts scientificParts(double value, int intPlaces, int maxDec)
{
    const int lead = intPlaces > 0 ? intPlaces : 1;
    Decimal d = toDecimal15(value);
    roundDigits(d, lead + maxDec);
    Parts p;
    p.isZero = d.digits.empty();
    const int n = static_cast<int>(d.digits.size());
    p.exponent = p.isZero ? 0 : d.pointPos - lead;
    for (int i = 0; i < lead; ++i)
        p.intDigits += QLatin1Char(i < n ? d.digits[i] : '0');
    while (p.intDigits.startsWith(QLatin1Char('0')))
        p.intDigits.remove(0, 1);
    for (int i = lead; i < lead + maxDec; ++i)
        p.fracDigits += QLatin1Char(i < n ? d.digits[i] : '0');
    return p;
}

// Pads integer digits to minInt, trims trailing fraction zeros down to minDec, then walks the
// tokens. Integer placeholders are matched from the right: place is how many integer digits stand
// to its right. The first placeholder also prints every digit the placeholders cannot hold.
// Example: "#,##0" with 1234567 has N 4 and L 7; the first placeholder prints "1,234," and the
// other three print "567".
QString render(const Section& sec, const Parts& parts)
{
    QString intDigits = parts.intDigits;
    if (intDigits.size() < sec.minInt)
        intDigits = QString(sec.minInt - intDigits.size(), QLatin1Char('0')) + intDigits;
    QString frac = parts.fracDigits;
    while (frac.size() > sec.minDec && frac.endsWith(QLatin1Char('0')))
        frac.chop(1);

    const int L = static_cast<int>(intDigits.size());
    const int N = sec.intPlaces;
    QString out;
    auto emitIntDigit = [&](int place) { // place: digits to its right
        out += intDigits[L - 1 - place];
        // A comma follows each digit that has a positive multiple of three digits to its right.
        if (sec.thousands && !sec.scientific && place > 0 && place % 3 == 0)
            out += QLatin1Char(',');
    };
    auto emitAllIntDigits = [&] {
        for (int place = L - 1; place >= 0; --place)
            emitIntDigit(place);
    };

    int intIndex = 0;
    int fracIndex = 0;
    bool intEmitted = false;
    for (const Token& t : sec.tokens) {
        switch (t.kind) {
        case Token::Literal:
            out += t.text;
            break;
        case Token::IntDigit: {
            const int place = N - 1 - intIndex;
            if (intIndex == 0) {
                for (int p = L - 1; p >= place; --p)
                    emitIntDigit(p);
            } else if (place < L) {
                // A later placeholder with no digit at its place prints nothing. '0' and '#'
                // differ only through the minInt and minDec padding.
                emitIntDigit(place);
            }
            ++intIndex;
            intEmitted = true;
            break;
        }
        case Token::Point:
            // A format with no integer placeholder before the point, such as ".00", prints the
            // integer digits at the point.
            if (!intEmitted) {
                emitAllIntDigits();
                intEmitted = true;
            }
            // The point is dropped when every fraction digit was trimmed: "0.##" of 3 gives "3".
            if (!frac.isEmpty())
                out += QLatin1Char('.');
            break;
        case Token::FracDigit:
            if (fracIndex < frac.size())
                out += frac[fracIndex];
            ++fracIndex;
            break;
        case Token::Exponent: {
            out += t.text;
            // "-" for a negative exponent, "+" only for an "E+" token; the number is padded with
            // zeros to expDigits.
            if (parts.exponent < 0)
                out += QLatin1Char('-');
            else if (t.expPlus)
                out += QLatin1Char('+');
            QString e = QString::number(std::abs(parts.exponent));
            if (e.size() < t.expDigits)
                e = QString(t.expDigits - e.size(), QLatin1Char('0')) + e;
            out += e;
            break;
        }
        }
    }
    return out;
}

Parts partsFor(const Section& sec, double value)
{
    return sec.scientific ? scientificParts(value, sec.intPlaces, sec.maxDec) : fixedParts(value, sec.maxDec);
}

} // namespace

// Section 1 is taken for a negative value when it is non-empty, otherwise section 0, and the value
// is rounded by that section's placeholders.
QString FormatFloat(const QString& format, double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    if (format.isEmpty())
        return generalFormat(value);

    const QStringList sections = splitSections(format);
    const auto sectionText = [&](int i) -> QString {
        if (i < sections.size() && !sections[i].isEmpty())
            return sections[i];
        return sections[0];
    };
    const bool hasNegative = sections.size() > 1 && !sections[1].isEmpty();
    const bool hasZero = sections.size() > 2 && !sections[2].isEmpty();

    const bool negative = value < 0;
    Section sec = parseSection(sectionText(negative && hasNegative ? 1 : 0));
    // Fixed numbers too large for the placeholders' reach use the general form.
    if (!sec.scientific && std::fabs(value) >= 1e18)
        return generalFormat(value);
    Parts parts = partsFor(sec, value);
    // Zero here means zero after rounding: with "0.0;;\"zero\"", 0.04 rounds away and prints zero.
    // Without a zero section, a negative section gives way to the first one and no "-" is added,
    // so -0.04 with "0.0" prints "0.0".
    if (parts.isZero) {
        if (hasZero) {
            sec = parseSection(sections[2]);
            return render(sec, partsFor(sec, 0.0));
        }
        if (negative && hasNegative) {
            sec = parseSection(sections[0]);
            parts = partsFor(sec, value);
        }
        return render(sec, parts);
    }
    QString out = render(sec, parts);
    // A value shown through its own negative section gets no sign, as render never writes one.
    if (negative && !hasNegative)
        out.prepend(QLatin1Char('-'));
    return out;
}
