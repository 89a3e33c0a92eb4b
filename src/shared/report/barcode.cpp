/*
 * Encodes text into a sequence of bar and space elements for thirteen symbologies and paints it.
 * BarcodeKodieren sends the data to one encoder per type; each encoder feeds a TBauer, which
 * collects elements by width index and lists the characters it had to drop. TBarcodeEigenschaften
 * is read from and written to an element's property map, MakeModules turns module and ratio into
 * the four widths the indices select, and BarcodeZeichnen draws the rotated bars plus an optional
 * text and label. TBarcodeAddon hooks all this into report painting, export and data checks.
 */
#include "shared/report/barcode.h"

#include "platform/report/reportaddon.h"
#include "platform/report/reportdocument.h"
#include "platform/report/reportfit.h"

#include <QPolygonF>
#include <QtMath>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace orvo {

namespace {

// One row per type: the display name and the stored identifier that BarcodeTypAusKennung matches.
struct TTypInfo {
    TBarcodeType typ;
    const char *name;
    const char *kennung;
};

// The rows must follow the enum order, since BarcodeTypName and BarcodeTypKennung index this array
// by the enum value.
constexpr std::array<TTypInfo, kBarcodeTypen> kTypen = {{
    {TBarcodeType::Code_2_5_interleaved, "2_5_interleaved", "bcCode_2_5_interleaved"},
    {TBarcodeType::Code_2_5_industrial, "2_5_industrial", "bcCode_2_5_industrial"},
    {TBarcodeType::Code_2_5_matrix, "2_5_matrix", "bcCode_2_5_matrix"},
    {TBarcodeType::Code39, "Code39", "bcCode39"},
    {TBarcodeType::Code39Extended, "Code39 Extended", "bcCode39Extended"},
    {TBarcodeType::Code128A, "Code128A", "bcCode128A"},
    {TBarcodeType::Code128B, "Code128B", "bcCode128B"},
    {TBarcodeType::Code128C, "Code128C", "bcCode128C"},
    {TBarcodeType::Code93, "Code93", "bcCode93"},
    {TBarcodeType::Code93Extended, "Code93 Extended", "bcCode93Extended"},
    {TBarcodeType::CodeMSI, "MSI", "bcCodeMSI"},
    {TBarcodeType::CodePostNet, "PostNet", "bcCodePostNet"},
    {TBarcodeType::CodeCodabar, "Codabar", "bcCodeCodabar"},
}};

// 2 of 5 patterns of the digits 0..9 (1 = wide), weights 1 2 4 7 and parity.
constexpr const char *k2aus5[10] = {"00110", "10001", "01001", "11000", "00101",
                                    "10100", "01100", "00011", "10010", "01010"};

// Code 39: characters in value order, "*" (start and stop) last; nine
// elements each, bar first (1 = wide).
constexpr const char kCode39Zeichen[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%*";
// Entry i belongs to character i of kCode39Zeichen; the encoder finds a value by the character's
// position there.
constexpr const char *kCode39[44] = {
    "000110100", "100100001", "001100001", "101100000", "000110001", "100110000", "001110000", "000100101",
    "100100100", "001100100", "100001001", "001001001", "101001000", "000011001", "100011000", "001011000",
    "000001101", "100001100", "001001100", "000011100", "100000011", "001000011", "101000010", "000010011",
    "100010010", "001010010", "000000111", "100000110", "001000110", "000010110", "110000001", "011000001",
    "111000000", "010010001", "110010000", "011010000", "010000101", "110000100", "011000100", "010101000",
    "010100010", "010001010", "000101010", "010010100"};

// Code 128: the widths of bar, space, bar, space, bar, space in modules;
// 103..105 the start symbols A, B, C; 106 the stop with its final bar.
constexpr const char *kCode128[107] = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213", "221312",
    "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132", "221231", "213212",
    "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211", "212123", "212321", "232121",
    "111323", "131123", "131321", "112313", "132113", "132311", "211313", "231113", "231311", "112133", "112331",
    "132131", "113123", "113321", "133121", "313121", "211331", "231131", "213113", "213311", "213131", "311123",
    "311321", "331121", "312113", "312311", "332111", "314111", "221411", "431111", "111224", "111422", "121124",
    "121421", "141122", "141221", "112214", "112412", "122114", "122411", "142112", "142211", "241211", "221114",
    "413111", "241112", "134111", "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112",
    "421211", "212141", "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311",
    "113141", "114131", "311141", "411131", "211412", "211214", "211232", "2331112"};

// Code 93: the 47 characters in value order (the shift characters ($), (%),
// (/), (+) written "[", "]", "{", "}"), widths of bar, space, ... in modules.
constexpr const char kCode93Zeichen[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%[]{}";
// Indexed like kCode93Zeichen, by the position of the character.
constexpr const char *kCode93[47] = {
    "131112", "111213", "111312", "111411", "121113", "121212", "121311", "111114", "131211", "141111",
    "211113", "211212", "211311", "221112", "221211", "231111", "112113", "112212", "112311", "122112",
    "132111", "111123", "111222", "111321", "121122", "131121", "212112", "212211", "211122", "211221",
    "221121", "222111", "112122", "112221", "122121", "123111", "121131", "311112", "311211", "321111",
    "112131", "113121", "211131", "121221", "312111", "311121", "122211"};
// Used both before and after the data.
constexpr const char *kCode93StartStopp = "111141";

// POSTNET: five bars per digit, 1 = full bar.
constexpr const char *kPostnet[10] = {"11000", "00011", "00101", "00110", "01001",
                                      "01010", "01100", "10001", "10010", "10100"};

// Codabar: seven elements, bar first (1 = wide).
constexpr const char kCodabarZeichen[] = "0123456789-$:/.+ABCD";
// Indexed by position in kCodabarZeichen.
constexpr const char *kCodabar[20] = {"0000011", "0000110", "0001001", "1100000", "0010010", "1000010", "0100001",
                                      "0100100", "0110000", "1001000", "0001100", "0011000", "1000101", "1010001",
                                      "1010100", "0011111", "0011010", "0101001", "0001011", "0001110"};

// Full ASCII: the pairs of the characters 0..127 that do not stand for
// themselves, as shift letter and character.
QString VollAscii(char32_t c, QChar dollar, QChar prozent, QChar schraeg, QChar plus)
{
    // Builds a two-character pair from a shift character and a letter.
    auto paar = [](QChar a, char b) { return QString(a) + QLatin1Char(b); };
    if (c == 0)
        return paar(prozent, 'U');
    // Control codes 1..26 take dollar plus a letter: 1 gives "$A" in Code 39.
    if (c <= 26)
        return paar(dollar, char('A' + c - 1));
    // Codes 27..31 take prozent with 'A'..'E'.
    if (c <= 31)
        return paar(prozent, char('A' + c - 27));
    if (c == ' ' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'))
        return QString(QChar(c));
    if (c == '-')
        return paar(schraeg, 'M');
    if (c == '.')
        return paar(schraeg, 'N');
    // '-' and '.' are handled above, so this range uses the remaining letters: '!' gives "/A" and
    // '/' gives "/O".
    if (c >= '!' && c <= '/')
        return paar(schraeg, char('A' + c - '!'));
    if (c == ':')
        return paar(schraeg, 'Z');
    // ';' gives "%F", up to '?' giving "%J".
    if (c >= ';' && c <= '?')
        return paar(prozent, char('F' + c - ';'));
    if (c == '@')
        return paar(prozent, 'V');
    if (c >= '[' && c <= '_')
        return paar(prozent, char('K' + c - '['));
    if (c == '`')
        return paar(prozent, 'W');
    // Lower case needs the plus shift: 'a' gives "+A".
    if (c >= 'a' && c <= 'z')
        return paar(plus, char('A' + c - 'a'));
    if (c >= '{' && c <= '~')
        return paar(prozent, char('P' + c - '{'));
    // Erweitert passes only codes below 128, so 127 is all that reaches this line.
    return paar(prozent, 'T');   // 127
}

QString Erweitert(const QString &text, QChar dollar, QChar prozent, QChar schraeg, QChar plus)
{
    QString out;
    // toUcs4 counts a surrogate pair as one code point; codes of 128 and above are dropped
    // silently here and reported by BarcodeKodieren.
    for (const char32_t c : text.toUcs4())
        if (c < 128)
            out += VollAscii(c, dollar, prozent, schraeg, plus);
    return out;
}

// Collects the elements of one symbology and what could not be taken.
class TBauer {
public:
    explicit TBauer(TBarcodeType typ) : m_typ(typ) {}
    // The width is an index into TModulBreiten::w (0 is narrow), not a size.
    void Strich(int b) { m_k.folge.push_back({TBarElement::Strich, b}); }
    void Luecke(int b) { m_k.folge.push_back({TBarElement::Luecke, b}); }
    // A short bar has width index 0; BarcodeZeichnen draws it at the bottom.
    void Kurz() { m_k.folge.push_back({TBarElement::KurzerStrich, 0}); }
    // Alternating bar and space, bar first; '1' = wide, else narrow.
    void Muster(const char *m)
    {
        // Even positions are bars and odd ones are spaces.
        for (int i = 0; m[i]; ++i)
            (i % 2 == 0) ? Strich(m[i] == '1' ? 1 : 0) : Luecke(m[i] == '1' ? 1 : 0);
    }
    // Alternating bar and space, bar first, widths in modules 1..4.
    void Module(const char *m)
    {
        // The digits '1'..'4' become width indices 0..3.
        for (int i = 0; m[i]; ++i)
            (i % 2 == 0) ? Strich(m[i] - '1') : Luecke(m[i] - '1');
    }
    void NichtDarstellbar(QChar c)
    {
        // Each dropped character is listed once, in the order it was first met.
        if (!m_fehlend.contains(c))
            m_fehlend += c;
    }
    TBarcodeKodierung Ende()
    {
        if (!m_fehlend.isEmpty())
            m_k.probleme << QStringLiteral("Der Barcode %1 kann die Zeichen \"%2\" nicht darstellen; sie fehlen im Barcode.")
                                .arg(BarcodeTypName(m_typ), m_fehlend);
        // Moves the result out, so one TBauer serves one call of Ende.
        return std::move(m_k);
    }

private:
    TBarcodeType m_typ;
    TBarcodeKodierung m_k;
    QString m_fehlend;
};

QString NurZiffern(const QString &daten, TBauer &b)
{
    // Keeps ASCII digits only and reports everything else: "12-3" gives "123" and reports "-".
    QString z;
    for (const QChar c : daten) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            z += c;
        else
            b.NichtDarstellbar(c);
    }
    return z;
}

// Valid only for '0'..'9'; callers pass digits that NurZiffern or a table lookup has already
// checked.
int Ziffer(QChar c) { return c.unicode() - '0'; }

void Interleaved(const QString &daten, TBauer &b)
{
    QString z = NurZiffern(daten, b);
    // Digits are encoded in pairs, so an odd count gets a leading zero: "123" becomes "0123".
    if (z.size() % 2)
        z.prepend(QLatin1Char('0'));
    b.Muster("0000");
    // The first digit of a pair sets the five bar widths, and the second sets the five spaces
    // between them.
    for (int i = 0; i + 1 < z.size(); i += 2) {
        const char *s = k2aus5[Ziffer(z[i])];
        const char *l = k2aus5[Ziffer(z[i + 1])];
        for (int k = 0; k < 5; ++k) {
            b.Strich(s[k] == '1');
            b.Luecke(l[k] == '1');
        }
    }
    b.Muster("100");
}

void Industrial(const QString &daten, TBauer &b)
{
    const QString z = NurZiffern(daten, b);
    b.Muster("101000");
    for (const QChar c : z) {
        const char *m = k2aus5[Ziffer(c)];
        // Only the bars carry the digit; every space is narrow.
        for (int k = 0; k < 5; ++k) {
            b.Strich(m[k] == '1');
            b.Luecke(0);
        }
    }
    b.Muster("100010");
}

void Matrix(const QString &daten, TBauer &b)
{
    const QString z = NurZiffern(daten, b);
    // Start and stop begin with width index 2, which MakeModules makes one and a half times the
    // wide width.
    b.Strich(2);
    b.Luecke(0);
    b.Strich(0);
    b.Luecke(0);
    b.Strich(0);
    b.Luecke(0);
    for (const QChar c : z) {
        // The five flags alternate bar and space, followed by a narrow gap before the next digit.
        const char *m = k2aus5[Ziffer(c)];
        b.Strich(m[0] == '1');
        b.Luecke(m[1] == '1');
        b.Strich(m[2] == '1');
        b.Luecke(m[3] == '1');
        b.Strich(m[4] == '1');
        b.Luecke(0);
    }
    b.Strich(2);
    b.Luecke(0);
    b.Strich(0);
    b.Luecke(0);
    b.Strich(0);
}

void Code39(const QString &daten, bool checksum, TBauer &b)
{
    // Each character ends with a narrow gap; the stop does not.
    auto zeichen = [&b](int wert) {
        b.Muster(kCode39[wert]);
        b.Luecke(0);
    };
    zeichen(43);
    int summe = 0;
    for (const QChar c : daten) {
        // '*' is reserved for start and stop, and lower case is not in the table, so both are
        // dropped.
        const char *p = c.unicode() < 128 && c != QLatin1Char('*') ? std::strchr(kCode39Zeichen, c.toLatin1()) : nullptr;
        // strchr also finds the terminating null, so a null character has to be rejected
        // separately.
        if (!p || c.unicode() == 0) {
            b.NichtDarstellbar(c);
            continue;
        }
        const int wert = int(p - kCode39Zeichen);
        summe += wert;
        zeichen(wert);
    }
    // The sum of values modulo 43: "AB" gives 10 + 11 = 21, which is the check character "L".
    if (checksum)
        zeichen(summe % 43);
    b.Muster(kCode39[43]);
}

void Code128(TBarcodeType typ, const QString &daten, TBauer &b)
{
    std::vector<int> werte;
    int start = 103;
    if (typ == TBarcodeType::Code128C) {
        start = 105;
        // Pairs of digits become values 0..99: "12345" becomes "012345", then 1, 23 and 45.
        QString z = NurZiffern(daten, b);
        if (z.size() % 2)
            z.prepend(QLatin1Char('0'));
        for (int i = 0; i + 1 < z.size(); i += 2)
            werte.push_back(Ziffer(z[i]) * 10 + Ziffer(z[i + 1]));
    } else {
        // Values are the character code minus 32: A takes space up to '_' (0..63), and B takes
        // space up to '~' (0..94).
        const int hoechster = typ == TBarcodeType::Code128A ? 63 : 94;
        start = typ == TBarcodeType::Code128A ? 103 : 104;
        for (const QChar c : daten) {
            const int wert = int(c.unicode()) - 32;
            if (wert >= 0 && wert <= hoechster) {
                werte.push_back(wert);
            } else {
                b.NichtDarstellbar(c);
                // A dropped character still takes value 0, so the symbol keeps the length of the
                // data.
                werte.push_back(0);
            }
        }
    }
    // The start value plus each value times its position counted from 1: B with "AB" gives 104 +
    // 33 + 2×34 = 205, and the check is 205 % 103 = 102.
    int pruef = start;
    for (size_t i = 0; i < werte.size(); ++i)
        pruef += werte[i] * int(i + 1);
    b.Module(kCode128[start]);
    for (const int w : werte)
        b.Module(kCode128[w]);
    b.Module(kCode128[pruef % 103]);
    b.Module(kCode128[106]);
}

void Code93(const QString &daten, TBauer &b)
{
    std::vector<int> werte;
    for (const QChar c : daten) {
        // Null is excluded for the same strchr reason, and lower case is dropped.
        const char *p = c.unicode() > 0 && c.unicode() < 128 ? std::strchr(kCode93Zeichen, c.toLatin1()) : nullptr;
        if (!p)
            b.NichtDarstellbar(c);
        else
            werte.push_back(int(p - kCode93Zeichen));
    }
    // Weights run 1, 2, ... from the rightmost value and wrap back to 1 after the highest weight.
    auto pruefzeichen = [&werte](int hoechstesGewicht) {
        int summe = 0;
        int gewicht = 1;
        for (auto it = werte.rbegin(); it != werte.rend(); ++it) {
            summe += *it * gewicht;
            gewicht = gewicht == hoechstesGewicht ? 1 : gewicht + 1;
        }
        // Appended, so the second check (weight 15) includes the first.
        werte.push_back(summe % 47);
    };
    pruefzeichen(20);
    pruefzeichen(15);
    b.Module(kCode93StartStopp);
    for (const int w : werte)
        b.Module(kCode93[w]);
    b.Module(kCode93StartStopp);
    // A final bar closes the symbol after the stop pattern.
    b.Strich(0);
}

void Msi(const QString &daten, TBauer &b)
{
    const QString z = NurZiffern(daten, b);
    // Every second digit from the rightmost forms a number that is doubled;
    // its digit sum and the other digits give the sum.
    QString verdoppelt;
    int summe = 0;
    // For "1234": 4 and 2 form "24", and 3 + 1 give 4; the doubled "48" adds 12, the sum is 16,
    // and the check is (10 − 6) % 10 = 4.
    for (int i = z.size() - 1, n = 0; i >= 0; --i, ++n) {
        if (n % 2 == 0)
            verdoppelt.prepend(z[i]);
        else
            summe += Ziffer(z[i]);
    }
    QString doppelt;
    int uebertrag = 0;
    // Doubles the digit string by hand, digit by digit with a carry, so numbers of any length
    // work.
    for (int i = verdoppelt.size() - 1; i >= 0; --i) {
        const int d = Ziffer(verdoppelt[i]) * 2 + uebertrag;
        doppelt.prepend(QChar('0' + d % 10));
        uebertrag = d / 10;
    }
    if (uebertrag)
        doppelt.prepend(QChar('0' + uebertrag));
    for (const QChar c : doppelt)
        summe += Ziffer(c);
    // The outer % 10 turns 10 into 0 when the sum is a multiple of 10.
    const int pruef = (10 - summe % 10) % 10;
    b.Strich(1);
    b.Luecke(0);
    // Four bits, highest first: a 1 is a wide bar and a narrow space, and a 0 is a narrow bar and
    // a wide space.
    auto ziffer = [&b](int d) {
        for (int bit = 3; bit >= 0; --bit) {
            if (d & (1 << bit)) {
                b.Strich(1);
                b.Luecke(0);
            } else {
                b.Strich(0);
                b.Luecke(1);
            }
        }
    };
    for (const QChar c : z)
        ziffer(Ziffer(c));
    ziffer(pruef);
    b.Strich(0);
    b.Luecke(1);
    b.Strich(0);
}

void Postnet(const QString &daten, TBauer &b)
{
    const QString z = NurZiffern(daten, b);
    // No check digit is added; the digits are framed by one full bar on each side.
    b.Strich(0);
    b.Luecke(1);
    for (const QChar c : z) {
        const char *m = kPostnet[Ziffer(c)];
        for (int k = 0; k < 5; ++k) {
            // A '0' gives a short bar, and every bar is followed by a wide space.
            m[k] == '1' ? b.Strich(0) : b.Kurz();
            b.Luecke(1);
        }
    }
    b.Strich(0);
}

void Codabar(const QString &daten, TBauer &b)
{
    auto zeichen = [&b](char c) {
        // Called only with 'A', 'B' or characters already found in the table, so strchr never
        // comes back null here.
        b.Muster(kCodabar[std::strchr(kCodabarZeichen, c) - kCodabarZeichen]);
    };
    // Start 'A' and stop 'B' are fixed; the data characters 'A'..'D' are encoded as data.
    zeichen('A');
    b.Luecke(0);
    for (const QChar c : daten) {
        if (c.unicode() == 0 || c.unicode() >= 128 || !std::strchr(kCodabarZeichen, c.toLatin1())) {
            b.NichtDarstellbar(c);
            continue;
        }
        zeichen(c.toLatin1());
        b.Luecke(0);
    }
    zeichen('B');
}

bool Modulbreiten(TBarcodeType typ)
{
    // These are the types whose tables hold module counts 1..4, read by TBauer::Module, instead of
    // narrow and wide flags.
    return typ == TBarcodeType::Code128A || typ == TBarcodeType::Code128B || typ == TBarcodeType::Code128C
        || typ == TBarcodeType::Code93 || typ == TBarcodeType::Code93Extended;
}

// Up to 15 significant digits, so 2.5 is stored as "2.5" and read back equal.
QString Zahl(double v) { return QString::number(v, 'g', 15); }

} // namespace

QString BarcodeTypName(TBarcodeType typ) { return QString::fromLatin1(kTypen[size_t(typ)].name); }
QString BarcodeTypKennung(TBarcodeType typ) { return QString::fromLatin1(kTypen[size_t(typ)].kennung); }

// The match is case-insensitive; an unknown identifier gives nullopt, and Aus then keeps the
// default type.
std::optional<TBarcodeType> BarcodeTypAusKennung(const QString &kennung)
{
    for (const TTypInfo &t : kTypen)
        if (kennung.compare(QLatin1String(t.kennung), Qt::CaseInsensitive) == 0)
            return t.typ;
    return std::nullopt;
}

// Bars are written as '1' plus the width index, spaces as 'a' plus the width index, and short bars
// as 'k': a wide bar and then a narrow space give "2a".
QString FolgeText(const TBarFolge &folge)
{
    QString s;
    for (const TBarElement &e : folge) {
        switch (e.art) {
        case TBarElement::Strich: s += QChar('1' + e.breite); break;
        case TBarElement::Luecke: s += QChar('a' + e.breite); break;
        case TBarElement::KurzerStrich: s += QLatin1Char('k'); break;
        }
    }
    return s;
}

QString Code39Erweitert(const QString &text)
{
    return Erweitert(text, QLatin1Char('$'), QLatin1Char('%'), QLatin1Char('/'), QLatin1Char('+'));
}

QString Code93Erweitert(const QString &text)
{
    return Erweitert(text, QLatin1Char('['), QLatin1Char(']'), QLatin1Char('{'), QLatin1Char('}'));
}

TBarcodeKodierung BarcodeKodieren(TBarcodeType typ, const QString &daten, bool checksum)
{
    TBauer b(typ);
    switch (typ) {
    case TBarcodeType::Code_2_5_interleaved: Interleaved(daten, b); break;
    case TBarcodeType::Code_2_5_industrial: Industrial(daten, b); break;
    case TBarcodeType::Code_2_5_matrix: Matrix(daten, b); break;
    case TBarcodeType::Code39: Code39(daten, checksum, b); break;
    // Non-ASCII characters are reported here, since Erweitert drops them without notice.
    case TBarcodeType::Code39Extended:
        for (const QChar c : daten)
            if (c.unicode() >= 128)
                b.NichtDarstellbar(c);
        Code39(Code39Erweitert(daten), checksum, b);
        break;
    case TBarcodeType::Code128A:
    case TBarcodeType::Code128B:
    case TBarcodeType::Code128C: Code128(typ, daten, b); break;
    case TBarcodeType::Code93: Code93(daten, b); break;
    case TBarcodeType::Code93Extended:
        for (const QChar c : daten)
            if (c.unicode() >= 128)
                b.NichtDarstellbar(c);
        Code93(Code93Erweitert(daten), b);
        break;
    case TBarcodeType::CodeMSI: Msi(daten, b); break;
    case TBarcodeType::CodePostNet: Postnet(daten, b); break;
    case TBarcodeType::CodeCodabar: Codabar(daten, b); break;
    }
    // The problems are added once, at the end.
    return b.Ende();
}

// ---------------------------------------------------------------- properties

void TBarcodeEigenschaften::SetModul(int modul)
{
    // Values outside 1..49 are ignored, and the module stays as it was.
    if (modul >= 1 && modul <= 49)
        Modul = modul;
}

// Only the narrow/wide types are clamped; Code 128, Code 93, MSI and PostNet keep Ratio unchanged.
double TBarcodeEigenschaften::KlemmeRatio() const
{
    switch (Typ) {
    case TBarcodeType::Code_2_5_matrix: return std::clamp(Ratio, 2.25, 3.0);
    case TBarcodeType::Code_2_5_interleaved:
    case TBarcodeType::Code_2_5_industrial:
    case TBarcodeType::Code39:
    case TBarcodeType::Code39Extended:
    case TBarcodeType::CodeCodabar: return std::clamp(Ratio, 2.0, 3.0);
    default: return Ratio;
    }
}

TBarcodeEigenschaften TBarcodeEigenschaften::Aus(const report::TReportElement &e)
{
    TBarcodeEigenschaften b;
    const auto &p = e.properties;
    // A missing or non-numeric property leaves the target as it is; for an int target the cast
    // cuts off fractions, so "3.7" gives 3.
    auto zahl = [&p](const char *name, auto &ziel) {
        const auto it = p.find(QLatin1String(name));
        if (it == p.end())
            return;
        bool ok = false;
        const double v = it->toDouble(&ok);
        if (ok && std::isfinite(v))
            ziel = static_cast<std::remove_reference_t<decltype(ziel)>>(v);
    };
    // Only "true" in any case, or "1", counts as true; any other value that is present sets false.
    auto wahr = [&p](const char *name, bool &ziel) {
        const auto it = p.find(QLatin1String(name));
        if (it != p.end())
            ziel = it->compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || *it == QLatin1String("1");
    };
    b.Text = p.value(QStringLiteral("Text"));
    b.NachText = p.value(QStringLiteral("NachText"));
    b.BarLabel = p.value(QStringLiteral("BarLabel"));
    // Read into a local and passed through SetModul, so an out-of-range value keeps the default.
    int modul = b.Modul;
    zahl("Modul", modul);
    b.SetModul(modul);
    zahl("UseBarlabel", b.UseBarlabel);
    // Values outside 0..255 fall back to 0, the fixed label.
    if (b.UseBarlabel < 0 || b.UseBarlabel > 255)
        b.UseBarlabel = 0;
    double ratio = b.Ratio;
    zahl("Ratio", ratio);
    // A ratio of zero, below zero or above 100 keeps the default.
    if (ratio > 0 && ratio <= 100)
        b.Ratio = ratio;
    zahl("Angle", b.Angle);
    if (const auto typ = BarcodeTypAusKennung(p.value(QStringLiteral("Typ"))))
        b.Typ = *typ;
    wahr("Checksum", b.Checksum);
    wahr("ShowText", b.ShowText);
    wahr("ShowLabel", b.ShowLabel);
    // The font is taken only when the element has one of its own.
    if (e.fontSet) {
        b.FontName = e.font.family;
        b.FontSize = e.font.size;
    }
    return b;
}

void TBarcodeEigenschaften::In(report::TReportElement &e) const
{
    auto &p = e.properties;
    // A property at its default is removed, so the map holds only the values that differ.
    auto setzen = [&p](const char *name, const QString &wert, bool vorgabe) {
        if (vorgabe)
            p.remove(QLatin1String(name));
        else
            p.insert(QLatin1String(name), wert);
    };
    // A default-constructed object supplies the defaults compared against.
    const TBarcodeEigenschaften v;
    auto ja = [](bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); };
    setzen("Text", Text, Text.isEmpty());
    setzen("UseBarlabel", QString::number(UseBarlabel), UseBarlabel == v.UseBarlabel);
    setzen("NachText", NachText, NachText.isEmpty());
    setzen("BarLabel", BarLabel, BarLabel.isEmpty());
    setzen("Modul", QString::number(Modul), Modul == v.Modul);
    setzen("Ratio", Zahl(Ratio), Ratio == v.Ratio);
    setzen("Typ", BarcodeTypKennung(Typ), Typ == v.Typ);
    setzen("Checksum", ja(Checksum), Checksum == v.Checksum);
    setzen("Angle", Zahl(Angle), Angle == v.Angle);
    setzen("ShowText", ja(ShowText), ShowText == v.ShowText);
    setzen("ShowLabel", ja(ShowLabel), ShowLabel == v.ShowLabel);
    // Once fontSet is true the font is always written back, even when it equals the default.
    if (FontName != v.FontName || FontSize != v.FontSize || e.fontSet) {
        e.fontSet = true;
        e.font.family = FontName;
        e.font.size = FontSize;
    }
}

