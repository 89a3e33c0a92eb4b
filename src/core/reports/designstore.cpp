/*
 * Reads and writes the tables qrdesigns and Reportvorlagen through the platform SQL helpers, and
 * takes a design's title, group, type and description from its XML. Every text written is cut to
 * the declared width of its column by Gekuerzt, and title lookups cut the same way so they match
 * what was stored. Storing first parses the design, so bytes that are no design raise
 * TDatenbankFehler before anything is written. New rows are inserted, then filled by an UPDATE in
 * the same transaction, so an empty title can become "Report <id>" with the new id.
 */
#include "core/reports/designstore.h"

#include "platform/sql.h"
#include "platform/report/reportxml.h"

#include <QSqlRecord>

namespace orvo {

namespace {

// The text cut to the declared width of the column (no width: unchanged).
QString Gekuerzt(const QSqlDatabase &db, const QString &tabelle, const QString &spalte, const QString &text)
{
    // A width of zero or less means none is declared and the text stays whole; with width 40 a
    // 52-character title keeps its first 40 characters.
    const int breite = db::TextBreite(db, tabelle, spalte);
    return breite > 0 && text.size() > breite ? text.left(breite) : text;
}

// A missing column or NULL gives an empty string.
QString Text(const QSqlRecord &r, const char *spalte)
{
    return r.value(QLatin1String(spalte)).toString();
}

// mitBytes is false for list reads, whose SELECT has no qrd column, and true for the single-row
// read by SELECT *.
TQrDesign DesignAus(const QSqlRecord &r, bool mitBytes)
{
    TQrDesign d;
    d.id = r.value(QStringLiteral("qrd_id")).toInt();
    d.bez = Text(r, "Bez");
    d.gruppe = Text(r, "Gruppe");
    d.typ = Text(r, "typ");
    d.beschreibung = Text(r, "Beschreibung");
    if (mitBytes)
        d.qrd = r.value(QStringLiteral("qrd")).toByteArray();
    return d;
}

TVorlage VorlageAus(const QSqlRecord &r)
{
    TVorlage v;
    v.id = r.value(QStringLiteral("id")).toInt();
    v.titel = Text(r, "Titel");
    v.type = Text(r, "Type");
    v.beschreibung = Text(r, "Beschreibung");
    return v;
}

// Turns a failed parse into the database error type, so callers catch one exception kind.
TDesignKennung KennungOderFehler(const QByteArray &bytes)
{
    const auto kennung = DesignKennung(bytes);
    if (!kennung)
        throw db::TDatenbankFehler(QStringLiteral("Die Datei enthält keinen Report dieses Programms."));
    return *kennung;
}

int NeueId(const QSqlDatabase &db)
{
    // In SQLite last_insert_rowid belongs to the connection, so this must run on m_db right after
    // the INSERT; it gives 0 when no value comes back.
    const auto id = db::Wert(db, QStringLiteral("SELECT last_insert_rowid()"));
    return id ? id->toInt() : 0;
}

} // namespace

std::optional<TDesignKennung> DesignKennung(const QByteArray &bytes)
{
    // The whole design is read: a damaged one is never stored.
    const auto report = report::ReportFromXml(bytes);
    // A design that does not parse has no identity, and callers treat it as no design.
    if (!report)
        return std::nullopt;
    TDesignKennung k;
    k.titel = report->title;
    k.gruppe = report->DescriptionValue(QStringLiteral("Gruppe"));
    k.typ = report->DescriptionValue(QStringLiteral("Typ"));
    k.beschreibung = report->DescriptionValue(QStringLiteral("Beschreibung"));
    return k;
}

// ---------------------------------------------------------------- qrdesigns

std::vector<TQrDesign> TDesignTabelle::Liste() const
{
    std::vector<TQrDesign> out;
    // The blob is left out of the list; Design(id) reads it for one row.
    for (const QSqlRecord &r : db::Zeilen(m_db, QStringLiteral("SELECT qrd_id, Bez, Gruppe, typ, Beschreibung FROM qrdesigns ORDER BY qrd_id")))
        out.push_back(DesignAus(r, false));
    return out;
}

std::optional<TQrDesign> TDesignTabelle::Design(int id) const
{
    const auto zeilen = db::Zeilen(m_db, QStringLiteral("SELECT * FROM qrdesigns WHERE qrd_id = :id"), {{QStringLiteral(":id"), id}});
    if (zeilen.empty())
        return std::nullopt;
    return DesignAus(zeilen.front(), true);
}

QString TDesignTabelle::BezFuerTitel(const QString &titel) const
{
    return Gekuerzt(m_db, QStringLiteral("qrdesigns"), QStringLiteral("Bez"), titel);
}

std::optional<int> TDesignTabelle::IdMitTitel(const QString &titel) const
{
    // An empty title never matches, so a design without title is always added as a new row.
    if (titel.isEmpty())
        return std::nullopt;
    // The title is cut like Bez on storing, compared byte for byte (COLLATE BINARY, so case
    // counts), and the lowest id wins when several rows share it; min over no rows yields NULL,
    // hence the isNull check.
    const auto id = db::Wert(m_db, QStringLiteral("SELECT min(qrd_id) FROM qrdesigns WHERE Bez = :bez COLLATE BINARY"),
                             {{QStringLiteral(":bez"), BezFuerTitel(titel)}});
    if (!id || id->isNull())
        return std::nullopt;
    return id->toInt();
}

int TDesignTabelle::Speichern(const QByteArray &bytes, std::optional<int> id)
{
    // Parsing before the transaction means a broken design leaves the table untouched.
    const TDesignKennung k = KennungOderFehler(bytes);
    db::TTransaktion t(m_db);
    // The INSERT only creates the row and its id; the UPDATE below fills every column for new and
    // replaced rows alike.
    if (!id) {
        db::Ausfuehren(m_db, QStringLiteral("INSERT INTO qrdesigns (qrd) VALUES (:qrd)"), {{QStringLiteral(":qrd"), bytes}});
        id = NeueId(m_db);
    }
    // An empty title becomes "Report <id>", e.g. "Report 17" for a new row with id 17; an empty
    // description becomes two blanks.
    const QString bez = k.titel.isEmpty() ? QStringLiteral("Report %1").arg(*id) : k.titel;
    const QString beschreibung = k.beschreibung.isEmpty() ? QStringLiteral("  ") : k.beschreibung;
    const QString tab = QStringLiteral("qrdesigns");
    const QSqlQuery q = db::Ausfuehren(
        m_db,
        QStringLiteral("UPDATE qrdesigns SET qrd = :qrd, Bez = :bez, Gruppe = :gruppe, typ = :typ, "
                       "Beschreibung = :beschreibung WHERE qrd_id = :id"),
        {{QStringLiteral(":qrd"), bytes},
         {QStringLiteral(":bez"), Gekuerzt(m_db, tab, QStringLiteral("Bez"), bez)},
         {QStringLiteral(":gruppe"), Gekuerzt(m_db, tab, QStringLiteral("Gruppe"), k.gruppe)},
         {QStringLiteral(":typ"), Gekuerzt(m_db, tab, QStringLiteral("typ"), k.typ)},
         {QStringLiteral(":beschreibung"), Gekuerzt(m_db, tab, QStringLiteral("Beschreibung"), beschreibung)},
         {QStringLiteral(":id"), *id}});
    // Replacing an id that no longer exists changes no row; the throw skips the commit.
    if (q.numRowsAffected() != 1)
        throw db::TDatenbankFehler(QStringLiteral("Der Report %1 ist nicht mehr vorhanden.").arg(*id));
    t.Commit();
    return *id;
}

void TDesignTabelle::Loeschen(int id)
{
    // Deleting an id that is not there raises no error here.
    db::Ausfuehren(m_db, QStringLiteral("DELETE FROM qrdesigns WHERE qrd_id = :id"), {{QStringLiteral(":id"), id}});
}

// ---------------------------------------------------------------- Reportvorlagen

std::vector<TVorlage> TVorlagenTabelle::Liste(const QString &sortType) const
{
    std::vector<TVorlage> out;
    // An empty sort type lists every template; otherwise Type must match exactly.
    const auto zeilen = sortType.isEmpty()
        ? db::Zeilen(m_db, QStringLiteral("SELECT id, Titel, Type, Beschreibung FROM Reportvorlagen ORDER BY id"))
        : db::Zeilen(m_db, QStringLiteral("SELECT id, Titel, Type, Beschreibung FROM Reportvorlagen WHERE Type = :t ORDER BY id"),
                     {{QStringLiteral(":t"), sortType}});
    for (const QSqlRecord &r : zeilen)
        out.push_back(VorlageAus(r));
    return out;
}

std::optional<TVorlage> TVorlagenTabelle::Vorlage(int id) const
{
    const auto zeilen = db::Zeilen(m_db, QStringLiteral("SELECT id, Titel, Type, Beschreibung FROM Reportvorlagen WHERE id = :id"),
                                   {{QStringLiteral(":id"), id}});
    if (zeilen.empty())
        return std::nullopt;
    return VorlageAus(zeilen.front());
}

QByteArray TVorlagenTabelle::Report(int id) const
{
    const auto v = db::Wert(m_db, QStringLiteral("SELECT report FROM Reportvorlagen WHERE id = :id"), {{QStringLiteral(":id"), id}});
    // An unknown id gives an empty byte array.
    return v ? v->toByteArray() : QByteArray();
}

std::optional<int> TVorlagenTabelle::IdMitTitel(const QString &titel) const
{
    if (titel.isEmpty())
        return std::nullopt;
    // Same matching as TDesignTabelle::IdMitTitel: cut to the width of Titel, binary compare,
    // lowest id.
    const auto id = db::Wert(m_db, QStringLiteral("SELECT min(id) FROM Reportvorlagen WHERE Titel = :t COLLATE BINARY"),
                             {{QStringLiteral(":t"), Gekuerzt(m_db, QStringLiteral("Reportvorlagen"), QStringLiteral("Titel"), titel)}});
    if (!id || id->isNull())
        return std::nullopt;
    return id->toInt();
}

void TVorlagenTabelle::Post(int id, const QString &titel, const QString &type, const QString &beschreibung)
{
    const QString tab = QStringLiteral("Reportvorlagen");
    // All three text columns are written at once, each cut to its width; an empty type or
    // description is replaced by UnbekannterTyp() or KeineBeschreibung().
    const QSqlQuery q = db::Ausfuehren(
        m_db, QStringLiteral("UPDATE Reportvorlagen SET Titel = :titel, Type = :type, Beschreibung = :b WHERE id = :id"),
        {{QStringLiteral(":titel"), Gekuerzt(m_db, tab, QStringLiteral("Titel"), titel)},
         {QStringLiteral(":type"), Gekuerzt(m_db, tab, QStringLiteral("Type"), type.isEmpty() ? UnbekannterTyp() : type)},
         {QStringLiteral(":b"), Gekuerzt(m_db, tab, QStringLiteral("Beschreibung"), beschreibung.isEmpty() ? KeineBeschreibung() : beschreibung)},
         {QStringLiteral(":id"), id}});
    // A vanished row is detected by the affected-row count, as in Speichern.
    if (q.numRowsAffected() != 1)
        throw db::TDatenbankFehler(QStringLiteral("Die Vorlage %1 ist nicht mehr vorhanden.").arg(id));
}

int TVorlagenTabelle::Neu(const QString &type)
{
    db::TTransaktion t(m_db);
    // The row starts with an empty title; Post then keeps the title empty and fills type and
    // description with their defaults.
    db::Ausfuehren(m_db, QStringLiteral("INSERT INTO Reportvorlagen (Titel) VALUES ('')"));
    const int id = NeueId(m_db);
    Post(id, QString(), type, QString());
    t.Commit();
    return id;
}

void TVorlagenTabelle::TitelSetzen(int id, const QString &titel)
{
    // The row is read first to keep type and description, because Post overwrites all three
    // columns.
    const auto v = Vorlage(id);
    if (!v)
        throw db::TDatenbankFehler(QStringLiteral("Die Vorlage %1 ist nicht mehr vorhanden.").arg(id));
    Post(id, titel, v->type, v->beschreibung);
}

void TVorlagenTabelle::BeschreibungSetzen(int id, const QString &beschreibung)
{
    const auto v = Vorlage(id);
    if (!v)
        throw db::TDatenbankFehler(QStringLiteral("Die Vorlage %1 ist nicht mehr vorhanden.").arg(id));
    Post(id, v->titel, v->type, beschreibung);
}

void TVorlagenTabelle::Loeschen(int id)
{
    db::Ausfuehren(m_db, QStringLiteral("DELETE FROM Reportvorlagen WHERE id = :id"), {{QStringLiteral(":id"), id}});
}

int TVorlagenTabelle::Importieren(const QByteArray &bytes, std::optional<int> id)
{
    const TDesignKennung k = KennungOderFehler(bytes);
    db::TTransaktion t(m_db);
    // A replaced row gets its bytes by a separate UPDATE; an id that no longer exists is caught by
    // Post's row count, and the throw skips the commit.
    if (!id) {
        db::Ausfuehren(m_db, QStringLiteral("INSERT INTO Reportvorlagen (report) VALUES (:r)"), {{QStringLiteral(":r"), bytes}});
        id = NeueId(m_db);
    } else {
        db::Ausfuehren(m_db, QStringLiteral("UPDATE Reportvorlagen SET report = :r WHERE id = :id"),
                       {{QStringLiteral(":r"), bytes}, {QStringLiteral(":id"), *id}});
    }
    // Title and description defaults are the same as in Speichern; an empty type gets Post's
    // default.
    Post(*id, k.titel.isEmpty() ? QStringLiteral("Report %1").arg(*id) : k.titel, k.typ,
         k.beschreibung.isEmpty() ? QStringLiteral("  ") : k.beschreibung);
    t.Commit();
    return *id;
}

void TVorlagenTabelle::BearbeitetSpeichern(int id, const QByteArray &bytes, const QString &sortType)
{
    // The existence check runs before the transaction, so an unknown id writes nothing.
    const auto v = Vorlage(id);
    if (!v)
        throw db::TDatenbankFehler(QStringLiteral("Die Vorlage %1 ist nicht mehr vorhanden.").arg(id));
    db::TTransaktion t(m_db);
    db::Ausfuehren(m_db, QStringLiteral("UPDATE Reportvorlagen SET report = :r WHERE id = :id"),
                   {{QStringLiteral(":r"), bytes}, {QStringLiteral(":id"), id}});
    // An empty sort type keeps the stored type; title and description are written back unchanged
    // except for being cut to width again.
    Post(id, v->titel, sortType.isEmpty() ? v->type : sortType, v->beschreibung);
    t.Commit();
}

} // namespace orvo
