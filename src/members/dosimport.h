#pragma once
// The import of the old DOS member program's files: fee levels
// ("mgbeconf.txt"), classes ("mgKLconf.txt") and members ("Mgdaten.dat",
// records of 509 bytes). Every file is read and checked completely first;
// only then are fee levels, classes and members replaced, in one
// transaction, so that a missing file, a bad line or record or a database
// error leaves the database as it was.
#include "platform/dialogs.h"

#include <QByteArray>
#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace orvo {

inline const QString kDosStufenDatei = QStringLiteral("mgbeconf.txt");
inline const QString kDosKlassenDatei = QStringLiteral("mgKLconf.txt");
inline const QString kDosMitgliederDatei = QStringLiteral("Mgdaten.dat");
inline constexpr int kDosSatzLaenge = 509;

// A DM amount in cents as euro cents: DM cents / 1.95583, rounded with halves
// to even (10000 DM cents give 5113).
int64_t DmNachEuroCent(int64_t dmCent);

struct TDosStufe {
    QString Stufe;
    int64_t Cent = 0;
    QString Bezeichnung;
};
// One line of the fee-level file (already decoded): column 1 the level,
// columns 3-8 the amount with its decimal point in column 6, columns 10-39 the
// description. nullopt with a German `fehler` when the line is no level.
std::optional<TDosStufe> DosStufeLesen(const QString &zeile, bool dmNachEuro, QString *fehler);

struct TDosKlasse {
    QString Kurzb;
    QString Bezeichnung;
    std::optional<int> AlterVon;
    std::optional<int> AlterBis;
};
// One line of the class file: columns 1-4 the short name, 6-25 the name,
// 27-28 and 32-33 the ages. nullopt with a German `fehler`.
std::optional<TDosKlasse> DosKlasseLesen(const QString &zeile, QString *fehler);

struct TDosMitglied {
    bool InGebrauch = true;   // the marker is 0
    int Nr = 0;
    QString Name;             // as stored ("Bauer, Eva")
    QString MName;
    QString Vorname;
    QString Klasse;
    QString Strasse;
    QString Geschlecht;
    QString PLZ;
    QString Ort;
    QString Beitragsstufe;
    QString Telefon;
    QString Passnummer;
    QDate Geburtsdatum;       // invalid: no date (a stored 0)
    QDate Eintritt;
    QString Zahlweise;        // "B" or "R"
    QString KontoNr;
    QString BLZ;
    QString BankBezeichnung;
    QString KIH_Name;
    int ZusammenmitMgNr = 0;
    QString Notizen;
};
// One record of the member file (exactly 509 bytes). Numbers little-endian;
// a text field is a length byte (a larger one than the field counts as the
// field's size) and code-page-850 characters. nullopt with a German `fehler`
// when a record in use cannot be split into surname and first name.
std::optional<TDosMitglied> DosMitgliedLesen(const QByteArray &satz, QString *fehler);

// The three files of a folder, found without regard to case.
struct TDosDateien {
    QString Stufen;
    QString Klassen;
    QString Mitglieder;
};
// Empty texts for files that are not there.
TDosDateien DosDateienFinden(const QString &ordner);

// Everything the files hold, read and checked.
struct TDosDaten {
    std::vector<TDosStufe> Stufen;
    std::vector<TDosKlasse> Klassen;
    std::vector<TDosMitglied> Mitglieder;   // the records in use
    int Saetze = 0;                         // records after the header
};
// Reads the three files; nullopt with a German `fehler` naming the file and
// line, or the record and member number, of the first fault.
std::optional<TDosDaten> DosDatenLesen(const TDosDateien &dateien, bool dmNachEuro, QString *fehler);
// The parts that work on bytes (the fuzzing and the tests use them).
std::optional<std::vector<TDosStufe>> DosStufenLesen(const QByteArray &inhalt, const QString &name, bool dmNachEuro,
                                                     QString *fehler);
std::optional<std::vector<TDosKlasse>> DosKlassenLesen(const QByteArray &inhalt, const QString &name,
                                                       QString *fehler);
std::optional<std::vector<TDosMitglied>> DosMitgliederLesen(const QByteArray &inhalt, const QString &name,
                                                            int *saetze, QString *fehler);

class TDosImport {
public:
    TDosImport(std::function<QSqlDatabase()> verbindung, IUserDialogs &dialoge);

    // "Start ": asks, reads the folder's files, replaces fee levels, classes
    // and members in one transaction. The log lines go to `protokoll`.
    // False when cancelled, refused or failed (the database is unchanged).
    bool ImportDosMemberData(const QString &ordner, bool dmNachEuro, QStringList &protokoll);

private:
    std::function<QSqlDatabase()> m_verbindung;
    IUserDialogs &m_dialoge;
};

} // namespace orvo
