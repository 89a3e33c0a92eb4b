/*
 * Gives SQLite connections a set of Access SQL functions and rewrites Access SQL text into text
 * SQLite can read. Each function turns its sqlite3_value arguments into text, numbers, whole
 * numbers or dates through shared helpers, and answers through Text, Fehler or the sqlite3_result
 * calls; one table, kFunktionen, drives both the registration and the list of names.
 * JetSqlUmschreiben scans a statement once, copies quoted pieces and comments as they stand, and
 * replaces date literals, Left/Right calls and InStr calls, with help from SqlZitatEnde and
 * Argumentzahl. A rewritten statement may call JetInStr, so the functions must be registered on a
 * connection before such a statement runs there.
 */
#include "platform/jetsql.h"

#include "platform/delphi.h"
#include "platform/german.h"
#include "platform/sortiertext.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QSqlDriver>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace orvo::db {

namespace {

// ---------------------------------------------------------------- values

bool IstNull(sqlite3_value *v)
{
    return sqlite3_value_type(v) == SQLITE_NULL;
}

// A value as text, numbers as Access writes them on a German system.
QString TextVon(sqlite3_value *v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return QString::number(sqlite3_value_int64(v));
    case SQLITE_FLOAT:
        return FloatToStr(sqlite3_value_double(v), kGermanSeparators);
    default: {
        const auto *text = sqlite3_value_text(v);
        // sqlite3_value_bytes is called after sqlite3_value_text, so the byte count is that of the
        // UTF-8 form just fetched; a NULL value gives a null pointer here and so an empty QString.
        return text ? QString::fromUtf8(reinterpret_cast<const char *>(text), sqlite3_value_bytes(v)) : QString();
    }
    }
}

// The value in SQL notation for a message: 'text' or the number.
QString Zitat(sqlite3_value *v)
{
    const int typ = sqlite3_value_type(v);
    if (typ == SQLITE_INTEGER || typ == SQLITE_FLOAT)
        return TextVon(v);
    // Example: the integer 12 gives 12, the text abc gives 'abc'.
    return u'\'' + TextVon(v) + u'\'';
}

void Text(sqlite3_context *ctx, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because utf8 is destroyed when
    // this function returns.
    sqlite3_result_text(ctx, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
}

void Fehler(sqlite3_context *ctx, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    sqlite3_result_error(ctx, utf8.constData(), static_cast<int>(utf8.size()));
}

void TypenFehler(sqlite3_context *ctx, const char *funktion, sqlite3_value *v)
{
    Fehler(ctx, QStringLiteral("Typen unverträglich: %1(%2)").arg(QString::fromLatin1(funktion), Zitat(v)));
}

void ArgumentFehler(sqlite3_context *ctx, const char *funktion, const QString &was)
{
    Fehler(ctx, QStringLiteral("Ungültiges Argument von %1: %2").arg(QString::fromLatin1(funktion), was));
}

// A number given as text: as people write it here ("1.234,5", "12,5"), or
// with a decimal point ("12.5", "1e3").
std::optional<double> TextZahl(const QString &text)
{
    // The German form is tried first, so a text that both forms could read takes its German
    // meaning; the C form only catches what ParseGermanNumber turns down, such as "1e3".
    if (const auto deutsch = ParseGermanNumber(text))
        return deutsch;
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);   // the C form
    if (ok && std::isfinite(v))
        return v;
    return std::nullopt;
}

std::optional<double> ZahlVon(sqlite3_value *v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return static_cast<double>(sqlite3_value_int64(v));
    case SQLITE_FLOAT:
        return sqlite3_value_double(v);
    case SQLITE_NULL:
        return std::nullopt;
    default:
        // Text and blobs both go through their text form.
        return TextZahl(TextVon(v));
    }
}

// A position or length argument: a whole number as Access rounds it.
std::optional<int64_t> GanzVon(sqlite3_value *v)
{
    // Integers pass unchanged, so values above 2^53 keep every digit instead of going through a
    // double.
    if (sqlite3_value_type(v) == SQLITE_INTEGER)
        return sqlite3_value_int64(v);
    const auto zahl = ZahlVon(v);
    // 9.0e15 stays below 2^53, where a double still holds every whole number exactly; larger or
    // non-numeric values give nullopt, which the callers report as an argument error.
    if (!zahl || std::fabs(*zahl) > 9.0e15)
        return std::nullopt;
    return DelphiRound(*zahl);
}

