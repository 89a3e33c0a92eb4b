/*
 * Reads and writes a league match file as INI text with a [Header] section and one section per
 * team, [Heim] and [Gast], and a guest team as a plain text file. On loading, each section is read
 * once into a map with upper-cased keys, so key lookups ignore letter case. A shot line that
 * starts with OK but holds an unreadable number fails the whole load with a message. On saving,
 * the header and both teams are collected in one batch and committed together, and before a team
 * is written, its comment and shot keys that this save will not write are deleted.
 */
#include "league/wettkampfdatei.h"

#include "platform/dateischreiber.h"
#include "platform/delphi.h"
#include "platform/german.h"
#include "platform/inifile.h"
#include "platform/legacytext.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <cmath>

namespace orvo::liga {

namespace {

// Section names used by both LoadCompetition and SaveCompetition.
const QString kHeader = QStringLiteral("Header");
const QString kHeim = QStringLiteral("Heim");
const QString kGast = QStringLiteral("Gast");

// A value on one line of the file.
QString Zeile(const QString &wert)
{
    // Each CR and each LF becomes one blank, so "A\r\nB" is stored as "A  B" and the value stays
    // on its key's line.
    QString s = wert;
    s.replace(QLatin1Char('\r'), QLatin1Char(' '));
    s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return s;
}

QString JaNein(bool b)
{
    // JaGelesen accepts "Ja" in any letter case, so "Nein", an empty text or a missing key all
    // read back as false.
    return b ? QStringLiteral("Ja") : QStringLiteral("Nein");
}

QString SchussSchluessel(int platz, int n)
{
    // The place comes first, then the number: place 3, shot 12 gives "Schuss3_12"; series keys
    // follow the same pattern, as in "Serie3_4".
    return QStringLiteral("Schuss%1_%2").arg(platz).arg(n);
}

QString SerienSchluessel(int platz, int k)
{
    return QStringLiteral("Serie%1_%2").arg(platz).arg(k);
}

// Fixed decimals after rounding to a number of significant digits (and to
// the decimals), halves away from zero: 1234.567 with 5 and 2 gives 1234,60.
QString Signifikant(double wert, int stellen, int dezimalen)
{
    // Zero must be handled here because log10(0) is minus infinity. A non-finite value is written
    // as zero too.
    if (wert == 0 || !std::isfinite(wert))
        return GermanNumber(0, dezimalen);
    const int groesse = int(std::floor(std::log10(std::fabs(wert)))) + 1;
    const int nachkomma = std::min(dezimalen, stellen - groesse);
    QString text;
    if (nachkomma >= 0) {
        // With enough room for the digits, the value is formatted with the allowed decimals:
        // 359.96 with 3 and 1 gives groesse 3 and nachkomma 0, so "360", later padded to "360,0".
        text = FormatFixedC(wert, 0, nachkomma);
    } else {
        // Too many integer digits: the value is rounded to a power of ten. For example, 123456.7
        // with 5 and 2 gives nachkomma -1 and teil 10, so DelphiRound(12345.67) * 10 = 123460,
        // padded to "123460,00".
        const double teil = std::pow(10.0, -nachkomma);
        text = QString::number(DelphiRound(wert / teil) * int64_t(teil));
    }
    // The missing decimals are zeros; the separator is a comma.
    qsizetype punkt = text.indexOf(QLatin1Char('.'));
    if (punkt < 0) {
        punkt = text.size();
        if (dezimalen > 0)
            text += QLatin1Char('.');
    }
    text += QString(dezimalen - (text.size() - punkt - 1), QLatin1Char('0'));
    text.replace(QLatin1Char('.'), QLatin1Char(','));
    // The sign is dropped when every other character is a zero or the comma: -0.001 with 5 and 2
    // formats as "-0.00" and ends as "0,00".
    if (text.startsWith(QLatin1Char('-')) && text.count(QLatin1Char('0')) == text.size() - 2)
        text.remove(0, 1);   // no "-0,00"
    return text;
}

// The keys of a section, upper-cased, with their values.
QHash<QString, QString> Abschnitt(const TIniFile &ini, const QString &sektion)
{
    QHash<QString, QString> werte;
    // The map is built once per section, and if a key appears twice, the first occurrence wins.
    for (const QString &zeile : ini.ReadSectionValues(sektion)) {
        const qsizetype gleich = zeile.indexOf(QLatin1Char('='));
        const QString schluessel = zeile.left(gleich).toUpper();
        if (!werte.contains(schluessel))
            werte.insert(schluessel, zeile.mid(gleich + 1));
    }
    return werte;
}

QString Wert(const QHash<QString, QString> &a, const QString &schluessel, const QString &vorgabe = {})
{
    // The lookup key is upper-cased like the stored keys, so "waffe" finds a "Waffe" written by
    // SaveCompetition.
    return a.value(schluessel.toUpper(), vorgabe);
}

int Ganzzahl(const QHash<QString, QString> &a, const QString &schluessel, int vorgabe)
{
    // The text is trimmed before parsing: " 6 " gives 6, while a missing key or "sechs" gives the
    // default.
    const auto z = ParseInteger(Wert(a, schluessel).trimmed());
    return z ? *z : vorgabe;
}

bool JaGelesen(const QString &text)
{
    return text.toUpper() == QLatin1String("JA");
}

// Reads one team section; the message of a shot value that is no number.
QString ReadTeamSection(const TIniFile &ini, const QString &sektion, TyMannschaft &m)
{
    // The reset makes every key missing from the file read as empty, false or zero. If an error
    // return happens, LoadCompetition drops the whole match, so the partly filled team is never
    // used.
    m = TyMannschaft{};
    const auto a = Abschnitt(ini, sektion);
    m.Name = Wert(a, QStringLiteral("Name"));
    m.Mann_ident = Wert(a, QStringLiteral("Mann_ident"));
    m.Vnr = Wert(a, QStringLiteral("Vnr"));
    for (int i = 1; i <= kMaxTeilnehmer; ++i) {
        TYTeilnehmer &t = m.Platz(i);
        const QString nr = QString::number(i);
        t.Name = Wert(a, QStringLiteral("Name") + nr);
        t.Bemerk = Wert(a, QStringLiteral("Bemerk") + nr);
        t.Passnr = Wert(a, QStringLiteral("Passnr") + nr);
        t.Stammschuetze = JaGelesen(Wert(a, QStringLiteral("Stammschuetze") + nr));
        t.NurEinzel = JaGelesen(Wert(a, QStringLiteral("NurEinzel") + nr));
        for (int k = 1; k <= kMaxSerien; ++k)
            t.Serie[size_t(k - 1)] = DateiZahl(Wert(a, SerienSchluessel(i, k))).value_or(0);
        for (int n = 1; n <= kGespeicherteSchuesse; ++n) {
            const QString schluessel = SchussSchluessel(i, n);
            const QString text = Wert(a, schluessel);
            // A missing shot key reads as an empty text, which gives an empty shot, not an error.
            const auto schuss = SchussLesen(text);
            if (!schuss)
                return QStringLiteral("Ungültiger Schusswert in Abschnitt [%1], Schlüssel \"%2\": \"%3\"")
                    .arg(sektion, schluessel, text);
            t.Schuesse[n] = *schuss;
        }
    }
    return {};
}

void WriteTeamSection(TIniFile &ini, const QString &sektion, const TyMannschaft &m, const TWettkampf &w)
{
    // Keys this save does not write must not come back with old values.
    for (const QString &schluessel : ini.ReadSection(sektion)) {
        const QString s = schluessel.toUpper();
        if (s.startsWith(QLatin1String("BEMERK"))) {
            const auto i = ParseInteger(s.mid(6));
            if (i && *i >= 1 && *i <= kMaxTeilnehmer && s.mid(6) == QString::number(*i)
                && m.Platz(*i).Bemerk.trimmed().isEmpty())
                ini.DeleteKey(sektion, schluessel);
        } else if (s.startsWith(QLatin1String("SCHUSS"))) {
            const qsizetype strich = s.indexOf(QLatin1Char('_'));
            const auto i = ParseInteger(s.mid(6, strich < 0 ? -1 : strich - 6));
            if (strich < 0 || !i || *i < 1 || *i > kMaxTeilnehmer || s.mid(6, strich - 6) != QString::number(*i))
                continue;
            const auto n = ParseInteger(s.mid(strich + 1));
            // Shot keys kept here are the ones the loop below writes again, so each recognised
            // shot replaces its old value and every other shot key in range disappears.
            if (!n || *n < 1 || *n > kGespeicherteSchuesse || !(m.Platz(*i).Schuesse[*n].Flags & kSchussErkannt))
                ini.DeleteKey(sektion, schluessel);
        }
    }
    TIniFile::TWerte werte;
    // Room is reserved for the largest section, so appending never reallocates.
    werte.reserve(3 + kMaxTeilnehmer * (11 + kGespeicherteSchuesse));
    auto schreiben = [&werte](const QString &schluessel, const QString &wert) { werte.append({schluessel, wert}); };
    schreiben(QStringLiteral("Name"), Zeile(m.Name));
    schreiben(QStringLiteral("Mann_ident"), Zeile(m.Mann_ident));
    schreiben(QStringLiteral("Vnr"), Zeile(m.Vnr));
    for (int i = 1; i <= kMaxTeilnehmer; ++i) {
        const TYTeilnehmer &t = m.Platz(i);
        const QString nr = QString::number(i);
        schreiben(QStringLiteral("Name") + nr, Zeile(t.Name));
        if (!t.Bemerk.trimmed().isEmpty())
            schreiben(QStringLiteral("Bemerk") + nr, Zeile(t.Bemerk));
        schreiben(QStringLiteral("Passnr") + nr, Zeile(t.Passnr));
        schreiben(QStringLiteral("Stammschuetze") + nr, JaNein(t.Stammschuetze));
        // The flag comes from the place and the team size, not from t.NurEinzel: with a team size
        // of 4, places 5 .. 10 are written as "Ja".
        schreiben(QStringLiteral("NurEinzel") + nr, JaNein(i > w.Mannschaftstaerke));
        for (int k = 1; k <= kMaxSerien; ++k)
            schreiben(SerienSchluessel(i, k), FloatToStr(t.Serie[size_t(k - 1)]));
        for (int n = 1; n <= kGespeicherteSchuesse; ++n)
            if (t.Schuesse[n].Flags & kSchussErkannt)
                schreiben(SchussSchluessel(i, n), SchussText(t.Schuesse[n], w.Anzeigeformat));
    }
    ini.WriteStrings(sektion, werte);
}

} // namespace

QString SplitField(QString &text)
{
    // Takes the text up to the first ';' and removes it together with the ';'. "OK;9,5;12,3;45,0"
    // gives "OK" and leaves "9,5;12,3;45,0". Without a ';', the rest is returned and the text
    // empties, so further calls give "".
    const qsizetype semikolon = text.indexOf(QLatin1Char(';'));
    if (semikolon < 0) {
        QString feld = text;
        text.clear();
        return feld;
    }
    QString feld = text.left(semikolon);
    text.remove(0, semikolon + 1);
    return feld;
}

std::optional<double> DateiZahl(const QString &text)
{
    const QString t = text.trimmed();
    // A comma selects the German parser; otherwise C rules apply, so "9,5" and "9.5" both give
    // 9.5, and an empty text gives nullopt.
    if (t.contains(QLatin1Char(',')))
        return ParseGermanNumber(t);
    bool ok = false;
    const double wert = t.toDouble(&ok);   // C rules: a decimal point
    if (!ok || !std::isfinite(wert))
        return std::nullopt;
    return wert;
}

QString SchussText(const TSchuss &schuss, const QString &anzeigeformat)
{
    const double ring = schuss.Ring;
    // A ring with tenths keeps them, whatever the match shows.
    const bool zehntel = anzeigeformat == kZehntelFormat || DelphiRound(ring * 10) % 10 != 0;
    const QString ringText = AnzeigeWert(ring, zehntel ? kZehntelFormat : kGanzFormat);
    QString winkel = Signifikant(schuss.Winkel, 3, 1);
    // Rounding to three significant digits can reach 360, as with 359.96 giving "360,0", so the
    // angle wraps to "0,0".
    if (DateiZahl(winkel).value_or(0) >= 360)
        winkel = GermanNumber(0, 1);
    return QStringLiteral("OK;") + ringText + QLatin1Char(';') + Signifikant(schuss.Teiler, 5, 2) + QLatin1Char(';')
           + winkel;
}

std::optional<TSchuss> SchussLesen(const QString &text)
{
    QString rest = text;
    // Anything whose first field is not "OK" gives an empty shot, not an error. Only the three
    // numbers after "OK" can fail; for example, "OK;9,5" fails because the divisor field is empty.
    if (SplitField(rest) != QLatin1String("OK"))
        return TSchuss{};
    const auto ring = DateiZahl(SplitField(rest));
    const auto teiler = DateiZahl(SplitField(rest));
    const auto winkel = DateiZahl(SplitField(rest));
    if (!ring || !teiler || !winkel)
        return std::nullopt;
    TSchuss s;
    s.Flags = kSchussErkannt;
    // The values are narrowed to float as TSchuss holds them, so a reread value may differ from
    // the text in its last digits.
    s.Ring = float(*ring);
    s.Teiler = float(*teiler);
    s.Winkel = float(*winkel);
    return s;
}

TWettkampfGelesen LoadCompetition(const QString &pfad, const QString &anzeigeformat)
{
    TWettkampfGelesen r;
    const QFileInfo info(pfad);
    // These checks run before the INI object is opened, so a missing file and an unreadable one
    // give different messages.
    if (!info.exists()) {
        r.Fehler = QStringLiteral("Die Datei \"%1\" ist nicht vorhanden.").arg(pfad);
        return r;
    }
    if (!info.isFile() || !info.isReadable()) {
        r.Fehler = QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden.").arg(pfad);
        return r;
    }
    TIniFile ini(pfad);
    ini.BeginBatch();
    TWettkampf w;
    w.Anzeigeformat = anzeigeformat;
    const auto h = Abschnitt(ini, kHeader);
    w.Kopf[KopfKlasse] = Wert(h, QStringLiteral("Klasse"));
    w.Kopf[KopfGruppe] = Wert(h, QStringLiteral("Gruppe"));
    w.Kopf[KopfWaffe] = Wert(h, QStringLiteral("waffe"));
    w.Sortieren = Ganzzahl(h, QStringLiteral("Sortieren"), 0) != 0;
    w.Kopf[KopfLiga] = Wert(h, QStringLiteral("Liga"));
    w.Kopf[KopfDatum] = Wert(h, QStringLiteral("Datum"));
    w.Kopf[KopfDurchgang] = Wert(h, QStringLiteral("Durchgang"));
    // The fallbacks 4, 0, 40 and 10 match the member defaults of TWettkampf.
    w.Mannschaftstaerke = Ganzzahl(h, QStringLiteral("Mannschaftstaerke"), 4);
    w.OMannschafts = Ganzzahl(h, QStringLiteral("OMannschafts"), 0);
    w.Einstellkommando = Wert(h, QStringLiteral("Kalvo"));
    w.Schussanzahl = Ganzzahl(h, QStringLiteral("Schussanzahl"), 40);
    w.Schussanzahl_Serie = Ganzzahl(h, QStringLiteral("Schussanzahl_Serie"), 10);
    w.Kopf[KopfErfassung] = Wert(h, QStringLiteral("Ringlesegeraet"), QStringLiteral("Ringlesegerät"));
    // At most 10 places, as the home-team editor allows.
    w.Mannschaftstaerke = std::clamp(w.Mannschaftstaerke, 0, kMaxTeilnehmer);
    w.OMannschafts = std::clamp(w.OMannschafts, 0, kMaxTeilnehmer - w.Mannschaftstaerke);
    // [Heim] is read before [Gast], and an error in [Heim] stops the load before [Gast] is read.
    for (const auto &[sektion, team] : {std::pair{kHeim, &w.Heim}, std::pair{kGast, &w.Gast}}) {
        const QString fehler = ReadTeamSection(ini, sektion, *team);
        if (!fehler.isEmpty()) {
            r.Fehler = QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden.\n%2").arg(pfad, fehler);
            return r;
        }
    }
    // The guest club number read from the file also fills the header panel.
    w.Kopf[KopfGastVnr] = w.Gast.Vnr;
    r.Wettkampf = std::move(w);
    return r;
}

QString SaveCompetition(const QString &pfad, const TWettkampf &w, bool ersetzen)
{
    TIniFile ini(pfad);
    ini.BeginBatch(ersetzen);
    // Written in one call so the header keys keep this order in the batch.
    const TIniFile::TWerte kopf = {
        {QStringLiteral("Klasse"), Zeile(w.Kopf[KopfKlasse])},
        {QStringLiteral("Gruppe"), Zeile(w.Kopf[KopfGruppe])},
        {QStringLiteral("Waffe"), Zeile(w.Kopf[KopfWaffe])},
        {QStringLiteral("Sortieren"), w.Sortieren ? QStringLiteral("1") : QStringLiteral("0")},
        {QStringLiteral("Liga"), Zeile(w.Kopf[KopfLiga])},
        {QStringLiteral("Datum"), Zeile(w.Kopf[KopfDatum])},
        {QStringLiteral("Durchgang"), Zeile(w.Kopf[KopfDurchgang])},
        {QStringLiteral("Mannschaftstaerke"), QString::number(w.Mannschaftstaerke)},
        {QStringLiteral("OMannschafts"), QString::number(w.OMannschafts)},
        {QStringLiteral("Kalvo"), Zeile(w.Einstellkommando)},
        {QStringLiteral("Schussanzahl"), QString::number(w.Schussanzahl)},
        {QStringLiteral("Schussanzahl_Serie"), QString::number(w.Schussanzahl_Serie)},
        {QStringLiteral("Ringlesegeraet"), Zeile(w.Kopf[KopfErfassung])},
    };
    ini.WriteStrings(kHeader, kopf);
    WriteTeamSection(ini, kHeim, w.Heim, w);
    WriteTeamSection(ini, kGast, w.Gast, w);
    // Nothing reaches the file unless CommitBatch succeeds, and then the message carries the text
    // of the INI object's last error.
    if (!ini.CommitBatch())
        return QStringLiteral("Der Wettkampf konnte nicht gespeichert werden.\n") + ini.LetzterFehler().Text();
    return {};
}

QString SaveGuestTeam(const QString &pfad, const TGastZeilen &zeilen)
{
    QByteArray text;
    // Each row gives five lines in a fixed order, ended by CR LF and encoded as Windows-1252: two
    // rows give ten lines. LoadGuestTeam reads them back in the same order.
    for (const TGastZeile &z : zeilen)
        for (const QString &wert : {z.Passnr, z.Name, z.Stammschuetze, z.KeinManns, z.Bemerkung})
            text += ToWindows1252(Zeile(wert)) + "\r\n";
    if (const TSchreibErgebnis e = DateiSchreiben(pfad, text); !e)
        return QStringLiteral("Die Gastmannschaft konnte nicht gespeichert werden.\n") + e.Text();
    return {};
}

TGastGelesen LoadGuestTeam(const QString &pfad)
{
    TGastGelesen r;
    QFile datei(pfad);
    if (!datei.open(QIODevice::ReadOnly)) {
        r.Fehler = QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden.").arg(pfad);
        return r;
    }
    // Splitting on LF and then dropping a trailing CR reads both CR LF and LF files.
    QList<QByteArray> zeilen = datei.readAll().split('\n');
    auto naechste = [&zeilen, i = qsizetype(0)]() mutable {
        if (i >= zeilen.size())
            return QString();
        QByteArray z = zeilen.at(i++);
        if (z.endsWith('\r'))
            z.chop(1);
        return FromWindows1252(z);
    };
    // Five lines go into each row of r.Zeilen in the order SaveGuestTeam writes them; any lines
    // past the last row are ignored.
    for (TGastZeile &z : r.Zeilen) {
        z.Passnr = naechste();
        z.Name = naechste();
        z.Stammschuetze = naechste();
        z.KeinManns = naechste();
        z.Bemerkung = naechste();
    }
    return r;
}

} // namespace orvo::liga
