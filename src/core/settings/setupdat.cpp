/*
 * Loads and saves the program's settings in two stores. setup.ini holds printers, paths, bank data
 * and the display and hardware options; the Veranstaltung table of the open competition database
 * holds the options of the event. Each save writes setup.ini in one batch, so it stores all its
 * keys or none; the database path and the member source are written separately. LoadSettings reads
 * the ini, opens the database it names (or a fallback), and only then reads the event options.
 * SaveSettings stores the ini first and touches the database only when that succeeded.
 */
#include "core/settings/setupdat.h"

#include "platform/delphi.h"
#include "platform/german.h"
#include "platform/inifile.h"
#include "platform/paths.h"
#include "platform/sql.h"
#include "shared/serial/portnames.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace orvo {


namespace {

// The same section names serve reading and writing, so a key written by IniSchreiben reads back
// through LoadIniSettings.
const QString kDruck = QStringLiteral("DRUCKOPT");
const QString kFiles = QStringLiteral("FILENAMES");
const QString kBank = QStringLiteral("BANKVERBINDUNG");

// Default colours of the desktop scheme by their index, for the negative
// colour values of old settings files.
QColor systemColor(int index)
{
    // Only the listed indices have a colour of their own; any other index, such as 10 or 25, gets
    // the button-face grey of the default branch.
    switch (index) {
    case 0: return QColor(200, 200, 200);   // scroll bar
    case 1: return QColor(58, 110, 165);    // background
    case 2: return QColor(10, 36, 106);     // active caption
    case 3: return QColor(128, 128, 128);   // inactive caption
    case 4: return QColor(212, 208, 200);   // menu
    case 5: return QColor(255, 255, 255);   // window
    case 6: return QColor(0, 0, 0);         // window frame
    case 7: return QColor(0, 0, 0);         // menu text
    case 8: return QColor(0, 0, 0);         // window text
    case 9: return QColor(255, 255, 255);   // caption text
    case 13: return QColor(10, 36, 106);    // highlight
    case 14: return QColor(255, 255, 255);  // highlight text
    case 15: return QColor(212, 208, 200);  // button face
    case 16: return QColor(128, 128, 128);  // button shadow
    case 17: return QColor(128, 128, 128);  // grey text
    case 18: return QColor(0, 0, 0);        // button text
    case 20: return QColor(255, 255, 255);  // button highlight
    case 24: return QColor(255, 255, 225);  // info background
    default: return QColor(212, 208, 200);
    }
}

} // namespace