// A whole number as an integer value when it fits, else as a number.
void Ganz(sqlite3_context *ctx, double wert)
{
    // Below the limit the cast is exact and cannot overflow int64; beyond it the value stays a
    // double, e.g. Int(1e20) answers 1e20 as a float.
    if (std::fabs(wert) < 9.0e15)
        sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(wert));
    else
        sqlite3_result_double(ctx, wert);
}

std::optional<QDate> DatumVon(sqlite3_value *v)
{
    const int typ = sqlite3_value_type(v);
    if (typ == SQLITE_INTEGER || typ == SQLITE_FLOAT) {
        // Access's date number: days since 30.12.1899.
        const double tage = std::floor(sqlite3_value_double(v));
        // Rejects numbers more than about 8000 years away from the base date before addDays is
        // asked for them.
        if (std::fabs(tage) > 3.0e6)
            return std::nullopt;
        return QDate(1899, 12, 30).addDays(static_cast<qint64>(tage));
    }
    const QString text = TextVon(v).trimmed();
    static const QRegularExpression iso(QStringLiteral(R"(^(\d{4})-(\d{1,2})-(\d{1,2})(?:[T ].*)?$)"));
    if (const auto m = iso.match(text); m.hasMatch()) {
        const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        // An ISO text with an impossible day such as 2024-02-30 gives nullopt here and is not
        // tried as a German date.
        return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
    }
    // Only the first blank-separated word is parsed, so "10.12.2024 10:00" reads as "10.12.2024".
    return ParseGermanDate(text.section(u' ', 0, 0));
}

// ---------------------------------------------------------------- functions

// Positions and lengths count characters, as SQLite's length and substr
// do: a character beyond the 16-bit range (an emoji) is one and never cut.
QList<uint> Zeichen(sqlite3_value *v)
{
    // toUcs4 gives one entry per code point, joining a surrogate pair into one.
    return TextVon(v).toUcs4();
}

QString AusZeichen(const QList<uint> &zeichen, qsizetype von, qsizetype anzahl)
{
    // Both bounds are clamped, so a piece past the end comes out shorter or empty: with 5
    // characters, von 3 and anzahl 10 give 2 characters.
    von = std::clamp<qsizetype>(von, 0, zeichen.size());
    anzahl = std::clamp<qsizetype>(anzahl, 0, zeichen.size() - von);
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(zeichen.constData()) + von, anzahl);
}

void JetMid(sqlite3_context *ctx, int n, sqlite3_value **a)
{
    // A NULL argument gives NULL before any check, so Mid(NULL, 0) is NULL and no error.
    if (IstNull(a[0]) || IstNull(a[1]) || (n > 2 && IstNull(a[2])))
        return sqlite3_result_null(ctx);
    const auto start = GanzVon(a[1]);
    if (!start || *start < 1)
        return ArgumentFehler(ctx, "Mid", QStringLiteral("Start %1").arg(TextVon(a[1])));
    std::optional<int64_t> laenge;
    if (n > 2) {
        laenge = GanzVon(a[2]);
        if (!laenge || *laenge < 0)
            return ArgumentFehler(ctx, "Mid", QStringLiteral("Länge %1").arg(TextVon(a[2])));
    }
    const QList<uint> z = Zeichen(a[0]);
    // A start beyond the text gives empty text: Mid('abc', 5) is ''.
    if (*start > z.size())
        return Text(ctx, QString());
    const qsizetype von = static_cast<qsizetype>(*start - 1);
    // Without a length the rest of the text is taken; Mid('Hallo', 2, 3) uses von 1 and 3
    // characters and gives 'all'. The min keeps a huge int64 length within qsizetype before
    // AusZeichen clamps it.
    Text(ctx, AusZeichen(z, von, laenge ? static_cast<qsizetype>(std::min<int64_t>(*laenge, z.size())) : z.size()));
}