TModulBreiten MakeModules(TBarcodeEigenschaften &e)
{
    // Writes the clamped ratio back into the caller's object.
    e.Ratio = e.KlemmeRatio();
    TModulBreiten m;
    const int modul = std::clamp(e.Modul, 1, 49);
    // Module types get widths of 1 to 4 modules: module 2 gives 2, 4, 6 and 8.
    if (Modulbreiten(e.Typ)) {
        for (int i = 0; i < 4; ++i)
            m.w[i] = modul * (i + 1);
        return m;
    }
    m.w[0] = modul;
    // Module 2 with ratio 2.5 gives w = 2, 5, 7 (5 × 3 / 2 in integers) and 10.
    m.w[1] = std::max(1, int(std::lround(modul * std::clamp(e.Ratio, 0.0, 100.0))));
    m.w[2] = m.w[1] * 3 / 2;
    m.w[3] = m.w[1] * 2;
    return m;
}

QString BarcodeLabel(const TBarcodeEigenschaften &e, const QString &feldText)
{
    // 0 is the fixed label, 1 the field text, 2 and 3 the texts before and after it, and 4 all
    // three; other values give no label.
    switch (e.UseBarlabel) {
    case 0: return e.BarLabel;
    case 1: return feldText;
    case 2: return e.Text;
    case 3: return e.NachText;
    case 4: return e.Text + feldText + e.NachText;
    default: return {};
    }
}

