/*
 * Loads and saves the league settings in the INI file and converts the values they hold. Colours
 * move between the stored integer and QColor, the ring-reading machine between its stored name and
 * its index, and the port between its stored text and the driver's form. LoadLeagueSettings reads
 * each key and falls back to the matching field of a default tSetupdaten. SaveLeagueSettings
 * writes every section but [History] through IniGemeinsamSchreiben, and SaveRecentFiles writes
 * [History] alone the same way, so the two can be saved at different times.
 */
#include "league/setupdaten.h"

#include "league/inischreiben.h"
#include "platform/inifile.h"
#include "platform/paths.h"
#include "shared/serial/portnames.h"


namespace orvo::liga {

namespace {

// Section names of the settings file, used by both LoadLeagueSettings and SchreibeEinstellungen so
// the two name the same keys.
const QString kSchussbild = QStringLiteral("Schussbild");
const QString kDiagramm = QStringLiteral("Diagramm");
const QString kRangliste = QStringLiteral("Rangliste");
const QString kPfade = QStringLiteral("Pfade");
const QString kEmail = QStringLiteral("Email");
const QString kHardware = QStringLiteral("Hardware");
const QString kVerein = QStringLiteral("Verein");
const QString kHistory = QStringLiteral("History");

// Declared here because SaveLeagueSettings, defined above it, passes it to IniGemeinsamSchreiben.
bool SchreibeEinstellungen(TIniFile &ini, const tSetupdaten &s);

} // namespace

QColor FarbeAlsQColor(TFarbe farbe)
{
    // A negative value keeps only its low byte as the scheme index: kFarbeFenstertext has 8 there
    // and so draws black, while any index other than 7, 8 or 18 draws white.
    if (farbe < 0) {
        // The scheme colours that settings files name: texts black, the rest white.
        const int index = farbe & 0xFF;
        return (index == 7 || index == 8 || index == 18) ? QColor(0, 0, 0) : QColor(255, 255, 255);
    }
    // Bytes are taken lowest first as red, green and blue: 255 gives pure red and 32768 gives (0,
    // 128, 0).
    return QColor(farbe & 0xFF, (farbe >> 8) & 0xFF, (farbe >> 16) & 0xFF);
}

TFarbe FarbeAusQColor(const QColor &farbe)
{
    // The inverse of the positive case, with alpha dropped: QColor(0, 128, 0) gives 32768. The
    // result is never negative, and white gives 16777215, which is kFarbeWeiss.
    return farbe.red() + 256 * farbe.green() + 65536 * farbe.blue();
}

const QStringList &LigaGeraeteNamen()
{
    // The position in this list is the index kept in Geraetetyp, and the text is what the file
    // holds, so reordering changes which machine old files select.
    static const QStringList namen = {QStringLiteral("KR20/KR30"), QStringLiteral("KR30U"),
                                      QStringLiteral("KR20Alt"),   QStringLiteral("TQ"),
                                      QStringLiteral("RIKA"),      QStringLiteral("KR 40")};
    return namen;
}

int LigaGeraeteIndex(const QString &name)
{
    const qsizetype i = LigaGeraeteNamen().indexOf(name);
    // The match is exact and case-sensitive, so an empty or misspelt name selects index 1, the
    // same as the default.
    return i < 0 ? 1 : int(i);
}

QString LigaGeraeteName(int index)
{
    if (index < 0 || index >= LigaGeraeteNamen().size())
        return LigaGeraeteNamen().at(1);
    return LigaGeraeteNamen().at(index);
}

QString PortEinstellungLesen(const QString &stored)
{
    const QString port = PortEinstellungNormal(stored);
    // "2" is also tSetupdaten's default Comport, so a missing key and an unusable value give the
    // same port.
    return port.isEmpty() ? QStringLiteral("2") : port;
}

QStringList tSetupdaten::HistorieEintraege() const
{
    QStringList out;
    for (const QString &p : Historie)
        if (!p.isEmpty())
            out << p;
    return out;
}

bool tSetupdaten::HistorieEintragen(const QString &pfad)
{
    // Entries are compared as exact text, so a path differing only in letter case is added as a
    // new entry.
    for (const QString &p : Historie)
        if (p == pfad)
            return false;
    // Copying runs from the end so each slot is read before it is overwritten. With [a, b, c, d,
    // e], adding f gives [f, a, b, c, d], and e is dropped.
    for (int i = kHistorieLaenge - 1; i > 0; --i)
        Historie[size_t(i)] = Historie[size_t(i - 1)];
    Historie[0] = pfad;
    return true;
}

QString LeagueSettingsFileName(const QString &folder)
{
    return JoinPath(folder, QStringLiteral("setupRW.ini"));
}

tSetupdaten LoadLeagueSettings(const QString &fileName)
{
    const TIniFile ini(fileName);
    tSetupdaten s;
    // The untouched default object supplies every fallback, so the defaults are defined only once,
    // by the class's member initialisers.
    const tSetupdaten d;
    s.FarbeSpiegel = ini.ReadInteger(kSchussbild, QStringLiteral("Farbe_Spiegel"), d.FarbeSpiegel);
    s.FarbeSchuss = ini.ReadInteger(kSchussbild, QStringLiteral("Farbe_Schuss"), d.FarbeSchuss);
    s.Strichbreite = ini.ReadInteger(kSchussbild, QStringLiteral("Strichbreite"), d.Strichbreite);
    s.DruckDatum = ini.ReadBool(kSchussbild, QStringLiteral("Datum"), d.DruckDatum);
    s.FarbeBalken = ini.ReadInteger(kDiagramm, QStringLiteral("Balken"), d.FarbeBalken);
    s.FarbeBalken10 = ini.ReadInteger(kDiagramm, QStringLiteral("Balken10"), d.FarbeBalken10);
    s.Schusswerte = ini.ReadBool(kDiagramm, QStringLiteral("Schusswerte"), d.Schusswerte);
    s.FarbeHintergrund = ini.ReadInteger(kRangliste, QStringLiteral("Farbe_Hintergrund"), d.FarbeHintergrund);
    s.FarbeSchrift = ini.ReadInteger(kRangliste, QStringLiteral("Farbe_Schrift"), d.FarbeSchrift);
    s.Zeilenhervorhebung = ini.ReadBool(kRangliste, QStringLiteral("Zeilenhervorhebung"), d.Zeilenhervorhebung);
    s.DatenPfad = ini.ReadString(kPfade, QStringLiteral("Daten"), d.DatenPfad);
    s.EmailEmpfaenger = ini.ReadString(kEmail, QStringLiteral("Empfaenger"), d.EmailEmpfaenger);
    s.EmailKopie = ini.ReadString(kEmail, QStringLiteral("Kopie"), d.EmailKopie);
    s.EmailSender = ini.ReadString(kEmail, QStringLiteral("Sender"), d.EmailSender);
    s.EmailServer = ini.ReadString(kEmail, QStringLiteral("SMTP"), d.EmailServer);
    s.EmailBenutzer = ini.ReadString(kEmail, QStringLiteral("USERID"), d.EmailBenutzer);
    // A missing key falls back to the default index's name, so it takes the same way as a stored
    // name: "KR 40" gives 5 and an unknown name gives 1.
    s.Geraetetyp = LigaGeraeteIndex(ini.ReadString(kHardware, QStringLiteral("Ringlesegeraete"),
                                                   LigaGeraeteName(d.Geraetetyp)));
    // Any stored text other than exactly "J", including "j", is read as "N".
    s.LangsameUebertragung =
        ini.ReadString(kHardware, QStringLiteral("Comport9600"), d.LangsameUebertragung) == QLatin1String("J")
            ? QStringLiteral("J")
            : QStringLiteral("N");
    s.Comport = PortEinstellungLesen(ini.ReadString(kHardware, QStringLiteral("Comport"), d.Comport));
    s.Vereinsname = ini.ReadString(kVerein, QStringLiteral("Name"), d.Vereinsname);
    s.Vereinsnummer = ini.ReadString(kVerein, QStringLiteral("Vereinsnr"), d.Vereinsnummer);
    for (int i = 0; i < kHistorieLaenge; ++i)
        s.Historie[size_t(i)] = ini.ReadString(kHistory, QString::number(i + 1), QString());
    return s;
}

TSchreibErgebnis SaveLeagueSettings(const QString &fileName, const tSetupdaten &s)
{
    return IniGemeinsamSchreiben(fileName, [&](TIniFile &ini) { return SchreibeEinstellungen(ini, s); });
}

namespace {

bool SchreibeEinstellungen(TIniFile &ini, const tSetupdaten &s)
{
    // With &=, every key is still written after a failed one; the result is false if any write
    // failed.
    bool ok = true;
    ok &= ini.WriteInteger(kSchussbild, QStringLiteral("Farbe_Spiegel"), s.FarbeSpiegel);
    ok &= ini.WriteInteger(kSchussbild, QStringLiteral("Farbe_Schuss"), s.FarbeSchuss);
    ok &= ini.WriteInteger(kSchussbild, QStringLiteral("Strichbreite"), s.Strichbreite);
    ok &= ini.WriteBool(kSchussbild, QStringLiteral("Datum"), s.DruckDatum);
    ok &= ini.WriteInteger(kDiagramm, QStringLiteral("Balken"), s.FarbeBalken);
    ok &= ini.WriteInteger(kDiagramm, QStringLiteral("Balken10"), s.FarbeBalken10);
    ok &= ini.WriteBool(kDiagramm, QStringLiteral("Schusswerte"), s.Schusswerte);
    // The ranking colours are not the league program's: every save writes
    // white on the window-text colour and keeps the highlighting.
    ok &= ini.WriteInteger(kRangliste, QStringLiteral("Farbe_Hintergrund"), kFarbeWeiss);
    ok &= ini.WriteInteger(kRangliste, QStringLiteral("Farbe_Schrift"), kFarbeFenstertext);
    ok &= ini.WriteBool(kRangliste, QStringLiteral("Zeilenhervorhebung"), s.Zeilenhervorhebung);
    ok &= ini.WriteString(kPfade, QStringLiteral("Daten"), IniZeile(s.DatenPfad));
    ok &= ini.WriteString(kEmail, QStringLiteral("Empfaenger"), IniZeile(s.EmailEmpfaenger));
    ok &= ini.WriteString(kEmail, QStringLiteral("Kopie"), IniZeile(s.EmailKopie));
    ok &= ini.WriteString(kEmail, QStringLiteral("Sender"), IniZeile(s.EmailSender));
    ok &= ini.WriteString(kEmail, QStringLiteral("SMTP"), IniZeile(s.EmailServer));
    ok &= ini.WriteString(kEmail, QStringLiteral("UserId"), IniZeile(s.EmailBenutzer));
    // The machine is stored by name, not by index, so files stay readable if the list gains
    // entries at the end.
    ok &= ini.WriteString(kHardware, QStringLiteral("Ringlesegeraete"), LigaGeraeteName(s.Geraetetyp));
    ok &= ini.WriteString(kHardware, QStringLiteral("Comport9600"),
                          s.LangsameUebertragung == QLatin1String("J") ? QStringLiteral("J") : QStringLiteral("N"));
    // The port goes through the same normalising as on loading, so an unusable value is saved as
    // "2".
    ok &= ini.WriteString(kHardware, QStringLiteral("Comport"), PortEinstellungLesen(s.Comport));
    ok &= ini.WriteString(kVerein, QStringLiteral("Name"), IniZeile(s.Vereinsname));
    ok &= ini.WriteString(kVerein, QStringLiteral("Vereinsnr"), IniZeile(s.Vereinsnummer));
    return ok;
}

} // namespace

TSchreibErgebnis SaveRecentFiles(const QString &fileName, const tSetupdaten &s)
{
    return IniGemeinsamSchreiben(fileName, [&](TIniFile &ini) {
        bool ok = true;
        for (int i = 0; i < kHistorieLaenge; ++i)
            ok = ok && ini.WriteString(kHistory, QString::number(i + 1), IniZeile(s.Historie[size_t(i)]));
        return ok;
    });
}

} // namespace orvo::liga