void JetLeftRight(sqlite3_context *ctx, sqlite3_value **a, bool links)
{
    if (IstNull(a[0]) || IstNull(a[1]))
        return sqlite3_result_null(ctx);
    const auto laenge = GanzVon(a[1]);
    if (!laenge || *laenge < 0)
        return ArgumentFehler(ctx, links ? "Left" : "Right", QStringLiteral("Länge %1").arg(TextVon(a[1])));
    const QList<uint> z = Zeichen(a[0]);
    const qsizetype k = static_cast<qsizetype>(std::min<int64_t>(*laenge, z.size()));
    // Right('Hallo', 2) takes k = 2 from position 3 and gives 'lo'; a length beyond the text gives
    // the whole text.
    Text(ctx, AusZeichen(z, links ? 0 : z.size() - k, k));
}

void JetLeft(sqlite3_context *ctx, int, sqlite3_value **a)
{
    JetLeftRight(ctx, a, true);
}

void JetRight(sqlite3_context *ctx, int, sqlite3_value **a)
{
    JetLeftRight(ctx, a, false);
}

void JetLen(sqlite3_context *ctx, int, sqlite3_value **a)
{
    if (IstNull(a[0]))
        return sqlite3_result_null(ctx);
    // Counts code points, so an emoji adds one.
    sqlite3_result_int64(ctx, Zeichen(a[0]).size());
}

// InStr([start,] s1, s2[, vergleich]).
void JetInStr(sqlite3_context *ctx, int n, sqlite3_value **a)
{
    // With three or four arguments the first is the start; with two there is none and the search
    // begins at 1.
    const bool mitStart = n >= 3;
    sqlite3_value *startWert = mitStart ? a[0] : nullptr;
    sqlite3_value *s1 = a[mitStart ? 1 : 0];
    sqlite3_value *s2 = a[mitStart ? 2 : 1];
    int64_t start = 1;
    if (startWert) {
        if (IstNull(startWert))
            return sqlite3_result_null(ctx);
        const auto s = GanzVon(startWert);
        if (!s || *s < 1)
            return ArgumentFehler(ctx, "InStr", QStringLiteral("Start %1").arg(TextVon(startWert)));
        start = *s;
    }
    bool grossKlein = false;   // Access's queries compare text without regard to case
    if (n == 4) {
        if (IstNull(a[3]))
            return sqlite3_result_null(ctx);
        const auto art = GanzVon(a[3]);
        // Only -1, 0, 1 and 2 are allowed; 0 compares letter case, the others ignore it.
        if (!art || *art < -1 || *art > 2)
            return ArgumentFehler(ctx, "InStr", QStringLiteral("Vergleich %1").arg(TextVon(a[3])));
        grossKlein = *art == 0;
    }
    // The text arguments are checked for NULL only after start and vergleich were validated, so
    // InStr(0, NULL, 'a') is an error and not NULL.
    if (IstNull(s1) || IstNull(s2))
        return sqlite3_result_null(ctx);
    const auto zeichen = [grossKlein](sqlite3_value *v) {
        // Without regard to case both texts are case-folded before the search, so the found
        // position counts characters of the folded text.
        return grossKlein ? TextVon(v).toUcs4() : TextVon(v).toCaseFolded().toUcs4();
    };
    const QList<uint> text = zeichen(s1);
    const QList<uint> gesucht = zeichen(s2);
    // Empty text or a start past the end gives 0, even when the search text is empty too.
    if (text.isEmpty() || start > text.size())
        return sqlite3_result_int64(ctx, 0);
    if (gesucht.isEmpty())
        return sqlite3_result_int64(ctx, start);
    const auto treffer = std::search(text.begin() + static_cast<qsizetype>(start - 1), text.end(), gesucht.begin(),
                                     gesucht.end());
    // The position counts from the beginning of the whole text, 1-based: InStr('Hallo', 'l') is 3.
    sqlite3_result_int64(ctx, treffer == text.end() ? 0 : (treffer - text.begin()) + 1);
}

void JetUCase(sqlite3_context *ctx, int, sqlite3_value **a)
{
    if (IstNull(a[0]))
        return sqlite3_result_null(ctx);
    // QString::toUpper maps by Unicode without regard to the locale.
    Text(ctx, TextVon(a[0]).toUpper());
}

