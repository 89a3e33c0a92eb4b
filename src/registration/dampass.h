#pragma once
// The member source of the competition program: a read-only connection to
// the federation's member file (through its SQLite cache), the member
// program's database or the competition database holding the imported
// federation export; the layout probe; and the member search with the
// member it has found.
//
// Typical use by registration (the program owns the one TDamPass):
//   TDamPass &pass = ...;
//   const QString nr = pass.LookupMember(eingabe);          // "" = not found
//   if (!nr.isEmpty()) {
//       name = pass.MemberText("NAME");
//       geburt = pass.MemberBirthDate();
//       sex = pass.MemberInteger("GESCHLECHT");          // 1 m, 0 w, -1 unknown
//   }
//   // the member must belong to the club:
//   if (pass.LookupMember(passnr, vereinsnr).isEmpty()) ...
#include "platform/dialogs.h"
#include "registration/mitgliederquelle.h"
#include "registration/mitgliedersuche.h"

#include <QDate>
#include <QObject>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>

#include <vector>

namespace orvo {

class TDamPass : public QObject {
    Q_OBJECT
public:
    // Messages of the open and of the search go to `dialoge`.
    explicit TDamPass(IUserDialogs &dialoge, QObject *parent = nullptr);
    ~TDamPass() override;

    // Opens the member source named in the settings (a stored path; empty:
    // no member source) read-only and finds its layout: the federation's
    // central table, the federation's member table, the member program's
    // table, in this order. The layout found is Quelle().
    // When the file cannot be opened or holds none of the tables: the
    // message (when `melden`), false, and the layout of "nothing open".
    // A change a program left unfinished in the file is taken back first
    // (the connection can then read it); a file where that cannot be done,
    // or that another program holds locked, is reported with its reason.
    bool Oeffnen(const QString &mitgliederdatei, bool melden = true);
    void Schliessen();
    // How long a search waits for the member program's write lock before it
    // reports the database as in use (ms); also for the open source.
    void SetzeSperrWartezeit(int ms);

    bool Verbunden() const;
    // The source as configured (for messages).
    const QString &Mitgliederdatei() const { return m_datei; }
    QSqlDatabase Verbindung() const;
    const TMitgliederQuelle &Quelle() const { return m_quelle; }
    // "Mitgliederdatenbank <file> konnte nicht geöffnet werden" (the file as
    // it is opened; "Es ist keine Mitgliederdatenbank eingestellt." when none
    // is set), the reason when known, and where to connect one.
    QString NichtGeoeffnetText(const QString &grund = QString()) const;
    static QString WoVerbinden();

    // The club table of the federation's file ("tblVereine_kurz": Verein,
    // VName_lang, VSuchname, VName) ordered by club number; empty when the
    // source has none.
    std::vector<QSqlRecord> Vereine() const;

    // --- The member search ---------------------------------------------
    // Builds the search from the criteria and runs it when a condition was
    // built (or always when `immer`). A database error or a criterion that
    // is refused is shown; false then and the search stays empty, and
    // SucheFehlgeschlagen() is true until the next search.
    bool Suchen(const TSuchkriterien &kriterien, bool immer = false);
    // The last search could not be done (the database is in use by another
    // program, or refused the search) and the user was told why: that it
    // found nothing says nothing about the member.
    bool SucheFehlgeschlagen() const { return m_sucheFehlgeschlagen; }
    void SucheSchliessen();
    // The search of the search window (action "Filtern"): refuses a search
    // of too little precision outside member-number mode (pass number, or
    // surname of 3, first name or place of 2 characters, or a valid birth
    // date); an unreadable birth date is reported and left out.
    enum class TFilterAntwort { Gesucht, NichtGesucht, ZuWenig };
    TFilterAntwort Filtern(TSuchkriterien kriterien, bool zuWenigMelden = true);

    const std::vector<QSqlRecord> &Treffer() const { return m_treffer; }
    int AktuelleZeile() const { return m_zeile; }
    void SetAktuelleZeile(int zeile);

    // Looks a member up by pass number (member number in member-number
    // mode), outside member-number mode also requiring the club when one is
    // given. Returns SelectedPassNumber of the first match and makes it the
    // current row, or empty. A source that is not open gives the message of
    // NichtGeoeffnetText.
    QString LookupMember(const QString &nummer, const QString &vereinsnummer = QString());
    // The pass number of the current row (member number in member-number
    // mode); empty without a current row.
    QString SelectedPassNumber() const;
    // "NAME", "VORNAME", "PLZ", "ORT", "STRASSE", "GEBURTSDATUM"
    // (dd.mm.yyyy), "BLZ", "KONTONR" (empty when the table has none);
    // any other name gives "?".
    QString MemberText(const QString &name) const;
    // "VEREINSNR": the club number; "GESCHLECHT": 1 male, 0 female, -1 not
    // given; other names 0.
    int MemberInteger(const QString &name) const;
    // The birth date of the current row (invalid when none).
    QDate MemberBirthDate() const;

signals:
    void QuelleGeoeffnet();
    void SucheGeaendert();

private:
    IUserDialogs &m_dialoge;
    // Whether the source has the table of the layout; a failure other than
    // a missing table or column goes to `fehler`.
    bool probe(TMitgliederLayout layout, QString *fehler);
    void SuchIndizesSichern(const QString &sqlitePfad, const TMitgliederQuelle &quelle);
    QVariant wert(const QString &spalte) const;

    QString m_datei;
    QString m_verbindung;
    bool m_verbunden = false;
    TMitgliederQuelle m_quelle;
    bool m_hatBlz = false;
    bool m_hatKontonr = false;
    std::vector<QSqlRecord> m_treffer;
    int m_zeile = -1;
    bool m_sucheFehlgeschlagen = false;
    int m_sperrWartezeit;
};

} // namespace orvo
