#pragma once
// The settings of the competition program: program settings of this PC in
// "setup.ini" and event settings as option rows of the table Veranstaltung,
// held in the two global objects that most windows read.
#include "platform/dateischreiber.h"
#include "platform/dialogs.h"

#include <QColor>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace orvo {

// A colour as the settings store it: red + 256 * green + 65536 * blue;
// negative values name a colour of the desktop scheme (the low byte is its
// index).
using TColor = int32_t;
constexpr TColor RgbColor(int r, int g, int b) { return r + 256 * g + 65536 * b; }
QColor ToQColor(TColor color);
TColor FromQColor(const QColor &color);

struct TSetupdat {
    QString BoletteDrucker;
    QString KartenDrucker;
    QString BoletteSchacht;
    QString KartenSchacht;
    QString VereinsMeisterschaft = QStringLiteral("N");
    QString GauMeisterschaft = QStringLiteral("N");
    QString ErgebnisheftVorgabe = QStringLiteral("N");
    QString SchemaEingabe = QStringLiteral("N");
    QString VeranstaltungsTitel = QStringLiteral("DemoTitel");
    int AktuellesSportjahr = 2001;
    QString Datenbankdatei = QStringLiteral("?");
    QString Mitgliederdatei;
    QString Exportverzeichnis;          // folder of exports; join names with ExportFile()
    QString ExportOeffnen = QStringLiteral("1");
    bool Kirmofestmodus = false;
    uint8_t StartnummernModus = 0;      // 0 one number for all weapons, 1 one per weapon
    QString KontoInhaber;
    QString KontoBic;
    QString KontoIban;
    uint8_t KennbuchstabenAnzahl = 1;   // 1 or 2
    QString EigeneVereinsnr;
    uint8_t RingGleichheitModus = 0;
    QString GeburtsdatumPflicht = QStringLiteral("J");
    QString BankdatenAusblenden = QStringLiteral("N");
    QString LaenderkennzeichenVorgabe = QStringLiteral("D");
};

// A file in the export folder of the settings.
QString ExportFile(const TSetupdat &s, const QString &fileName);

// The port numbers the settings window offers: 1 .. 15.
inline constexpr int kHoechsteComNummer = 15;

class tSetupdatausw {
public:
    TColor FarbeBalken = RgbColor(255, 0, 0);
    TColor FarbeBalken10 = RgbColor(0, 128, 0);
    bool SchusswerteZeigen = true;
    TColor FarbeSpiegel = RgbColor(192, 192, 192);
    TColor FarbeSchuss = RgbColor(255, 0, 0);
    int BildStrichbreite = 2;
    bool ZeilenHervorheben = true;
    TColor FarbeHintergrund = RgbColor(255, 255, 255);
    TColor FarbeSchrift = RgbColor(255, 255, 255);
    uint8_t Geraetetyp = 1;             // index into GeraeteNamen()
    int ComPortNummer = 2;              // the old port number (COMn), 1 .. kHoechsteComNummer
    QString ComPortPfad;                // a device path, when chosen instead of a number
    QString LangsameUebertragung = QStringLiteral("N");
    int Restriktionsstufe = 1;          // 0 only warn, 1 refuse

    // The port as stored: the device path when one is chosen, else the number.
    QString ComPortEinstellung() const;
    // Takes a port in its stored form (a number or a device path, see
    // PortEinstellungNormal); anything else changes nothing.
    void ComPortSetzen(const QString &einstellung);
};


// "setup.ini" in the suite folder.
QString SettingsFileName();

// The six device names in index order.
const QStringList &GeraeteNamen();
// Index of a stored device name; 1 for a name that is none of them.
int GeraeteIndex(const QString &name);
QString GeraeteName(int index);