void JetLCase(sqlite3_context *ctx, int, sqlite3_value **a)
{
    if (IstNull(a[0]))
        return sqlite3_result_null(ctx);
    Text(ctx, TextVon(a[0]).toLower());
}

void JetNz(sqlite3_context *ctx, int n, sqlite3_value **a)
{
    // A value that is not NULL comes back with its own type.
    if (!IstNull(a[0]))
        return sqlite3_result_value(ctx, a[0]);
    // The replacement is returned as it is, NULL included.
    if (n > 1)
        return sqlite3_result_value(ctx, a[1]);
    // A static empty literal: SQLite need not copy it.
    sqlite3_result_text(ctx, "", 0, SQLITE_STATIC);
}

// Access's Val: blanks, tabs and line feeds are skipped everywhere; the
// number ends at the first character that cannot continue it; "&H" and "&O"
// introduce hexadecimal and octal numbers.
double ValVon(const QString &eingabe)
{
    QString s;
    s.reserve(eingabe.size());
    // Removing blanks first lets a number span them: "1 2 3" reads as 123.
    for (QChar c : eingabe)
        if (c != u' ' && c != u'\t' && c != u'\n' && c != u'\r')
            s += c;
    // "&H1F" gives 31, "&O17" and "&17" both give 15 (octal when no H or O follows); reading stops
    // at the first character outside the base, and "&Hxyz" gives 0.
    if (s.startsWith(u'&')) {
        const bool hex = s.size() > 1 && (s.at(1) == u'H' || s.at(1) == u'h');
        const bool okt = s.size() > 1 && (s.at(1) == u'O' || s.at(1) == u'o');
        const int basis = hex ? 16 : 8;
        qsizetype i = hex || okt ? 2 : 1;
        double wert = 0;
        for (; i < s.size(); ++i) {
            const int ziffer = s.at(i).isDigit() ? s.at(i).digitValue()
                                                 : (hex && s.at(i).toLower() >= u'a' && s.at(i).toLower() <= u'f'
                                                        ? s.at(i).toLower().unicode() - u'a' + 10
                                                        : -1);
            if (ziffer < 0 || ziffer >= basis)
                break;
            // The value grows as a double, so a long hexadecimal text cannot wrap around.
            wert = wert * basis + ziffer;
        }
        return wert;
    }
    QString c;
    qsizetype i = 0;
    // Decimal form: an optional sign, ASCII digits, an optional point with more digits. "12 Ringe"
    // becomes "12Ringe" and stops at R, giving 12; "1,5" stops at the comma, giving 1.
    if (i < s.size() && (s.at(i) == u'+' || s.at(i) == u'-'))
        c += s.at(i++);
    bool ziffern = false;
    while (i < s.size() && s.at(i).isDigit() && s.at(i).unicode() < 128) {
        c += s.at(i++);
        ziffern = true;
    }
    if (i < s.size() && s.at(i) == u'.') {
        c += s.at(i++);
        while (i < s.size() && s.at(i).isDigit() && s.at(i).unicode() < 128) {
            c += s.at(i++);
            ziffern = true;
        }
    }
    // Without a single digit ("abc", "-.", "+") the value is 0.
    if (!ziffern)
        return 0;
    if (i < s.size() && QStringLiteral("eEdD").contains(s.at(i))) {
        qsizetype j = i + 1;
        QString exponent = QStringLiteral("e");
        if (j < s.size() && (s.at(j) == u'+' || s.at(j) == u'-'))
            exponent += s.at(j++);
        const qsizetype anfang = j;
        while (j < s.size() && s.at(j).isDigit() && s.at(j).unicode() < 128)
            exponent += s.at(j++);
        if (j > anfang)
            c += exponent;
    }
    // A trailing point is removed before the conversion: "5." reads as "5".
    if (c.endsWith(u'.'))
        c.chop(1);
    bool ok = false;
    const double wert = c.toDouble(&ok);
    // An overflowing text such as "1e999" gives 0 instead of an infinite value.
    return ok && std::isfinite(wert) ? wert : 0.0;
}

void JetVal(sqlite3_context *ctx, int, sqlite3_value **a)
{
    switch (sqlite3_value_type(a[0])) {
    case SQLITE_NULL:
        return sqlite3_result_null(ctx);
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        // Numbers are returned unchanged; text always comes back as a float, even for a whole
        // number.
        return sqlite3_result_value(ctx, a[0]);
    default:
        sqlite3_result_double(ctx, ValVon(TextVon(a[0])));
    }
}