namespace {

// A caption of the barcode in an element `breite` wide (unlimited without one).
report::TFittedText BarcodeText(const QString &text, double punktgroesse, const QString &schrift, double breite)
{
    report::TFontSpec spec;
    spec.family = schrift;
    spec.size = punktgroesse;
    // Without a width the text is only measured, not fitted.
    if (breite <= 0) {
        report::TFittedText t;
        t.text = text;
        t.size = punktgroesse;
        t.width = report::TextWidth(spec, text);
        return t;
    }
    return report::FitLine(spec, text, breite);
}

} // namespace

QStringList BarcodeTexte(const TBarcodeEigenschaften &e, const QString &feldText, double breite)
{
    QStringList teile;
    // The data text at half the font size comes first, then the label at full size, in the order
    // BarcodeZeichnen draws them.
    if (e.ShowText)
        teile << BarcodeText(e.Text + feldText + e.NachText, e.FontSize / 2, e.FontName, breite).text;
    if (e.ShowLabel)
        teile << BarcodeText(BarcodeLabel(e, feldText), e.FontSize, e.FontName, breite).text;
    return teile;
}

TBarcodeZeichnung BarcodeZeichnen(QPainter &p, const QPointF &oben, double hoehe, TBarcodeEigenschaften e,
                                  const QString &feldText, double skala, double breite)
{
    TBarcodeZeichnung z;
    const QString daten = e.Text + feldText + e.NachText;
    // The properties arrive by value because MakeModules writes the clamped ratio into them.
    const TModulBreiten m = MakeModules(e);
    const TBarcodeKodierung k = BarcodeKodieren(e.Typ, daten, e.Checksum);
    z.probleme = k.probleme;
    // A scale of zero or below is taken as 1, which avoids a division by zero below.
    if (skala <= 0)
        skala = 1;

    const double a = qDegreesToRadians(e.Angle);
    const double c = std::cos(a), s = std::sin(a);
    // x runs along the bars and y downward; both are rotated around oben by Angle, so a positive
    // angle turns the row counterclockwise on screen.
    auto punkt = [&](double x, double y) { return oben + QPointF(x * c + y * s, -x * s + y * c); };

    p.save();
    // Antialiasing is used only when rotated, so upright bars keep crisp edges.
    p.setRenderHint(QPainter::Antialiasing, e.Angle != 0);
    p.setPen(Qt::NoPen);
    double x = 0;
    // Short bars take the bottom two fifths, floored: a height of 50 gives 20, drawn from y 30.
    const double kurz = std::floor(hoehe * 2 / 5);
    for (const TBarElement &el : k.folge) {
        // Widths are whole device pixels, so that equal elements stay equal.
        const double breite = std::max(1.0, std::round(m.w[el.breite] * skala)) / skala;
        if (el.art != TBarElement::Luecke) {
            const double y0 = el.art == TBarElement::KurzerStrich ? hoehe - kurz : 0;
            p.setBrush(Qt::black);
            p.drawPolygon(QPolygonF({punkt(x, y0), punkt(x + breite, y0), punkt(x + breite, hoehe), punkt(x, hoehe)}));
        } else {
            // Spaces are filled white, so the element covers whatever lies under it.
            p.setBrush(Qt::white);
            p.drawPolygon(QPolygonF({punkt(x, 0), punkt(x + breite, 0), punkt(x + breite, hoehe), punkt(x, hoehe)}));
        }
        x += breite;
    }
    // Used to centre the label under the bars.
    z.halbeBreite = x / 2;

    // Sizes in points are turned into design pixels of the painter, so that
    // the text has the same size on screen, on paper and in a PDF.
    const double dpiY = p.device() ? p.device()->logicalDpiY() : report::kDesignDpi;
    // Captures the parameter breite, the element width, not the bar width used in the loop.
    auto schreiben = [&p, dpiY, &oben, breite](const QString &text, double punktgroesse, const QString &schrift, const QPointF &pos,
                                             bool mitte) {
        // Empty text or a size of zero or below draws nothing.
        if (text.isEmpty() || punktgroesse <= 0)
            return;
        const report::TFittedText t = BarcodeText(text, punktgroesse, schrift, breite);
        if (t.text.isEmpty())
            return;
        report::TFontSpec spec;
        spec.family = schrift;
        spec.size = t.size;
        const QFont f = report::ReportFont(spec, dpiY);
        p.setFont(f);
        const QFontMetricsF fm(f, p.device());
        QRectF r = fm.boundingRect(t.text);
        // The rectangle is at least the fitted width, so the white fill covers the whole text.
        r.setWidth(std::max(r.width(), t.width));
        // A centred caption takes pos as its middle.
        r.moveTopLeft(mitte ? pos - QPointF(r.width() / 2, 0) : pos);
        if (breite > 0) {
            // Within the element: a centred caption moves in where it would stand out.
            if (r.right() > oben.x() + breite)
                r.moveRight(oben.x() + breite);
            if (r.left() < oben.x())
                r.moveLeft(oben.x());
        }
        const QString &gezeigt = t.text;
        p.fillRect(r, Qt::white);
        p.setPen(Qt::black);
        p.drawText(r, Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, gezeigt);
        p.setPen(Qt::NoPen);
    };
    if (e.ShowText)
        schreiben(daten, e.FontSize / 2, e.FontName, oben, false);
    if (e.ShowLabel)
        schreiben(BarcodeLabel(e, feldText), e.FontSize, e.FontName, oben + QPointF(z.halbeBreite, hoehe + 1), true);
    p.restore();
    return z;
}


