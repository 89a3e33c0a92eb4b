#pragma once
// Where the document designs live.
//
// - qrdesigns: the program's documents (tickets, cards, lists, payout and
//   shot-picture reports), listed by the design list and the main menu and
//   printed by the printing module.
// - Reportvorlagen: the library of result-list templates.
//
// A design's identity (title, "Gruppe", "Typ", "Beschreibung") is read from
// the bytes being stored, never from what some window holds at the time.
// New rows take their ids from the database (AUTOINCREMENT), so an id is
// never given twice: an event option that pointed at a deleted design finds
// nothing instead of a newer design.
//
// The functions throw db::TDatenbankFehler when the database fails.
#include <QByteArray>
#include <QSqlDatabase>
#include <QString>

#include <optional>
#include <vector>

namespace orvo {

// The identity of a design as read from its bytes.
struct TDesignKennung {
    QString titel;          // report title; empty when the design has none
    QString gruppe;         // description line "Gruppe"
    QString typ;            // description line "Typ"
    QString beschreibung;   // description line "Beschreibung"
};
// nullopt when the bytes are no design of this program.
std::optional<TDesignKennung> DesignKennung(const QByteArray &bytes);

// One row of qrdesigns (the design itself only when asked for).
struct TQrDesign {
    int id = 0;
    QString bez, gruppe, typ, beschreibung;
    QByteArray qrd;
};

class TDesignTabelle {
public:
    explicit TDesignTabelle(QSqlDatabase db) : m_db(std::move(db)) {}

    // Every row in id order, without the design bytes.
    std::vector<TQrDesign> Liste() const;
    std::optional<TQrDesign> Design(int id) const;

    // The lowest id whose Bez is exactly the title as it would be stored.
    std::optional<int> IdMitTitel(const QString &titel) const;

    // Stores a design: a new row (id nullopt) or over the row with that id.
    // Bez := the title cut to the column's width, or "Report " + id when the
    // design has none; Gruppe, Typ and Beschreibung from the description
    // lines, an empty Beschreibung as two blanks. Returns the row's id;
    // throws when the bytes are no design or the row is gone.
    int Speichern(const QByteArray &bytes, std::optional<int> id = std::nullopt);
    void Loeschen(int id);

    // Bez as it is stored for a title (cut to the width of the column).
    QString BezFuerTitel(const QString &titel) const;

private:
    QSqlDatabase m_db;
};

// One row of Reportvorlagen.
struct TVorlage {
    int id = 0;
    QString titel, type, beschreibung;
};

class TVorlagenTabelle {
public:
    explicit TVorlagenTabelle(QSqlDatabase db) : m_db(std::move(db)) {}

    static QString UnbekannterTyp() { return QStringLiteral("unbekannt"); }
    static QString KeineBeschreibung() { return QStringLiteral("keine Bescheibung vorhanden"); }

    // The templates in id order; with a sort-type word only those of exactly
    // that type (without regard to case: "Blattl" lists no "MBlattl").
    std::vector<TVorlage> Liste(const QString &sortType = QString()) const;
    std::optional<TVorlage> Vorlage(int id) const;
    // The design of a template; a NULL field gives an empty array.
    QByteArray Report(int id) const;
    std::optional<int> IdMitTitel(const QString &titel) const;

    // "Neuer Report": an empty template of the given type.
    int Neu(const QString &type);
    // Edits of the released grid and memo.
    void TitelSetzen(int id, const QString &titel);
    void BeschreibungSetzen(int id, const QString &beschreibung);
    void Loeschen(int id);

    // Stores an imported design: Titel := its title, or "Report " + id when
    // it has none; Type := its "Typ" line; Beschreibung := its
    // "Beschreibung" line, two blanks when empty. Returns the id.
    int Importieren(const QByteArray &bytes, std::optional<int> id = std::nullopt);
    // Stores a design edited in the designer into its template. The type
    // becomes `sortType` when the library serves a discipline; from the main
    // menu (`sortType` empty) the template keeps its type.
    void BearbeitetSpeichern(int id, const QByteArray &bytes, const QString &sortType);

private:
    // The rules of every post: an empty Type is "unbekannt", an empty
    // Beschreibung "keine Bescheibung vorhanden", texts cut to the widths.
    void Post(int id, const QString &titel, const QString &type, const QString &beschreibung);

    QSqlDatabase m_db;
};

} // namespace orvo