void JetCStr(sqlite3_context *ctx, int, sqlite3_value **a)
{
    if (IstNull(a[0]))
        return sqlite3_result_null(ctx);
    // Numbers come out through TextVon, so floats have a decimal comma.
    Text(ctx, TextVon(a[0]));
}

void JetCInt(sqlite3_context *ctx, int, sqlite3_value **a)
{
    if (IstNull(a[0]))
        return sqlite3_result_null(ctx);
    if (sqlite3_value_type(a[0]) == SQLITE_INTEGER)
        return sqlite3_result_value(ctx, a[0]);
    const auto zahl = ZahlVon(a[0]);
    // A text that is no number, or a value beyond the exact range, fails the statement with e.g.
    // "Typen unverträglich: CInt('abc')".
    if (!zahl || std::fabs(*zahl) > 9.0e15)
        return TypenFehler(ctx, "CInt", a[0]);
    sqlite3_result_int64(ctx, DelphiRound(*zahl));
}

void JetCDbl(sqlite3_context *ctx, int, sqlite3_value **a)
{
    if (IstNull(a[0]))
        return sqlite3_result_null(ctx);
    const auto zahl = ZahlVon(a[0]);
    if (!zahl)
        return TypenFehler(ctx, "CDbl", a[0]);
    // The result is a float even for an integer argument.
    sqlite3_result_double(ctx, *zahl);
}

void JetInt(sqlite3_context *ctx, int, sqlite3_value **a)
{
    if (IstNull(a[0]))
        return sqlite3_result_null(ctx);
    if (sqlite3_value_type(a[0]) == SQLITE_INTEGER)
        return sqlite3_result_value(ctx, a[0]);
    const auto zahl = ZahlVon(a[0]);
    if (!zahl)
        return TypenFehler(ctx, "Int", a[0]);
    // floor before Ganz: -2.5 gives -3 as an integer; values beyond 9.0e15 stay floats.
    Ganz(ctx, std::floor(*zahl));
}

// The member pointer picks year, month or day, so the three functions share the NULL and error
// handling.
void DatumsTeil(sqlite3_context *ctx, sqlite3_value *v, const char *funktion, int (QDate::*teil)() const)
{
    if (IstNull(v))
        return sqlite3_result_null(ctx);
    const auto datum = DatumVon(v);
    if (!datum)
        return TypenFehler(ctx, funktion, v);
    sqlite3_result_int(ctx, ((*datum).*teil)());
}

void JetYear(sqlite3_context *ctx, int, sqlite3_value **a)
{
    DatumsTeil(ctx, a[0], "Year", &QDate::year);
}

void JetMonth(sqlite3_context *ctx, int, sqlite3_value **a)
{
    DatumsTeil(ctx, a[0], "Month", &QDate::month);
}

void JetDay(sqlite3_context *ctx, int, sqlite3_value **a)
{
    DatumsTeil(ctx, a[0], "Day", &QDate::day);
}

void JetNow(sqlite3_context *ctx, int, sqlite3_value **)
{
    // The local time as text through IsoDateTime, so the result changes between calls.
    Text(ctx, IsoDateTime(QDateTime::currentDateTime()));
}

// One entry per name and argument count: a function taking two or three arguments needs two
// entries under the same name.
struct TFunktion {
    const char *name;
    int argumente;
    void (*aufruf)(sqlite3_context *, int, sqlite3_value **);
    // The same arguments give the same result: false for what reads the
    // clock or today's date (Now; Year, Month and Day place a two-digit year
    // of a German date relative to today).
    bool bestimmt = true;
};

// Access's InStr under a name of its own: SQLite's instr (two arguments,
// letter case counts, numbers as SQLite writes them) keeps its meaning on
// every connection, and JetSqlUmschreiben turns Access's calls into this one.
constexpr const char *kJetInStr = "JetInStr";

