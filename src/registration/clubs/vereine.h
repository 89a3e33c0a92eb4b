#pragma once
// Clubs of the competition database (table Verein): the name of a club
// number with the take-over of a missing club from the member database, new
// and changed clubs, deleting all clubs and the take-over of every club of
// the member database. No widgets; the club list and its dialog bind to it.
//
// A club number is a text of six digits; its first three digits are the Gau.
// Numbers beginning with "0" or "9" belong to clubs outside the federation.
#include "platform/dialogs.h"
#include "registration/starter/mitgliederzugriff.h"

#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace orvo {

class TDam1;

struct TVereinsdaten {
    QString Vereinsnr;
    QString KurzName;
    QString Name;     // long name
    QString Suchname;
};

class TVereine {
public:
    // `quelle` may be null (no member database).
    TVereine(std::function<QSqlDatabase()> verbindung, TMitgliederZugriff *quelle, IUserDialogs &dialoge);

    void SetMitgliederZugriff(TMitgliederZugriff *quelle) { m_quelle = quelle; }
    TMitgliederZugriff *MitgliederZugriff() const { return m_quelle; }

    // The short name of a club number (padded to six digits). A club that
    // the club table lacks is taken over from the member database and
    // stored; "unbekannt" when neither knows it. In member-number mode the
    // member database is not asked (empty name when the club is missing).
    QString ClubName(const QString &vereinsnr);

    // True when the club table holds this number (padded to six digits).
    bool VereinVorhanden(const QString &vereinsnr) const;

    // Every club with a number, by number or (nachSuchname) by search name.
    std::vector<TVereinsdaten> Liste(bool nachSuchname) const;

    // Rules of the club dialog on OK: returns the German message when the
    // input is refused; otherwise the number is rewritten to six digits.
    static std::optional<QString> DialogPruefen(TVereinsdaten &daten);
    // The German message for a new club whose number (six digits) is stored
    // already; none when it is free or cannot be looked up (the insert then
    // reports the database's message).
    std::optional<QString> NeueNummerPruefen(const QString &vereinsnr) const;
    static QString NummerVergeben(const QString &vereinsnr);
    // The search name proposed when the short name is left while the search
    // name is empty: a short prefix word (1 to 4 letters) followed by more
    // than three characters is dropped.
    static QString SuchnameVorschlag(const QString &kurzName);

    // Stores a new club (neu) or changes the club `daten.Vereinsnr`. Throws
    // db::TDatenbankFehler (for example a number already present).
    void Speichern(const TVereinsdaten &daten, bool neu);

    // Asks the two questions and deletes every club (and with them their
    // starters, results and teams). True when deleted.
    bool AlleLoeschen();

    // Takes over every club of the member database that the club table
    // lacks. Mode 0 deletes nothing; mode 1 first deletes the clubs without
    // starters whose number begins with "01"; mode 2 all clubs without
    // starters. Runs in one transaction; returns the number of clubs added.
    // Nothing happens in member-number mode or without a member database.
    // Throws db::TDatenbankFehler when the change cannot be stored (nothing
    // is changed then); a club the table refuses is only left out.
    int TakeOverClubs(int modus);

    // The Gau entries of the dialog: number, two blanks and name.
    QStringList GauEintraege() const;

    // Index of the first club whose number (resp. search name, without
    // regard to case) begins with the text; nullopt when none does.
    static std::optional<int> Position(const std::vector<TVereinsdaten> &liste, const QString &text, bool suchname);

    // Six digits with leading zeros (text that is longer stays as it is).
    static QString Sechsstellig(const QString &vereinsnr);

private:
    IUserDialogs &m_dialoge;
    // Adds the club in a transaction of its own (a savepoint inside the
    // caller's). False when the table refuses the row; every other failure
    // throws.
    bool Anfuegen(const QSqlDatabase &db, const TMitgliederVerein &verein);

    std::function<QSqlDatabase()> m_verbindung;
    TMitgliederZugriff *m_quelle;
};

} // namespace orvo
