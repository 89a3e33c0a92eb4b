#pragma once
// What a discipline prints and pays, held in memory while its editor is open
// and written with the discipline in its one transaction:
//   TDruckdefinitionen - rows of Wettb_Druck_def (result lists, certificates
//                        and special lists, for individuals and teams);
//   TPreisliste        - rows of preise (a money amount or a prize in kind
//                        for a range of ranks).
#include "platform/dialogs.h"

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

namespace orvo {

// Type letters of print definitions: "L" result list, "U" certificate, "D"
// special list, "M" team result list, "N" team certificate, "K" team
// special list.
// The type letter of a check-list caption: first letter "E" -> "L", "U" ->
// "U", "S" -> "D"; a caption beginning with "M" uses its third letter ("E"
// -> "M", "U" -> "N", "S" -> "K"). Empty for any other caption.
QString DruckTypVonBeschriftung(const QString &beschriftung);
bool MannschaftsTyp(const QString &typ);

// Texts of the print-definition page by type.
struct TDruckTypTexte {
    QString neuHinweis;       // hint of the "new" button
    QString bearbeitenHinweis;
    QString hilfe;            // help topic
};
TDruckTypTexte DruckTypTexte(const QString &typ);

// The check-list summary of a type: "Ein Eintrag", n + " Einträge", or empty.
QString DruckAnzahlText(int anzahl);

// The template library's category for a type and sort mode (0 .. 8); nullopt
// leaves the library's filter as it was (sort modes 7 and 8).
std::optional<QString> VorlagenKategorie(const QString &typ, int sortModus);
// Types "D", "K", "N" and "U" show every template ("Alle anzeigen").
bool VorlagenAlleAnzeigen(const QString &typ);

inline constexpr int kDruckTitelLaenge = 20;   // Wettb_Druck_def.Titel
inline constexpr int kDruckExportnameLaenge = 50;   // Wettb_Druck_def.ExpFilename
inline constexpr int kPreisBetragLaenge = 50;   // preise.betrag

struct TDruckdefinition {
    std::optional<int> wbdId;   // nullopt: not stored yet
    QString typ;
    QString titel = QStringLiteral("unbenannt");
    QByteArray report;
    int bisRang = 0;
    double bisErg = 0;
    QString expFilename;
    QString beschreibung;
    QVariant markierung;
    bool operator==(const TDruckdefinition &) const = default;
};

class TDruckdefinitionen {
public:
    // Reads the discipline's rows. Throws db::TDatenbankFehler.
    void Laden(const QSqlDatabase &db, int wbId);
    void Verwerfen();

    const std::vector<TDruckdefinition> &Zeilen() const { return m_zeilen; }
    TDruckdefinition &Zeile(int index) { return m_zeilen.at(static_cast<std::size_t>(index)); }
    // The indices of one type's rows, in the order they were read or added.
    std::vector<int> VomTyp(const QString &typ) const;
    int Anzahl(const QString &typ) const { return static_cast<int>(VomTyp(typ).size()); }
    // A new row of the type ("unbenannt"); its index.
    int Neu(const QString &typ);
    void Loeschen(int index);
    // Takes a template's design and title into a row (the title cut to the
    // column's 20 characters).
    void VorlageUebernehmen(int index, const QByteArray &report, const QString &titel);
    // A title typed for a row (trimmed). A changed title longer than the
    // column holds is refused: the reason, and the row keeps its title. A
    // stored title is written back as it is, also a longer one.
    QString TitelSetzen(int index, const QString &titel);
    // Drops the team types (teams switched off).
    void MannschaftstypenEntfernen();
    // The rows as held, every one of them not stored yet (for a copy into
    // another discipline); nothing is marked as deleted.
    TDruckdefinitionen AlsNeueZeilen() const;

    bool Geaendert() const { return m_zeilen != m_geladen || !m_geloescht.empty(); }
    // Writes inserts, updates and deletes for discipline `wbId` (inside the
    // caller's transaction). Throws db::TDatenbankFehler.
    void Schreiben(const QSqlDatabase &db, int wbId);

private:
    std::vector<TDruckdefinition> m_zeilen;
    std::vector<TDruckdefinition> m_geladen;
    std::vector<int> m_geloescht;   // stored rows deleted in memory
};

struct TPreis {
    std::optional<int> uniId;
    int rangVon = 0;
    int rangBis = 0;
    QString betrag = QStringLiteral("0");
    bool geldpreis = true;
    bool operator==(const TPreis &) const = default;
};

class TPreisliste {
public:
    explicit TPreisliste(IUserDialogs &dialoge) : m_dialoge(&dialoge) {}

    static QString BisKleinerVon() { return QStringLiteral("Bis ist kleiner als Von. Unmöglich!"); }
    static QString Ueberlappung()
    {
        return QStringLiteral("HALT!, Bereichsüberlappung, kontrollieren Sie Von- und BisWert");
    }
    static QString WirklichLoeschen() { return QStringLiteral("Wirklich löschen?"); }

    // An amount as it is stored: a number (also with grouping, "1.000,00",
    // a point as decimal separator, "12.5", or written with its currency,
    // "50 €", "EUR 12,50", "50,-") rewritten as "#0.00"; any other text (a
    // prize in kind) as typed. nullopt for a prize in kind.
    static std::optional<double> Betragswert(const QString &text);
    static QString BetragNormalisiert(const QString &text);

    // Reads the discipline's prizes ordered by ranks; each row is posted once
    // (amounts normalised). Throws db::TDatenbankFehler.
    void Laden(const QSqlDatabase &db, int id);
    void Verwerfen();

    const std::vector<TPreis> &Zeilen() const { return m_zeilen; }

    enum class TBuchung { Gebucht, Verworfen, Abgelehnt };
    // Posts a row (a new one when index == size): both ranks 0 drop it
    // silently; "Bis" below "Von" is refused with a message; the amount is
    // normalised and a prize in kind is no money prize. An overlap with
    // another row is reported after the post; the row stays.
    TBuchung Buchen(int index, int rangVon, int rangBis, const QString &betrag);
    // "Wirklich löschen?" (Yes/No); true when the row was deleted.
    bool Loeschen(int index);

    // The first pair of rows whose ranges overlap; nullopt when none do.
    std::optional<std::pair<int, int>> Ueberlappend() const;
    // (rangbis - rangvon + 1) x amount over the money prizes.
    double Summe() const;
    static QString SummeText(double summe);

    bool Geaendert() const { return m_zeilen != m_geladen || !m_geloescht.empty(); }
    // Writes the rows for discipline `id` (inside the caller's transaction).
    void Schreiben(const QSqlDatabase &db, int id);

private:
    IUserDialogs *m_dialoge;
    std::vector<TPreis> m_zeilen;
    std::vector<TPreis> m_geladen;
    std::vector<int> m_geloescht;
};

} // namespace orvo