// A name appears once for each argument count it accepts; JetFunktionsnamen drops the repeats.
constexpr TFunktion kFunktionen[] = {
    {"Mid", 2, JetMid},         {"Mid", 3, JetMid},           {"Left", 2, JetLeft},         {"Right", 2, JetRight},
    {"Len", 1, JetLen},         {kJetInStr, 2, JetInStr},     {kJetInStr, 3, JetInStr},     {kJetInStr, 4, JetInStr},
    {"UCase", 1, JetUCase},     {"LCase", 1, JetLCase},       {"Nz", 1, JetNz},             {"Nz", 2, JetNz},
    {"Val", 1, JetVal},         {"CStr", 1, JetCStr},         {"CInt", 1, JetCInt},         {"CDbl", 1, JetCDbl},
    {"Int", 1, JetInt},         {"Year", 1, JetYear, false},  {"Month", 1, JetMonth, false}, {"Day", 1, JetDay, false},
    {"Now", 0, JetNow, false},
};

// ---------------------------------------------------------------- rewriting

// A date literal's text between the "#" signs as the ISO text the databases
// store; nullopt when it is none.
std::optional<QString> Datumsliteral(const QString &inhalt)
{
    static const QRegularExpression amerikanisch(
        QStringLiteral(R"(^\s*(\d{1,2})/(\d{1,2})/(\d{4}|\d{2})(?:\s+(\d{1,2}):(\d{2})(?::(\d{2}))?\s*([AaPp][Mm])?)?\s*$)"));
    static const QRegularExpression iso(
        QStringLiteral(R"(^\s*(\d{4})-(\d{1,2})-(\d{1,2})(?:[ T](\d{1,2}):(\d{2})(?::(\d{2}))?)?\s*$)"));
    int jahr = 0, monat = 0, tag = 0;
    // The American form m/d/y is tried first: #12/24/2015# means month 12, day 24.
    QRegularExpressionMatch m = amerikanisch.match(inhalt);
    if (m.hasMatch()) {
        monat = m.captured(1).toInt();
        tag = m.captured(2).toInt();
        jahr = m.captured(3).toInt();
        // Access's window for two-digit years.
        if (m.captured(3).size() == 2)
            jahr += jahr < 30 ? 2000 : 1900;
    } else {
        m = iso.match(inhalt);
        if (!m.hasMatch())
            return std::nullopt;
        jahr = m.captured(1).toInt();
        monat = m.captured(2).toInt();
        tag = m.captured(3).toInt();
    }
    const QDate datum(jahr, monat, tag);
    // An impossible date gives nullopt, and the caller then keeps the "#" as written.
    if (!datum.isValid())
        return std::nullopt;
    QTime zeit(0, 0);
    if (m.hasCaptured(4) && !m.captured(4).isEmpty()) {
        int stunde = m.captured(4).toInt();
        // Only the American pattern has a seventh group; an ISO match has no AM/PM.
        const QString ampm = m.lastCapturedIndex() >= 7 ? m.captured(7).toUpper() : QString();
        if (!ampm.isEmpty()) {
            if (stunde < 1 || stunde > 12)
                return std::nullopt;
            // With AM/PM the hour must be 1 to 12: 12 AM becomes 0, 12 PM stays 12, 6 PM becomes
            // 18.
            stunde = stunde % 12 + (ampm == QLatin1String("PM") ? 12 : 0);
        }
        // Seconds default to 0; an impossible time such as 25:00 gives nullopt.
        zeit = QTime(stunde, m.captured(5).toInt(), m.captured(6).isEmpty() ? 0 : m.captured(6).toInt());
        if (!zeit.isValid())
            return std::nullopt;
    }
    // A date alone (or at midnight) is the date as stored: it compares with
    // stored times of that day as Access's date value does.
    if (zeit == QTime(0, 0))
        return IsoDate(datum);
    return IsoDateTime(QDateTime(datum, zeit));
}