QColor ToQColor(TColor color)
{
    // A negative value names a scheme colour by its low byte instead of RGB: a low byte of 5 gives
    // the window colour white. A non-negative value holds red in the low byte, then green, then
    // blue, so 0x0000FF is pure red and 0xFF0000 pure blue.
    if (color < 0)
        return systemColor(color & 0xFF);
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

TColor FromQColor(const QColor &color)
{
    return RgbColor(color.red(), color.green(), color.blue());
}

void tSetupdatausw::ComPortSetzen(const QString &einstellung)
{
    // A whole number of at least 1 selects the numbered port and clears any path. Text beginning
    // with '/' sets the path and keeps the number. Anything else ("0", "-3", "COM3") leaves both
    // fields as they were, which is why LoadDisplaySettings resets them first.
    bool zahl = false;
    const int n = einstellung.toInt(&zahl);
    if (zahl && n >= 1) {
        ComPortNummer = n;
        ComPortPfad.clear();
    } else if (einstellung.startsWith(QLatin1Char('/'))) {
        ComPortPfad = einstellung;
    }
}

QString tSetupdatausw::ComPortEinstellung() const
{
    // A path, when set, takes precedence over the number. Number 2 with path /dev/ttyUSB0 is
    // stored as "/dev/ttyUSB0", number 2 alone as "2", and ComPortSetzen reads either back the
    // same way.
    return ComPortPfad.isEmpty() ? QString::number(ComPortNummer) : ComPortPfad;
}

QString ExportFile(const TSetupdat &s, const QString &fileName)
{
    return JoinPath(NativeStoredPath(s.Exportverzeichnis), fileName);
}

QString SettingsFileName()
{
    return SetupIniPath();
}

const QStringList &GeraeteNamen()
{
    // The position in this list is the device index kept in Geraetetyp: 0 is "KR20/KR30", 1 is
    // "KR30U", and so on up to 5. The ini holds the name, not the index.
    static const QStringList names = {QStringLiteral("KR20/KR30"), QStringLiteral("KR30U"),
                                      QStringLiteral("KR20Alt"),   QStringLiteral("TQ/RIKA"),
                                      QStringLiteral("RIKA"),      QStringLiteral("KR40")};
    return names;
}

int GeraeteIndex(const QString &name)
{
    // The match is exact and case-sensitive. An unknown or empty name falls back to index 1, the
    // same default that GeraeteName uses.
    const int i = static_cast<int>(GeraeteNamen().indexOf(name));
    return i < 0 ? 1 : i;
}

QString GeraeteName(int index)
{
    // An out-of-range index, such as 6 or -1, gives the name of index 1, so the name written is
    // always one that GeraeteIndex recognises.
    if (index < 0 || index >= GeraeteNamen().size())
        return GeraeteNamen().at(1);
    return GeraeteNamen().at(index);
}

void LoadIniSettings(TSetupdat &s)
{
    const TIniFile ini(SettingsFileName());
    s.BoletteDrucker = ini.ReadString(kDruck, QStringLiteral("DRUCKERNAME1"), QString());
    s.KartenDrucker = ini.ReadString(kDruck, QStringLiteral("DRUCKERNAME2"), QString());
    s.BoletteSchacht = ini.ReadString(kDruck, QStringLiteral("DRUCKERZUFUHR1"), QString());
    s.KartenSchacht = ini.ReadString(kDruck, QStringLiteral("DRUCKERZUFUHR2"), QString());
    // LoadEventSettings replaces this from the SPORTJAHR option when LoadSettings opens a
    // database; it stays only when none opens.
    s.AktuellesSportjahr = 2001;
    s.Exportverzeichnis = ini.ReadString(kFiles, QStringLiteral("EXPPFAD"), SuiteFolder());
    // Only the first character is kept; a missing key gives "1".
    s.ExportOeffnen = ini.ReadString(kFiles, QStringLiteral("OPENEXP"), QStringLiteral("1")).left(1);
    s.Mitgliederdatei = ini.ReadString(kFiles, QStringLiteral("MITGLPFAD"), QString());
    // "?" marks a path that was never set; LoadSettings treats it like a missing key and writes
    // down the path it opened.
    s.Datenbankdatei = ini.ReadString(kFiles, QStringLiteral("DATENPFAD"), QStringLiteral("?"));
    s.KontoInhaber = ini.ReadString(kBank, QStringLiteral("INHABER"), QString());
    s.KontoIban = ini.ReadString(kBank, QStringLiteral("IBAN"), QString());
    s.KontoBic = ini.ReadString(kBank, QStringLiteral("BIC"), QString());
}

namespace {

void IniSchreiben(TIniFile &ini, const TSetupdat &s)
{
    // Writes the keys that LoadIniSettings reads, except MITGLPFAD and DATENPFAD. Those two are
    // written only by MitgliederquelleVorgeben and DatenpfadEintragen, so saving the settings
    // never changes the database path or the member source.
    ini.WriteString(kDruck, QStringLiteral("DRUCKERNAME1"), s.BoletteDrucker);
    ini.WriteString(kDruck, QStringLiteral("DRUCKERNAME2"), s.KartenDrucker);
    ini.WriteString(kDruck, QStringLiteral("DRUCKERZUFUHR1"), s.BoletteSchacht);
    ini.WriteString(kDruck, QStringLiteral("DRUCKERZUFUHR2"), s.KartenSchacht);
    ini.WriteString(kFiles, QStringLiteral("EXPPFAD"), s.Exportverzeichnis);
    ini.WriteString(kFiles, QStringLiteral("OPENEXP"), s.ExportOeffnen);
    ini.WriteString(kBank, QStringLiteral("INHABER"), s.KontoInhaber);
    ini.WriteString(kBank, QStringLiteral("IBAN"), s.KontoIban);
    ini.WriteString(kBank, QStringLiteral("BIC"), s.KontoBic);
}

void AnzeigeSchreiben(TIniFile &ini, const tSetupdatausw &d)
{
    // These keys mirror LoadDisplaySettings. The device type is written as its name and the port
    // through ComPortEinstellung, so they read back through GeraeteIndex and ComPortSetzen.
    ini.WriteInteger(QStringLiteral("Rangliste"), QStringLiteral("Farbe_Hintergrund"), d.FarbeHintergrund);
    ini.WriteInteger(QStringLiteral("Rangliste"), QStringLiteral("Farbe_Schrift"), d.FarbeSchrift);
    ini.WriteBool(QStringLiteral("Rangliste"), QStringLiteral("Zeilenhervorhebung"), d.ZeilenHervorheben);
    ini.WriteInteger(QStringLiteral("Schussbild"), QStringLiteral("Farbe_Spiegel"), d.FarbeSpiegel);
    ini.WriteInteger(QStringLiteral("Schussbild"), QStringLiteral("Farbe_Schuss"), d.FarbeSchuss);
    ini.WriteInteger(QStringLiteral("Schussbild"), QStringLiteral("Strichbreite"), d.BildStrichbreite);
    ini.WriteInteger(QStringLiteral("Diagramm"), QStringLiteral("Balken"), d.FarbeBalken);
    ini.WriteInteger(QStringLiteral("Diagramm"), QStringLiteral("Balken10"), d.FarbeBalken10);
    ini.WriteBool(QStringLiteral("Diagramm"), QStringLiteral("Schusswerte"), d.SchusswerteZeigen);
    ini.WriteInteger(QStringLiteral("Restriktion"), QStringLiteral("Stufe"), d.Restriktionsstufe);
    ini.WriteString(QStringLiteral("Hardware"), QStringLiteral("Ringlesegeraete"), GeraeteName(d.Geraetetyp));
    ini.WriteString(QStringLiteral("Hardware"), QStringLiteral("Comport"), d.ComPortEinstellung());
    ini.WriteString(QStringLiteral("Hardware"), QStringLiteral("Comport9600"), d.LangsameUebertragung);
}

// The keys in one batch: setup.ini is written once, whole or not at all.
TSchreibErgebnis InEinemSchritt(const std::function<void(TIniFile &)> &schreiben)
{
    // Every write happens between BeginBatch and CommitBatch. The result is the file's last error,
    // which SaveSettings tests to learn whether anything was stored.
    TIniFile ini(SettingsFileName());
    ini.BeginBatch();
    schreiben(ini);
    ini.CommitBatch();
    return ini.LetzterFehler();
}

// A path the start found written down for the tools; the database is open
// either way.
void DatenpfadEintragen(const QString &pfad, IUserDialogs &dialoge)
{
    // This writes directly, outside a batch. A failure only warns, because the database is already
    // open and the program goes on with it.
    TIniFile ini(SettingsFileName());
    if (!ini.WriteString(kFiles, QStringLiteral("DATENPFAD"), pfad))
        dialoge.MessageDlg(QStringLiteral("Die Datenbank \"%1\" ist geöffnet, ihr Pfad konnte aber nicht in die "
                                          "Einstellungen eingetragen werden.\n%2")
                                   .arg(QDir::toNativeSeparators(pfad), ini.LetzterFehler().Text(TSpeicherort::Fest)),
                           MsgType::Warning, mbOK);
}

} // namespace

TSchreibErgebnis SaveIniSettings(const TSetupdat &s)
{
    // Only the general keys of s are written; the display keys in the file stay as they are.
    return InEinemSchritt([&](TIniFile &ini) { IniSchreiben(ini, s); });
}

TSchreibErgebnis SaveIniSettings(const TSetupdat &s, const tSetupdatausw &d)
{
    // Display and general keys share one batch, so either both groups are stored or neither is.
    return InEinemSchritt([&](TIniFile &ini) {
        AnzeigeSchreiben(ini, d);
        IniSchreiben(ini, s);
    });
}

QString EinstellungenNichtGespeichert(const TSchreibErgebnis &fehler)
{
    // setup.ini has its one place: the advice names no other.
    return QStringLiteral("Die Einstellungen konnten nicht gespeichert werden.\n") +
           fehler.Text(TSpeicherort::Fest) +
           QStringLiteral("\nEs wurde keine Einstellung gespeichert; es gelten weiter die bisherigen.");
}

TMitgliederquelleVorgabe MitgliederquelleVorgeben(const QString &datei, QString *fehler)
{
    // The member source is only preset: when MITGLPFAD already exists it is never overwritten, and
    // the result is SchonEingestellt.
    TIniFile ini(SettingsFileName());
    if (ini.ValueExists(kFiles, QStringLiteral("MITGLPFAD")))
        return TMitgliederquelleVorgabe::SchonEingestellt;
    const QFileInfo info(datei);
    // A missing file, or a directory, is refused before anything is written.
    if (!info.isFile()) {
        if (fehler)
            *fehler = QStringLiteral("Die Mitgliederdatenbank \"%1\" gibt es nicht.").arg(QDir::toNativeSeparators(datei));
        return TMitgliederquelleVorgabe::Fehler;
    }
    const QDir suite(SuiteFolder());
    const QString pfad = info.absoluteFilePath();
    // A file inside the suite folder is stored relative to it, so <suite>/daten/m.mdb gives
    // "daten/m.mdb". A result of "..", one starting "../", or an absolute one (another drive)
    // means the file is outside, and the absolute path is stored instead.
    const QString relativ = suite.relativeFilePath(pfad);
    const bool innen = relativ != QLatin1String("..") && !relativ.startsWith(QLatin1String("../")) &&
                       !QDir::isAbsolutePath(relativ);
    if (!ini.WriteString(kFiles, QStringLiteral("MITGLPFAD"), QDir::toNativeSeparators(innen ? relativ : pfad))) {
        if (fehler)
            *fehler = QStringLiteral("Die Mitgliederdatenbank \"%1\" konnte nicht als Mitgliederquelle "
                                     "eingetragen werden.\n%2")
                          .arg(QDir::toNativeSeparators(pfad), ini.LetzterFehler().Text(TSpeicherort::Fest));
        return TMitgliederquelleVorgabe::Fehler;
    }
    return TMitgliederquelleVorgabe::Eingetragen;
}

void LoadDisplaySettings(tSetupdatausw &d)
{
    const TIniFile ini(SettingsFileName());
    // Every key defaults to the field of a default-built tSetupdatausw, so a missing key or a new
    // file gives the built-in settings.
    const tSetupdatausw def;
    d.FarbeBalken = ini.ReadInteger(QStringLiteral("Diagramm"), QStringLiteral("Balken"), def.FarbeBalken);
    d.FarbeBalken10 = ini.ReadInteger(QStringLiteral("Diagramm"), QStringLiteral("Balken10"), def.FarbeBalken10);
    d.SchusswerteZeigen = ini.ReadBool(QStringLiteral("Diagramm"), QStringLiteral("Schusswerte"), def.SchusswerteZeigen);
    d.FarbeSpiegel = ini.ReadInteger(QStringLiteral("Schussbild"), QStringLiteral("Farbe_Spiegel"), def.FarbeSpiegel);
    d.FarbeSchuss = ini.ReadInteger(QStringLiteral("Schussbild"), QStringLiteral("Farbe_Schuss"), def.FarbeSchuss);
    d.BildStrichbreite = ini.ReadInteger(QStringLiteral("Schussbild"), QStringLiteral("Strichbreite"), def.BildStrichbreite);
    d.ZeilenHervorheben = ini.ReadBool(QStringLiteral("Rangliste"), QStringLiteral("Zeilenhervorhebung"), def.ZeilenHervorheben);
    d.FarbeHintergrund = ini.ReadInteger(QStringLiteral("Rangliste"), QStringLiteral("Farbe_Hintergrund"), def.FarbeHintergrund);
    d.FarbeSchrift = ini.ReadInteger(QStringLiteral("Rangliste"), QStringLiteral("Farbe_Schrift"), def.FarbeSchrift);
    // An unknown name maps to index 1; the cast to uint8_t keeps the value, since GeraeteIndex
    // returns only 0 to 5.
    d.Geraetetyp = static_cast<uint8_t>(
        GeraeteIndex(ini.ReadString(QStringLiteral("Hardware"), QStringLiteral("Ringlesegeraete"), GeraeteName(1))));
    // The port is either the old number or a device path; anything else
    // gives the default.
    d.ComPortNummer = def.ComPortNummer;
    d.ComPortPfad.clear();
    // The stored text goes through PortEinstellungNormal before ComPortSetzen, and a missing key
    // gives "2". When ComPortSetzen ignores the text, the defaults set just above remain.
    d.ComPortSetzen(
        PortEinstellungNormal(ini.ReadString(QStringLiteral("Hardware"), QStringLiteral("Comport"), QStringLiteral("2"))));
    // Only exactly "J" selects the slow setting; any other text, "j" included, is kept as "N".
    d.LangsameUebertragung =
        ini.ReadString(QStringLiteral("Hardware"), QStringLiteral("Comport9600"), QStringLiteral("N")) == QLatin1String("J")
            ? QStringLiteral("J")
            : QStringLiteral("N");
    d.Restriktionsstufe = ini.ReadInteger(QStringLiteral("Restriktion"), QStringLiteral("Stufe"), def.Restriktionsstufe);
}

TSchreibErgebnis SaveDisplaySettings(const tSetupdatausw &d)
{
    // Writes only the display keys, in one batch.
    return InEinemSchritt([&](TIniFile &ini) { AnzeigeSchreiben(ini, d); });
}

namespace {

enum class Column { Str, Int, Float, Other };

// Compared without case, so "wert_str", "Wert_Str" and "WERT_STR" all select the text column; any
// other name is Other.
Column columnOf(const QString &name)
{
    const QString n = name.toUpper();
    if (n == QLatin1String("WERT_STR")) return Column::Str;
    if (n == QLatin1String("WERT_INT")) return Column::Int;
    if (n == QLatin1String("WERT_FLOAT")) return Column::Float;
    return Column::Other;
}

bool isPasswordOption(const QString &option)
{
    // Any option whose name begins with PASSW in any case, such as "Passwort" or "PASSW2", is
    // neither read nor written by TEventOptions.
    return option.left(5).compare(QLatin1String("PASSW"), Qt::CaseInsensitive) == 0;
}

} // namespace

QString TEventOptions::ReadEventOption(const QString &option, const QString &column, const QString &def) const
{
    // A password option or a closed database gives the default without running a query.
    if (isPasswordOption(option) || !m_db.isOpen())
        return def;
    QSqlQuery q(m_db);
    // When an option appears more than once, only its first row by rowid counts. typeof reports
    // how SQLite actually stored Wert_int, which may be integer, real or text.
    q.prepare(QStringLiteral("SELECT Wert_str, Wert_int, Wert_float, typeof(Wert_int) FROM Veranstaltung "
                             "WHERE Option = :opt ORDER BY rowid LIMIT 1"));
    q.bindValue(QStringLiteral(":opt"), option);
    // A failed query or a missing row gives the default.
    if (!q.exec() || !q.next())
        return def;
    switch (columnOf(column)) {
    case Column::Str:
        // A NULL text gives an empty string, not the default; for the text column, only a missing
        // row or a failed query gives the default.
        return q.value(0).isNull() ? QString() : q.value(0).toString();
    case Column::Int: {
        if (q.value(1).isNull())
            return def;
        const QString type = q.value(3).toString();
        if (type == QLatin1String("integer"))
            return QString::number(q.value(1).toLongLong());
        // A real value is truncated toward zero: 3.9 gives "3" and -2.5 gives "-2".
        if (type == QLatin1String("real"))
            return QString::number(static_cast<long long>(q.value(1).toDouble()));
        // Text in an integer column: a number counts, anything else is the default.
        const auto n = ParseInteger(q.value(1).toString());
        return n ? QString::number(*n) : def;
    }
    case Column::Float:
        // As the user writes it (decimal comma), so that it reads back.
        return q.value(2).isNull() ? def : FloatToStr(q.value(2).toDouble());
    case Column::Other:
        break;
    }
    // An unknown column gives an empty string even when a default was passed.
    return QString();
}

bool TEventOptions::WriteEventOption(const QString &option, const QString &column, const QString &value)
{
    // The error is cleared on entry, so LastError describes only this call.
    m_error.clear();
    if (isPasswordOption(option)) {
        m_error = QStringLiteral("Die Option %1 wird hier nicht geschrieben.").arg(option);
        return false;
    }
    if (!m_db.isOpen()) {
        m_error = QStringLiteral("Keine Datenbank geöffnet.");
        return false;
    }
    const Column col = columnOf(column);
    QSqlQuery find(m_db);
    // The row is found the same way ReadEventOption finds it, so a write lands on the row that
    // later reads return.
    find.prepare(QStringLiteral("SELECT rowid FROM Veranstaltung WHERE Option = :opt ORDER BY rowid LIMIT 1"));
    find.bindValue(QStringLiteral(":opt"), option);
    if (!find.exec()) {
        m_error = db::Fehler(m_db, find.lastError(), find.lastQuery()).Text();
        return false;
    }
    qlonglong rowid = -1;
    if (find.next()) {
        rowid = find.value(0).toLongLong();
    } else {
        QSqlQuery ins(m_db);
        ins.prepare(QStringLiteral("INSERT INTO Veranstaltung (Option) VALUES (:opt)"));
        ins.bindValue(QStringLiteral(":opt"), option);
        if (!ins.exec()) {
            m_error = db::Fehler(m_db, ins.lastError(), ins.lastQuery()).Text();
            return false;
        }
        // In SQLite the last insert id is the new row's rowid, and the update below targets that
        // row.
        rowid = ins.lastInsertId().toLongLong();
    }
    QVariant v;
    QString columnName;
    switch (col) {
    case Column::Str:
        v = value;
        columnName = QStringLiteral("Wert_str");
        break;
    case Column::Int: {
        const auto n = ParseInteger(value);
        if (!n)
            return true; // no number: the column keeps its value
        v = *n;
        columnName = QStringLiteral("Wert_int");
        break;
    }
    case Column::Float: {
        const auto f = ParseGermanNumber(value);
        if (!f)
            return true;
        v = *f;
        columnName = QStringLiteral("Wert_float");
        break;
    }
    case Column::Other:
        // An unknown column writes nothing and still reports success.
        return true;
    }
    QSqlQuery upd(m_db);
    // The column name is always one of the three fixed names set above and never the caller's
    // text, which is why it can be formatted into the SQL.
    upd.prepare(QStringLiteral("UPDATE Veranstaltung SET %1 = :v WHERE rowid = :id").arg(columnName));
    upd.bindValue(QStringLiteral(":v"), v);
    upd.bindValue(QStringLiteral(":id"), rowid);
    if (!upd.exec()) {
        m_error = db::Fehler(m_db, upd.lastError(), upd.lastQuery()).Text();
        return false;
    }
    return true;
}

void LoadEventSettings(TSetupdat &s, const TEventOptions &o, int calendarYear)
{
    const QString str = QStringLiteral("Wert_str");
    const QString in = QStringLiteral("Wert_int");
    // The option is read as text, with the default also passed as text, and then parsed; text that
    // does not parse also falls back to def.
    auto integer = [&](const char *option, int def) {
        return ParseInteger(o.ReadEventOption(QString::fromLatin1(option), in, QString::number(def))).value_or(def);
    };
    // The festival mode is on whenever a KIRMOFEST row is found, even with empty or NULL text,
    // since only a missing row or a failed query returns the default "?".
    s.Kirmofestmodus = o.ReadEventOption(QStringLiteral("KIRMOFEST"), str, QStringLiteral("?")) != QLatin1String("?");
    // The title is capped at 80 characters, the same cap that SaveEventSettings applies.
    s.VeranstaltungsTitel = o.ReadEventOption(QStringLiteral("TITEL"), str, QStringLiteral("DemoTitel")).left(80);
    // These flags keep only their first character, so "Ja" becomes "J".
    s.VereinsMeisterschaft = o.ReadEventOption(QStringLiteral("VMS"), str, QStringLiteral("N")).left(1);
    s.GauMeisterschaft = o.ReadEventOption(QStringLiteral("GMS"), str, QStringLiteral("N")).left(1);
    s.SchemaEingabe = o.ReadEventOption(QStringLiteral("SCHEMA"), str, QStringLiteral("N")).left(1);
    s.ErgebnisheftVorgabe = o.ReadEventOption(QStringLiteral("ERGHFTDEF"), str, QStringLiteral("N")).left(1);
    // Integer options are narrowed to uint8_t, so a value above 255 wraps: 300 becomes 44.
    s.StartnummernModus = static_cast<uint8_t>(integer("STARTNRMOD", 0));
    s.KennbuchstabenAnzahl = static_cast<uint8_t>(integer("KB_ANZAHL", 1));
    // The sport year defaults to the calendar year passed in, so a new database raises no
    // Sportjahr warning.
    s.AktuellesSportjahr = integer("SPORTJAHR", calendarYear);
    s.EigeneVereinsnr = o.ReadEventOption(QStringLiteral("VNR"), str, QString());
    s.RingGleichheitModus = static_cast<uint8_t>(integer("RINGSMODE", 0));
    s.GeburtsdatumPflicht = o.ReadEventOption(QStringLiteral("GEBDAT_ERF"), str, QStringLiteral("J"));
    s.BankdatenAusblenden = o.ReadEventOption(QStringLiteral("BANKV_AUSB"), str, QStringLiteral("N"));
    s.LaenderkennzeichenVorgabe = o.ReadEventOption(QStringLiteral("PLZ_VORG"), str, QStringLiteral("D"));
}

void CopyEventSettings(const TSetupdat &from, TSetupdat &to)
{
    // Copies every event field that LoadEventSettings sets except Kirmofestmodus, which
    // SaveEventSettings does not store either.
    to.VeranstaltungsTitel = from.VeranstaltungsTitel;
    to.VereinsMeisterschaft = from.VereinsMeisterschaft;
    to.GauMeisterschaft = from.GauMeisterschaft;
    to.SchemaEingabe = from.SchemaEingabe;
    to.ErgebnisheftVorgabe = from.ErgebnisheftVorgabe;
    to.StartnummernModus = from.StartnummernModus;
    to.KennbuchstabenAnzahl = from.KennbuchstabenAnzahl;
    to.RingGleichheitModus = from.RingGleichheitModus;
    to.AktuellesSportjahr = from.AktuellesSportjahr;
    to.EigeneVereinsnr = from.EigeneVereinsnr;
    to.GeburtsdatumPflicht = from.GeburtsdatumPflicht;
    to.BankdatenAusblenden = from.BankdatenAusblenden;
    to.LaenderkennzeichenVorgabe = from.LaenderkennzeichenVorgabe;
}

bool SaveEventSettings(const TSetupdat &s, TEventOptions &o, QSqlDatabase db, QString *fehler)
{
    auto scheitern = [fehler](const QString &text) {
        if (fehler)
            *fehler = text;
        return false;
    };
    // Nothing is attempted on a closed database; the reason goes to fehler when one is given.
    if (!db.isOpen())
        return scheitern(QStringLiteral("Keine Datenbank geöffnet."));
    // The transaction is held in an optional so that a failure to begin it can be caught and
    // reported. Each early return below destroys it without committing.
    std::optional<db::TTransaktion> transaktion;
    try {
        transaktion.emplace(db);
    } catch (const db::TDatenbankFehler &f) {
        return scheitern(f.Text());
    }
    const QString str = QStringLiteral("wert_str");
    const QString in = QStringLiteral("Wert_Int");
    // The column names differ in case, which columnOf ignores. The option names must match those
    // LoadEventSettings reads, or the values would not come back.
    const std::pair<const char *, std::pair<QString, QString>> rows[] = {
        {"TITEL", {str, s.VeranstaltungsTitel.left(80)}},
        {"VMS", {str, s.VereinsMeisterschaft}},
        {"GMS", {str, s.GauMeisterschaft}},
        {"SCHEMA", {str, s.SchemaEingabe}},
        {"ERGHFTDEF", {str, s.ErgebnisheftVorgabe}},
        {"STARTNRMOD", {QStringLiteral("wert_int"), QString::number(s.StartnummernModus)}},
        {"KB_ANZAHL", {in, QString::number(s.KennbuchstabenAnzahl)}},
        {"RINGSMODE", {in, QString::number(s.RingGleichheitModus)}},
        {"SPORTJAHR", {in, QString::number(s.AktuellesSportjahr)}},
        {"VNR", {QStringLiteral("Wert_Str"), s.EigeneVereinsnr}},
        {"GEBDAT_ERF", {QStringLiteral("Wert_Str"), s.GeburtsdatumPflicht}},
        {"BANKV_AUSB", {QStringLiteral("Wert_Str"), s.BankdatenAusblenden}},
        {"PLZ_VORG", {QStringLiteral("Wert_Str"), s.LaenderkennzeichenVorgabe}},
    };
    for (const auto &[option, cv] : rows) {
        // The first option that fails ends the loop with its own error, and the writes before it
        // are undone along with the transaction.
        if (!o.WriteEventOption(QString::fromLatin1(option), cv.first, cv.second))
            return scheitern(o.LastError());   // the transaction rolls back
    }
    try {
        transaktion->Commit();
    } catch (const db::TDatenbankFehler &f) {
        return scheitern(f.Text());
    }
    return true;
}

TSettingsLoadResult LoadSettings(TSetupdat &s, IUserDialogs &dialoge,
                                 const std::function<bool(const QString &, bool)> &open,
                                 const std::function<QSqlDatabase()> &db, bool firstStart,
                                 const QString &installFolder, int calendarYear)
{
    TSettingsLoadResult result;
    LoadIniSettings(s);
    // Without a configured path (no key, "?" or empty) the database is looked
    // for at its delivered place in the suite folder.
    const QString configured = CompetitionDatabasePath(s.Datenbankdatei);
    // The second argument is true on every start except the first.
    result.databaseOpen = open(configured, !firstStart);
    if (result.databaseOpen) {
        // The settings name the file that is open; a path that was not set
        // yet is written down, so the tools that read DATENPFAD find it too.
        const QString gespeichert = s.Datenbankdatei.trimmed();
        // s now names the file that is actually open, whichever spelling the ini held.
        s.Datenbankdatei = configured;
        if (gespeichert.isEmpty() || gespeichert == QLatin1String("?"))
            DatenpfadEintragen(configured, dialoge);
    } else if (!installFolder.isEmpty()) {
        // Reached only when the configured database did not open and an install folder was given.
        // With no install folder, the failure returns without any message.
        const QString fallback = JoinPath(installFolder, QStringLiteral("daten/sport.mdb"));
        result.databaseOpen = open(fallback, true);
        if (result.databaseOpen) {
            s.Datenbankdatei = fallback;
            DatenpfadEintragen(fallback, dialoge);
        } else {
            dialoge.MessageDlg(QStringLiteral("Keine Datenbank gefunden"), MsgType::Error, mbOK);
        }
    }
    // Without an open database the event settings keep their previous values and no year check
    // runs.
    if (!result.databaseOpen)
        return result;
    // The event options are read from the database that has just opened, and the sport year they
    // give is then checked against the calendar year.
    const TEventOptions options(db());
    LoadEventSettings(s, options, calendarYear);
    const QString warning = SportjahrWarnung(s.AktuellesSportjahr, calendarYear);
    if (!warning.isEmpty())
        dialoge.MessageDlg(warning, MsgType::Warning, mbOK);
    return result;
}

TEinstellungenGespeichert SaveSettings(const TSetupdat &s, QSqlDatabase db, IUserDialogs &dialoge,
                                       const tSetupdatausw *d)
{
    TEinstellungenGespeichert r;
    // With display settings, the display and general keys share one batch; without them, only the
    // general keys are written.
    r.Ini = d ? SaveIniSettings(s, *d) : SaveIniSettings(s);
    if (!r.Ini) {
        // Nothing else is stored either: the window keeps what was entered,
        // and its next OK stores all of it once there is room.
        dialoge.MessageDlg(EinstellungenNichtGespeichert(r.Ini), MsgType::Error, mbOK);
        return r;
    }
    // Only what was stored is called stored.
    const QString uebrige = QStringLiteral(" Die übrigen Einstellungen sind gespeichert.");
    // The ini part is already stored at this point; only the event part is missing, so
    // r.Veranstaltung stays false.
    if (!db.isOpen()) {
        dialoge.MessageDlg(QStringLiteral("Es ist keine Datenbank geöffnet: Die Einstellungen der Veranstaltung "
                                          "(Titel, Sportjahr, Anmeldung, Sortierung) konnten nicht gespeichert werden.") +
                               uebrige,
                           MsgType::Warning, mbOK);
        return r;
    }
    TEventOptions options(db);
    QString fehler;
    // On failure the transaction was rolled back, so the database keeps its previous event
    // options, as the message tells the user.
    if (!SaveEventSettings(s, options, db, &fehler)) {
        dialoge.MessageDlg(QStringLiteral("Die Einstellungen der Veranstaltung (Titel, Sportjahr, Anmeldung, "
                                          "Sortierung) konnten nicht gespeichert werden; es gelten weiter die "
                                          "bisherigen.\n%1\n")
                                   .arg(fehler) +
                               uebrige.trimmed(),
                           MsgType::Error, mbOK);
        return r;
    }
    // Set only when both stores succeeded; a caller tells a partial save apart through r.Ini and
    // r.Veranstaltung.
    r.Veranstaltung = true;
    return r;
}

QString SportjahrWarnung(int sportYear, int calendarYear)
{
    // Equal years give an empty string, which LoadSettings takes to mean no warning.
    if (sportYear == calendarYear)
        return {};
    return QStringLiteral("ACHTUNG! Eingestelltes Sportjahr %1 stimmt nicht mit aktuellem Jahr %2 laut Computerdatum überein!")
        .arg(sportYear)
        .arg(calendarYear);
}

} // namespace orvo
