#pragma once
// The settings of the league program, kept in "setupRW.ini" of the suite
// folder: print colours of shot pictures and diagrams, the ring-reading
// machine and its port, the data folder, the e-mail settings, the home club
// and the five most recently used match files. The program owns one object
// and hands it to the windows and the machine driver.
#include "platform/dateischreiber.h"

#include <QColor>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

namespace orvo::liga {

// A colour as the settings store it: red + 256 * green + 65536 * blue;
// negative values name a colour of the desktop scheme.
using TFarbe = int32_t;
// The desktop scheme's window-text colour.
inline constexpr TFarbe kFarbeFenstertext = static_cast<TFarbe>(0x80000008u);
inline constexpr TFarbe kFarbeWeiss = 16777215;
// The colour to draw; a desktop scheme colour gives its usual value.
QColor FarbeAlsQColor(TFarbe farbe);
TFarbe FarbeAusQColor(const QColor &farbe);

inline constexpr int kHistorieLaenge = 5;

// Machine type names as the league program stores them, in index order.
const QStringList &LigaGeraeteNamen();
// Index of a stored machine name; 1 ("KR30U") for any other name.
int LigaGeraeteIndex(const QString &name);
// The stored name of an index; the name of 1 for an index out of range.
QString LigaGeraeteName(int index);

// A stored port setting as the driver takes it: the old port number or a
// device path (kept even while no device is there); anything else gives the
// default port 2. The settings form checks what it stores.
QString PortEinstellungLesen(const QString &stored);
// The port numbers the settings form offers: 1 .. 127.
inline constexpr int kHoechsteComNummer = 127;

class tSetupdaten {
public:
    // [Schussbild]
    TFarbe FarbeSpiegel = 12632256;
    TFarbe FarbeSchuss = 255;
    int Strichbreite = 2;
    bool DruckDatum = true;
    // [Diagramm]
    TFarbe FarbeBalken = 255;
    TFarbe FarbeBalken10 = 32768;
    bool Schusswerte = true;
    // [Rangliste]: not used by the league program; kept for the shared file.
    TFarbe FarbeHintergrund = kFarbeWeiss;
    TFarbe FarbeSchrift = kFarbeWeiss;
    bool Zeilenhervorhebung = true;
    // [Pfade]
    QString DatenPfad;                 // start folder of the match and guest-team dialogs
    // [Email]
    QString EmailEmpfaenger = QStringLiteral("rundenwettkampfleiter@example.org");
    QString EmailKopie;
    QString EmailSender = QStringLiteral("schuetzenverein@example.org");
    QString EmailServer = QStringLiteral("mail.example.org");
    QString EmailBenutzer;
    // [Hardware], with the names and meanings of the competition program's keys
    int Geraetetyp = 1;                // index into LigaGeraeteNamen()
    QString LangsameUebertragung = QStringLiteral("N");   // "J": Kalvo protocol at 9600 baud
    QString Comport = QStringLiteral("2");               // port number or device path
    // [Verein]: the home club
    QString Vereinsname;
    QString Vereinsnummer;
    // [History]: position 1 (index 0) the newest; empty positions allowed
    std::array<QString, kHistorieLaenge> Historie;

    // The recent-file entries the File menu shows: the non-empty positions
    // in their order.
    QStringList HistorieEintraege() const;
    // A saved match: unless the path is one of the five already (same text),
    // it becomes position 1 and the others move down. True when the list
    // changed (the menu is then built again).
    bool HistorieEintragen(const QString &pfad);
};

// "setupRW.ini" in a folder.
QString LeagueSettingsFileName(const QString &folder);

// Reads every key (missing keys give the defaults above).
tSetupdaten LoadLeagueSettings(const QString &fileName);

// "&Alles übenehmen": writes every section but [History] in one step. False
// (the file as it was, the result says why) when the file could not be
// written.
TSchreibErgebnis SaveLeagueSettings(const QString &fileName, const tSetupdaten &s);

// Writes [History] "1" .. "5" the same way.
TSchreibErgebnis SaveRecentFiles(const QString &fileName, const tSetupdaten &s);

} // namespace orvo::liga