bool Namenszeichen(QChar c)
{
    // "$" counts as part of a name, so "Left$" is one word and is not rewritten.
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

// The number of arguments of the call whose "(" stands at `klammer`: the
// commas outside nested brackets, quoted text and quoted names, plus one
// (none for "()").
int Argumentzahl(const QString &sql, qsizetype klammer)
{
    int tiefe = 0;
    int kommas = 0;
    bool etwas = false;
    for (qsizetype i = klammer; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        if (c == u'\'' || c == u'"' || c == u'`' || c == u'[') {
            const QChar schluss = c == u'[' ? QChar(u']') : c;
            qsizetype j = i + 1;
            while (j < sql.size() && sql.at(j) != schluss)
                ++j;
            // j stops on the closing mark or at the end of the text; the loop's ++i then continues
            // after it.
            i = j;   // a doubled quote is two quoted pieces: the count stays right
            etwas = true;
        } else if (c == u'(') {
            // The call's own "(" raises the depth to 1; brackets further in only mark that there
            // is an argument.
            ++tiefe;
            if (tiefe > 1)
                etwas = true;
        } else if (c == u')') {
            // The call's closing bracket ends the count; commas of nested calls are never counted.
            if (--tiefe == 0)
                break;
        } else if (c == u',' && tiefe == 1) {
            ++kommas;
        } else if (!c.isSpace()) {
            etwas = true;
        }
    }
    // Examples: "(a, (b,c))" has one comma at depth 1 and gives 2; "( )" gives 0; "(,)" gives 2.
    return etwas || kommas > 0 ? kommas + 1 : 0;
}

} // namespace

void JetFunktionenAnmelden(sqlite3 *db)
{
    // A null handle is ignored.
    if (!db)
        return;
    // The return codes are not checked. SQLITE_INNOCUOUS lets a function run inside the schema
    // even when it is not trusted; only the entries with bestimmt get SQLITE_DETERMINISTIC.
    for (const TFunktion &f : kFunktionen)
        sqlite3_create_function_v2(db, f.name, f.argumente,
                                   SQLITE_UTF8 | SQLITE_INNOCUOUS | (f.bestimmt ? SQLITE_DETERMINISTIC : 0), nullptr,
                                   f.aufruf, nullptr, nullptr, nullptr);
}

QStringList JetFunktionsnamen()
{
    QStringList namen;
    // Each name once, in the order of its first entry in the table.
    for (const TFunktion &f : kFunktionen)
        if (!namen.contains(QLatin1String(f.name)))
            namen << QLatin1String(f.name);
    return namen;
}

QStringList ProgrammFunktionsnamen()
{
    return JetFunktionsnamen() << QLatin1String(kSortiertextFunktion);
}

QStringList NurInAnweisungenFunktionsnamen()
{
    return {QLatin1String(kSortiertextFunktion)};
}

sqlite3 *SqliteHandle(const QSqlDatabase &db)
{
    if (!db.isOpen() || !db.driver())
        return nullptr;
    const QVariant handle = db.driver()->handle();
    // The QSQLITE driver hands out its handle as a QVariant whose type name is "sqlite3*"; any
    // other driver gives another type and so nullptr.
    if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0)
        return *static_cast<sqlite3 *const *>(handle.constData());
    return nullptr;
}

bool JetFunktionenAnmelden(const QSqlDatabase &db)
{
    sqlite3 *roh = SqliteHandle(db);
    if (!roh)
        return false;
    JetFunktionenAnmelden(roh);
    return true;
}

qsizetype SqlZitatEnde(const QString &sql, qsizetype i)
{
    const qsizetype n = sql.size();
    // "[" closes with "]"; the other marks close with themselves.
    const QChar schluss = sql.at(i) == u'[' ? QChar(u']') : sql.at(i);
    qsizetype j = i + 1;
    while (j < n) {
        if (sql.at(j) == schluss) {
            // A doubled mark stays inside the piece, e.g. 'a''b' ends at its last quote; "]]" is
            // not doubled: the first "]" ends the name.
            if (schluss != u']' && j + 1 < n && sql.at(j + 1) == schluss) {
                j += 2;
                continue;
            }
            return j;
        }
        ++j;
    }
    // An unclosed piece runs to the end of the text.
    return n;
}