// ---------------------------------------------------------------- the report element

namespace {

class TBarcodeAddon : public report::TReportAddon {
public:
    QString TypeName() const override { return BarcodeKlasse(); }
    int KindNumber() const override { return 103; }
    QString NamePrefix() const override { return QStringLiteral("QRDesignMyBarcode"); }
    void InitElement(report::TReportElement &e) const override
    {
        // Arial 8 pt unless the element is given another font.
        e.fontSet = true;
        e.font.family = TBarcodeEigenschaften().FontName;
        e.font.size = TBarcodeEigenschaften().FontSize;
    }
    QString Paint(QPainter &painter, const QRectF &rect, const report::TReportElement &element, const report::TAddonData &data,
                  const report::TAddonPaintInfo &info) const override
    {
        const TBarcodeEigenschaften e = TBarcodeEigenschaften::Aus(element);
        QString feld = data.fieldText;
        if (data.design) {
            // In the designer there are no data: the element shows its name,
            // or digits where the symbology takes digits only.
            feld = element.name;
            // A trial encoding shows whether the name would lose characters.
            if (!BarcodeKodieren(e.Typ, e.Text + feld + e.NachText, e.Checksum).probleme.isEmpty())
                feld = QStringLiteral("0123456789");
        }
        const TBarcodeZeichnung z = BarcodeZeichnen(painter, rect.topLeft(), rect.height(), e, feld, info.deviceScale, rect.width());
        // The problems are joined with spaces; the result is empty when the data encoded fully.
        return z.probleme.join(QLatin1Char(' '));
    }
    QString ExportText(const report::TReportElement &element, const report::TAddonData &data) const override
    {
        // The export writes only the caption texts, fitted to the element's width.
        return BarcodeTexte(TBarcodeEigenschaften::Aus(element), data.fieldText, element.width).join(QLatin1Char(' '));
    }
    QString CheckData(const report::TReportElement &element, const report::TAddonData &data) const override
    {
        const TBarcodeEigenschaften e = TBarcodeEigenschaften::Aus(element);
        // Checks the same data that Paint encodes outside the designer.
        return BarcodeKodieren(e.Typ, e.Text + data.fieldText + e.NachText, e.Checksum).probleme.join(QLatin1Char(' '));
    }
};

} // namespace

void RegisterBarcodeAddon()
{
    report::RegisterReportAddon(std::make_shared<TBarcodeAddon>());
}

} // namespace orvo
