#pragma once
// What registration and the club list need from the member database: one
// member by pass (or member) number, the clubs of the member database, the
// member search window and the class of a shooter. The member database
// access provides the implementation; registration works without one (no
// member is found, no class is proposed).
#include "registration/mitgliederquelle.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace orvo {

// One member as registration takes it over.
struct TMitglied {
    QString Passnr;      // pass number (member number in member-number mode)
    QString Nachname;
    QString Vorname;
    QString Plz;
    QString Ort;
    QString Strasse;
    QString Blz;
    QString Kontonr;
    int Vereinsnr = 0;   // club number as stored in the member database
    QDate Geburtsdatum;
    int Geschlecht = -1; // 1 male, 0 female, other values unknown
};

// One club of the member database's club table.
struct TMitgliederVerein {
    int Verein = 0;      // club number as integer
    QString VNameLang;
    QString VSuchname;
    QString VName;       // short name
};

class TMitgliederZugriff {
public:
    virtual ~TMitgliederZugriff() = default;
    // True when a member database is open.
    virtual bool Offen() const { return true; }
    // The layout of the member source (member numbers instead of pass
    // numbers, the word for the number in messages).
    virtual TMitgliederQuelle Quelle() const { return LayoutBeschreibung(TMitgliederLayout::Keins); }
    // The member with this number (and, when `vereinsnr` is not empty, of
    // that club). Shows the connection message itself when the member
    // database is not open.
    virtual std::optional<TMitglied> MitgliedSuchen(const QString &nummer, const QString &vereinsnr) = 0;
    // The last MitgliedSuchen or AlleMitglieder could not look (the member
    // database is in use by another program, or refused the search) and told
    // the user why: its nullopt or empty list does not mean that there is no
    // such member.
    virtual bool SucheFehlgeschlagen() const { return false; }
    // The club of the member database's club table with this number.
    virtual std::optional<TMitgliederVerein> VereinSuchen(int verein) = 0;
    // Every club of the member database's club table.
    virtual std::vector<TMitgliederVerein> AlleVereine() = 0;
    // Every member of the member database (none without one).
    virtual std::vector<TMitglied> AlleMitglieder() { return {}; }
};

// The short class name for birth date, sex ("M"/"W") and the sport year of
// the settings; empty when no class fits.
using TKlassenBestimmung = std::function<QString(const QDate &geburtsdatum, const QString &geschlecht)>;

// The layout of a member access that may be missing (no member source).
inline TMitgliederQuelle QuelleVon(const TMitgliederZugriff *zugriff)
{
    return zugriff ? zugriff->Quelle() : LayoutBeschreibung(TMitgliederLayout::Keins);
}

// Opens the member search window with a number typed so far; returns the
// chosen member's number, nullopt when the search was left without a choice.
using TMitgliederSuche = std::function<std::optional<QString>(const QString &nummer)>;

} // namespace orvo
