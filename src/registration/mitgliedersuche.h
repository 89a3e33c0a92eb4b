#pragma once
// The member search: the criteria a user or a caller gives and the SELECT
// built from them for the member source in force. Every value travels as a
// bound parameter; only the fixed column names of the layout enter the text.
#include "platform/sql.h"
#include "registration/mitgliederquelle.h"

#include <QDate>
#include <QString>

#include <optional>

namespace orvo {

struct TSuchkriterien {
    QString Mitgliedsnummer{};   // member number (layout 3)
    QString Passnummer{};        // full pass number, or its first digits (district, ident)
    QString Vereinsnummer{};     // only members of this club
    QString Geburtsdatum{};      // "dd.mm.yy" or "dd.mm.yyyy"
    QString Vorname{};           // a trailing "*" matches any continuation (case ignored)
    QString Nachname{};
    QString Ort{};
};

struct TSuchAbfrage {
    QString Sql;
    db::TParameter Parameter;
    bool Bedingung = false;    // at least one condition was added
    QString Fehler;            // a German message: the search must not run
};

// The SELECT for the criteria:
//  - a pass number shorter than the full length: in member-number mode its
//    start (LIKE 'text%'); otherwise up to three digits of district and the
//    rest as ident scaled to five digits ("12345": district 123, ident 45000);
//    a part that is no number is left out (the ident too when the district
//    is none), 0 adds no condition;
//  - a full pass number: equal (as text in member-number mode, else as a
//    number, not 0);
//  - a member number must be a number ("Mitgliednummer ist keine Zahl!");
//  - place, surname, first name: a trailing "*" searches the start, any
//    other value must match whole; letter case is ignored, of umlauts too,
//    and "%" and "_" are letters (SuchBedingung, platform/suchtext.h);
//  - a club number that is a number;
//  - a birth date that reads as a date (two-digit years through
//    JahrAusZweiStellen);
// ordered by surname, first name, birth date and home club (names in
// German alphabetical order, platform/sortiertext.h).
TSuchAbfrage BuildMemberSearch(const TMitgliederQuelle &quelle, const TSuchkriterien &kriterien,
                               const QDate &heute = QDate::currentDate());

// The century of a two-digit birth year: the latest year with those two last
// digits that is not after `heute` ("26" in 2026 is 2026, "27" is 1927).
// A birth year cannot lie in the future and nobody registering is a hundred
// years old, so this is right for everyone born in the last 99 years.
int JahrAusZweiStellen(int zweiStellen, const QDate &heute = QDate::currentDate());

// A birth date typed as "dd.mm.yy" or "dd.mm.yyyy" ("/" is taken for "." as
// well); nullopt when it is no date.
std::optional<QDate> GeburtsdatumLesen(const QString &text, const QDate &heute = QDate::currentDate());

// True when the text holds a digit (an input mask shows only separators
// when nothing was typed).
bool DatumEingegeben(const QString &text);

} // namespace orvo
