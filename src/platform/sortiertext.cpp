#include "platform/sortiertext.h"

#include <QChar>

#include <sqlite3.h>

#include <array>

namespace orvo {

namespace {

void Utf8Anhaengen(char32_t c, std::string &aus)
{
    if (c < 0x80) {
        aus += static_cast<char>(c);
    } else if (c < 0x800) {
        aus += static_cast<char>(0xC0 | (c >> 6));
        aus += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        aus += static_cast<char>(0xE0 | (c >> 12));
        aus += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        aus += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        aus += static_cast<char>(0xF0 | (c >> 18));
        aus += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        aus += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        aus += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Letters that are no accented form of another letter but sort as one or
// two base letters.
const char *Sonderform(char32_t c)
{
    switch (c) {
    case 0x00DF: case 0x1E9E: return "ss";   // ß ẞ
    case 0x00C6: case 0x00E6: return "ae";   // Æ æ
    case 0x0152: case 0x0153: return "oe";   // Œ œ
    case 0x00D8: case 0x00F8: return "o";    // Ø ø
    case 0x0141: case 0x0142: return "l";    // Ł ł
    case 0x0110: case 0x0111: return "d";    // Đ đ
    case 0x00D0: case 0x00F0: return "d";    // Ð ð
    case 0x00DE: case 0x00FE: return "th";   // Þ þ
    case 0x0126: case 0x0127: return "h";    // Ħ ħ
    case 0x0131: return "i";                 // ı
    default: return nullptr;
    }
}

// The sort form of one character beyond ASCII, appended to `aus`: its base
// letter (the first character of its canonical decomposition, as often as
// there is one) in small letters; a combining mark of a decomposed letter
// ("e" + U+0301) adds nothing.
void GrundformAnhaengen(char32_t c, std::string &aus)
{
    if (const char *sonder = Sonderform(c)) {
        aus += sonder;
        return;
    }
    // Hangul syllables decompose into their letters, which is no base letter.
    while (c < 0x10000 && (c < 0xAC00 || c > 0xD7A3)) {
        const QChar zeichen(static_cast<char16_t>(c));
        if (zeichen.decompositionTag() != QChar::Canonical)
            break;
        const QString zerlegt = zeichen.decomposition();
        if (zerlegt.isEmpty() || zerlegt.at(0).isSurrogate())
            break;
        c = zerlegt.at(0).unicode();
    }
    if (const char *sonder = Sonderform(c)) {
        aus += sonder;
        return;
    }
    if (QChar::category(c) == QChar::Mark_NonSpacing)
        return;
    Utf8Anhaengen(QChar::toLower(c), aus);
}

// The sort forms of U+0080 to U+024F (Latin-1 and the Latin extensions of
// European names), worked out once.
constexpr char32_t kTabellenEnde = 0x0250;

const std::array<std::string, kTabellenEnde> &Tabelle()
{
    static const std::array<std::string, kTabellenEnde> tabelle = [] {
        std::array<std::string, kTabellenEnde> t;
        for (char32_t c = 0x80; c < kTabellenEnde; ++c)
            GrundformAnhaengen(c, t[c]);
        return t;
    }();
    return tabelle;
}

void Falten(char32_t c, std::string &aus)
{
    if (c < 0x80)
        aus += static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
    else if (c < kTabellenEnde)
        aus += Tabelle()[c];
    else
        GrundformAnhaengen(c, aus);
}

// The fold of UTF-8 text as SQLite hands it over. A byte that begins no
// valid sequence is kept as it is.
void Utf8Falten(const unsigned char *text, int laenge, std::string &aus)
{
    aus.clear();
    aus.reserve(static_cast<size_t>(laenge) + 4);
    int i = 0;
    while (i < laenge) {
        const unsigned char b = text[i];
        if (b < 0x80) {
            aus += static_cast<char>(b >= 'A' && b <= 'Z' ? b + ('a' - 'A') : b);
            ++i;
            continue;
        }
        int folgende = 0;
        char32_t c = 0;
        if ((b & 0xE0) == 0xC0) {
            folgende = 1;
            c = b & 0x1F;
        } else if ((b & 0xF0) == 0xE0) {
            folgende = 2;
            c = b & 0x0F;
        } else if ((b & 0xF8) == 0xF0) {
            folgende = 3;
            c = b & 0x07;
        }
        bool gueltig = folgende > 0 && i + folgende < laenge;
        for (int k = 1; gueltig && k <= folgende; ++k) {
            if ((text[i + k] & 0xC0) != 0x80)
                gueltig = false;
            else
                c = (c << 6) | (text[i + k] & 0x3F);
        }
        if (!gueltig) {
            aus += static_cast<char>(b);
            ++i;
            continue;
        }
        Falten(c, aus);
        i += folgende + 1;
    }
}

void SqlSortiertext(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_NULL:
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        // Numbers keep their order as numbers.
        sqlite3_result_value(ctx, argv[0]);
        return;
    default:
        break;
    }
    const unsigned char *text = sqlite3_value_text(argv[0]);
    const int laenge = sqlite3_value_bytes(argv[0]);
    thread_local std::string aus;
    Utf8Falten(text, laenge, aus);
    sqlite3_result_text(ctx, aus.data(), static_cast<int>(aus.size()), SQLITE_TRANSIENT);
}

// Only statements may call it (SQLITE_DIRECTONLY): SQLite refuses to create
// an index, a CHECK or a generated column that calls it, and a view or a
// trigger that calls it fails when it is used. SQLite does accept a DEFAULT
// or a trigger that calls it; every write into that table fails afterwards
// (here "unsafe use of Sortiertext()", in the sqlite3 tool, which does not
// know it, "unknown function"). The SQL console refuses such statements
// (TSqlKonsole); the programs' own schema never names it.
int FunktionEinrichten(sqlite3 *db, const char **, const sqlite3_api_routines *)
{
    return sqlite3_create_function_v2(db, kSortiertextFunktion, 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_DIRECTONLY,
                                      nullptr, &SqlSortiertext, nullptr, nullptr, nullptr);
}

} // namespace

std::string SortiertextUtf8(const QString &text)
{
    std::string aus;
    aus.reserve(static_cast<size_t>(text.size()) + 4);
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            ++i;
        }
        Falten(c, aus);
    }
    return aus;
}

QString Sortiertext(const QString &text)
{
    const std::string s = SortiertextUtf8(text);
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

int SortiertextVergleich(const QString &a, const QString &b)
{
    const int schluessel = SortiertextUtf8(a).compare(SortiertextUtf8(b));
    if (schluessel != 0)
        return schluessel;
    return a.compare(b);
}

QString SortiertextOrdnung(const QStringList &spalten, bool absteigend)
{
    const QString richtung = absteigend ? QStringLiteral(" DESC") : QString();
    QStringList teile;
    for (const QString &s : spalten)
        teile << QLatin1String(kSortiertextFunktion) + u'(' + s + u')' + richtung;
    for (const QString &s : spalten)
        teile << s + richtung;
    return teile.join(QStringLiteral(", "));
}

void SortiertextAnmelden()
{
    static const bool angemeldet = [] {
        // The entry point is declared as void (*)(void) and called with the
        // arguments of an extension's entry point.
        return sqlite3_auto_extension(reinterpret_cast<void (*)()>(&FunktionEinrichten)) == SQLITE_OK;
    }();
    (void)angemeldet;
}

} // namespace orvo