// "setup.ini" parts of the settings. Each save writes its keys in one step:
// the file gets all of them or stays as it was (the result says why).
void LoadIniSettings(TSetupdat &s);                 // printers, files, bank account
TSchreibErgebnis SaveIniSettings(const TSetupdat &s);
void LoadDisplaySettings(tSetupdatausw &d);
TSchreibErgebnis SaveDisplaySettings(const tSetupdatausw &d);
// Both in one step.
TSchreibErgebnis SaveIniSettings(const TSetupdat &s, const tSetupdatausw &d);
// The message of a failed save of "setup.ini" (names the file, the cause and
// what to do).
QString EinstellungenNichtGespeichert(const TSchreibErgebnis &fehler);

// The member source of a freshly prepared suite ([FILENAMES] MITGLPFAD,
// which the database tool writes and the program reads at its start):
// `datei` becomes the member source only when setup.ini holds no MITGLPFAD
// at all. A stored one stays, also an empty one (no member source wanted).
// A file inside the suite folder is stored relative to it, so the folder
// may move. Fehler (with `fehler` set) when the file is missing or
// setup.ini cannot be written.
enum class TMitgliederquelleVorgabe { Eingetragen, SchonEingestellt, Fehler };
TMitgliederquelleVorgabe MitgliederquelleVorgeben(const QString &datei, QString *fehler = nullptr);

// The event option rows of Veranstaltung. Rows whose option begins with
// "PASSW" are never read or written here.
class TEventOptions {
public:
    explicit TEventOptions(QSqlDatabase db) : m_db(std::move(db)) {}

    // The value of a column ("Wert_str", "Wert_int", "Wert_float", any
    // letter case) of the row with that option; the default when the row is
    // missing, the column is NULL or an integer column holds no number.
    QString ReadEventOption(const QString &option, const QString &column, const QString &def) const;
    // Sets the column of the row, appending the row when it is missing. An
    // integer or float column keeps its value when the text is no number.
    bool WriteEventOption(const QString &option, const QString &column, const QString &value);

    QString LastError() const { return m_error; }

private:
    QSqlDatabase m_db;
    QString m_error;
};

// Reads the event options into the settings record. A value that is no
// number falls back to the option's default.
void LoadEventSettings(TSetupdat &s, const TEventOptions &options, int calendarYear);
// Writes the thirteen event options in one transaction; false (nothing
// written) on any failure, with the database's German message in `fehler`.
bool SaveEventSettings(const TSetupdat &s, TEventOptions &options, QSqlDatabase db, QString *fehler = nullptr);
// The fields of the record that those thirteen options hold.
void CopyEventSettings(const TSetupdat &from, TSetupdat &to);

// Loads everything at start into `s`: "setup.ini", then the database through
// `open` (path, report errors) with the fallback to the install folder, then
// the event options from `db` when it is open. Messages go to `dialoge`.
struct TSettingsLoadResult {
    bool databaseOpen = false;
};
TSettingsLoadResult LoadSettings(TSetupdat &s, IUserDialogs &dialoge,
                                 const std::function<bool(const QString &, bool)> &open,
                                 const std::function<QSqlDatabase()> &db, bool firstStart,
                                 const QString &installFolder, int calendarYear);

// Saves "setup.ini" (with the display settings `d` when given, in the same
// step) and then, when a database is open, the event options. When setup.ini
// cannot be written nothing is stored; when the event options cannot be,
// setup.ini is. The message names what was stored and what was not; the
// result names which part.
struct TEinstellungenGespeichert {
    TSchreibErgebnis Ini;          // "setup.ini"
    bool Veranstaltung = false;    // the event options
    explicit operator bool() const { return Ini.Ok() && Veranstaltung; }
};
TEinstellungenGespeichert SaveSettings(const TSetupdat &s, QSqlDatabase db, IUserDialogs &dialoge,
                                       const tSetupdatausw *d = nullptr);

// The warning about a sport year that is not the calendar year; empty when
// they agree.
QString SportjahrWarnung(int sportYear, int calendarYear);

} // namespace orvo