QString JetSqlUmschreiben(const QString &sql)
{
    const qsizetype n = sql.size();
    QString out;
    out.reserve(n + 16);
    qsizetype i = 0;
    // Copies a quoted piece (text, a quoted name) up to its closing mark.
    const auto zitiert = [&] {
        const qsizetype ende = SqlZitatEnde(sql, i);
        // The closing mark is copied too; an unclosed piece is copied to the end.
        const qsizetype j = ende < n ? ende + 1 : n;
        out += QStringView(sql).mid(i, j - i);
        i = j;
    };
    while (i < n) {
        const QChar c = sql.at(i);
        if (c == u'\'' || c == u'"' || c == u'`' || c == u'[') {
            zitiert();
        } else if (c == u'-' && i + 1 < n && sql.at(i + 1) == u'-') {
            // A line comment is copied up to its line end; the line end itself is copied later as
            // an ordinary character.
            qsizetype ende = sql.indexOf(u'\n', i);
            ende = ende < 0 ? n : ende;
            out += QStringView(sql).mid(i, ende - i);
            i = ende;
        } else if (c == u'/' && i + 1 < n && sql.at(i + 1) == u'*') {
            qsizetype ende = sql.indexOf(QStringLiteral("*/"), i + 2);
            // An unclosed block comment takes the rest of the statement.
            ende = ende < 0 ? n : ende + 2;
            out += QStringView(sql).mid(i, ende - i);
            i = ende;
        } else if (c == u'#') {
            const qsizetype zu = sql.indexOf(u'#', i + 1);
            const qsizetype zeilenende = sql.indexOf(u'\n', i + 1);
            std::optional<QString> datum;
            // The closing "#" must stand on the same line; otherwise, or when the content is no
            // date, only this "#" is copied and the scan goes on inside the content.
            if (zu > i && (zeilenende < 0 || zu < zeilenende))
                datum = Datumsliteral(sql.mid(i + 1, zu - i - 1));
            if (datum) {
                // The date becomes quoted text: #12/24/2015 18:30# turns into
                // '2015-12-24T18:30:00'.
                out += u'\'' + *datum + u'\'';
                i = zu + 1;
            } else {
                out += c;
                ++i;
            }
        } else if (Namenszeichen(c)) {
            qsizetype j = i;
            // The whole word is read at once, so "MyLeft" or "InStrX" are never taken for calls.
            while (j < n && Namenszeichen(sql.at(j)))
                ++j;
            const QStringView wort = QStringView(sql).mid(i, j - i);
            const bool linksRechts = wort.compare(QLatin1String("left"), Qt::CaseInsensitive) == 0
                                     || wort.compare(QLatin1String("right"), Qt::CaseInsensitive) == 0;
            const bool inStr = wort.compare(QLatin1String("instr"), Qt::CaseInsensitive) == 0;
            qsizetype klammer = -1;
            if (linksRechts || inStr) {
                // A call: "(" follows; a column "t.Left" or a parameter ":left" is none.
                qsizetype k = j;
                while (k < n && sql.at(k).isSpace())
                    ++k;
                // The look back uses the text already written, skipping spaces, so "t . Left(" is
                // seen as a column too.
                qsizetype v = out.size() - 1;
                while (v >= 0 && out.at(v).isSpace())
                    --v;
                const QChar davor = v >= 0 ? out.at(v) : QChar();
                // Only a "(" after optional white space makes the word a call.
                if (k < n && sql.at(k) == u'(' && davor != u'.' && davor != u':' && davor != u'@')
                    klammer = k;
            }
            if (klammer >= 0 && linksRechts) {
                // The spelling is kept inside the brackets: left( becomes [left](.
                out += u'[';
                out += wort;
                out += u']';
            }
            else if (klammer >= 0 && inStr
                     && (wort != QLatin1String("instr") || Argumentzahl(sql, klammer) >= 3))
                out += QLatin1String(kJetInStr);
            else
                out += wort;
            // Only the word is consumed; the bracket and the arguments follow in later passes, so
            // calls nested inside them are rewritten as well.
            i = j;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

QString SqliteSprachHinweis()
{
    // Trim and IIf are named among Access's functions here although SQLite's own trim and iif
    // serve them.
    return QStringLiteral("Die Datenbank verwendet die SQL-Sprache von SQLite. Aus der SQL-Sprache von Access kennt sie "
                          "die Funktionen Mid, Left, Right, Len, InStr, UCase, LCase, Trim, IIf, Nz, Val, CStr, CInt, "
                          "CDbl, Int, Year, Month, Day und Now sowie Datumsangaben wie #12/24/2015#.");
}

} // namespace orvo::db
