/*
 * Reads and edits the result tables (Starter, Ergebnis, Wettk, Zuordnung, Scheiben) for the
 * correction dialog, through a database handle fetched anew from `m_verbindung` for each call.
 * Results are rows of Ergebnis, and a series is a Scheiben row that Zuordnung links to a result at
 * a position. Every method catches `db::TDatenbankFehler` and shows it through `m_dialoge`, so
 * callers only see empty rows, `false`, `0` or `std::nullopt`. Writes that touch several rows run
 * inside one `db::TTransaktion` and reach `Commit` only when every step passed. Shots go out
 * through `SerieLesen` with the check bit set, and `SerieSchreiben` clears that bit before
 * comparing them back.
 */
#include "results/korrektur/datenkorrektur.h"

#include "platform/delphi.h"
#include "platform/german.h"
#include "platform/sortiertext.h"
#include "platform/sql.h"
#include "shared/targets/scheibenmasse.h"

#include <QDateTime>

namespace orvo {

namespace {

// Highest position of a result, 0 without series.
int HoechstePosition(const QSqlDatabase &db, int ergId)
{
    // `max(Pos)` gives one row holding NULL when the result has no links, so both an absent and a
    // NULL value count as 0; callers add 1 and start at position 1.
    const auto p = db::Wert(db, QStringLiteral("SELECT max(Pos) FROM Zuordnung WHERE Erg_id = :erg"),
                            {{QStringLiteral(":erg"), ergId}});
    return p && !p->isNull() ? p->toInt() : 0;
}

bool HaeltSerie(const QSqlDatabase &db, int ergId, int schId)
{
    // Only whether a row comes back matters; its value is ignored.
    return db::Wert(db, QStringLiteral("SELECT 1 FROM Zuordnung WHERE Erg_id = :erg AND Scheiben_id = :sch"),
                    {{QStringLiteral(":erg"), ergId}, {QStringLiteral(":sch"), schId}})
        .has_value();
}

// "Bezeichnung" and start number of a result.
std::optional<std::pair<QString, int>> ErgebnisName(const QSqlDatabase &db, int ergId)
{
    // LEFT JOIN keeps a result whose shooting type row is gone; its Bezeichnung then reads as an
    // empty string.
    const auto z = db::Zeilen(db,
                              QStringLiteral("SELECT w.Bezeichnung, e.Startnr FROM Ergebnis e "
                                             "LEFT JOIN Wettk w ON w.DP_ID = e.DP_Id WHERE e.Erg_id = :erg"),
                              {{QStringLiteral(":erg"), ergId}});
    // No row means the result id no longer exists; callers then stop without asking or showing
    // anything.
    if (z.empty())
        return std::nullopt;
    return std::make_pair(z.front().value(0).toString(), z.front().value(1).toInt());
}

} // namespace

TDatenkorrektur::TDatenkorrektur(std::function<QSqlDatabase()> verbindung, IUserDialogs &dialoge)
    : m_verbindung(std::move(verbindung)), m_dialoge(dialoge)
{
}

// Always returns false, so callers can end with `return fehler(...)` in one step.
bool TDatenkorrektur::fehler(const QString &text)
{
    m_dialoge.MessageDlg(text, MsgType::Error, mbOK);
    return false;
}

bool TDatenkorrektur::frage(const QString &text)
{
    // Only the OK button confirms; Cancel or closing the dialog counts as no.
    return m_dialoge.MessageDlg(text, MsgType::Confirmation, mbOK | mbCancel) == MsgResult::Ok;
}

// On a database error the message is shown and an empty vector comes back, which callers cannot
// tell apart from a read that found no rows.
std::vector<QSqlRecord> TDatenkorrektur::zeilen(const QString &sql, const db::TParameter &parameter)
{
    try {
        return db::Zeilen(m_verbindung(), sql, parameter);
    } catch (const db::TDatenbankFehler &e) {
        fehler(e.Text());
        return {};
    }
}

std::vector<QSqlRecord> TDatenkorrektur::Starter(TStarterOrdnung ordnung)
{
    // The surname order ends with Startnr so that starters with equal names keep a fixed order.
    return zeilen(ordnung == TStarterOrdnung::Startnummer
                      ? QStringLiteral("SELECT * FROM Starter ORDER BY Startnr")
                      : QStringLiteral("SELECT * FROM Starter ORDER BY ") +
                            SortiertextOrdnung({QStringLiteral("Nachname"), QStringLiteral("Vorname")}) +
                            QStringLiteral(", Startnr"));
}

std::vector<QSqlRecord> TDatenkorrektur::Ergebnisse(int startnr)
{
    // INNER JOIN leaves out results whose shooting type is missing in Wettk; equal ScheibenKZ are
    // ordered by Erg_id.
    return zeilen(QStringLiteral("SELECT e.Erg_id, e.Startnr, e.DP_Id, w.Bezeichnung, w.ScheibenKZ, "
                                 "w.Scheibentyp, w.Teilermessung FROM Wettk w "
                                 "INNER JOIN Ergebnis e ON w.DP_ID = e.DP_Id "
                                 "WHERE e.Startnr = :nr ORDER BY w.ScheibenKZ, e.Erg_id"),
                  {{QStringLiteral(":nr"), startnr}});
}

std::vector<QSqlRecord> TDatenkorrektur::Serien(int ergId)
{
    // Sch_id is the second sort key because two series can share one position of a result.
    return zeilen(QStringLiteral("SELECT z.Erg_id, z.Pos, z.Scheiben_id, s.* FROM Scheiben s "
                                 "INNER JOIN Zuordnung z ON s.Sch_id = z.Scheiben_id "
                                 "WHERE z.Erg_id = :erg ORDER BY z.Pos, s.Sch_id"),
                  {{QStringLiteral(":erg"), ergId}});
}

std::vector<QSqlRecord> TDatenkorrektur::Schiessarten()
{
    return zeilen(QStringLiteral("SELECT DP_ID, Bezeichnung, ScheibenKZ FROM Wettk ORDER BY ScheibenKZ, DP_ID"));
}

std::optional<int> TDatenkorrektur::StartnummerZeile(const std::vector<QSqlRecord> &starter, int startnr)
{
    // Linear scan; the first row with that start number gives the index into `starter`, the vector
    // the grid shows.
    for (std::size_t i = 0; i < starter.size(); ++i)
        if (starter[i].value(QStringLiteral("Startnr")).toInt() == startnr)
            return static_cast<int>(i);
    return std::nullopt;
}

std::optional<int> TDatenkorrektur::NachnameZeile(const std::vector<QSqlRecord> &starter, const QString &text)
{
    // Case-sensitive prefix match on the stored surname, first hit wins.
    for (std::size_t i = 0; i < starter.size(); ++i)
        if (starter[i].value(QStringLiteral("Nachname")).toString().startsWith(text, Qt::CaseSensitive))
            return static_cast<int>(i);
    return std::nullopt;
}

const QStringList &TDatenkorrektur::SerienSpalten()
{
    // Built once on first use: Pos, Summe, AE_datum, R1..R15, T1..T15, innZ, 34 names in all.
    // `SerieAendern` relies on this list to allow a column name into its SQL text.
    static const QStringList spalten = [] {
        QStringList s{QStringLiteral("Pos"), QStringLiteral("Summe"), QStringLiteral("AE_datum")};
        for (int n = 1; n <= kSchuesseProSerie; ++n)
            s << QStringLiteral("R%1").arg(n);
        for (int n = 1; n <= kSchuesseProSerie; ++n)
            s << QStringLiteral("T%1").arg(n);
        s << QStringLiteral("innZ");
        return s;
    }();
    return spalten;
}

std::optional<QString> TDatenkorrektur::SerienWertPruefen(const QString &spalte, const QString &text, QVariant *wert)
{
    const QString t = text.trimmed();
    // An empty cell stores NULL for every column except Pos, which the link row needs.
    if (t.isEmpty()) {
        if (spalte == QLatin1String("Pos"))
            return QStringLiteral("Die Position einer Serie darf nicht leer sein.");
        *wert = QVariant();
        return std::nullopt;
    }
    if (spalte == QLatin1String("AE_datum")) {
        // The German date (with or without time) is stored as ISO text, the same form `SerieNeu`
        // writes.
        if (const auto zeit = ParseGermanDateTime(t)) {
            *wert = IsoDateTime(*zeit);
            return std::nullopt;
        }
        return QStringLiteral("\"%1\" ist kein gültiges Datum (TT.MM.JJJJ oder TT.MM.JJJJ hh:mm:ss).").arg(t);
    }
    if (spalte == QLatin1String("Summe")) {
        if (const auto zahl = ParseGermanNumber(t)) {
            *wert = *zahl;
            return std::nullopt;
        }
        return QStringLiteral("\"%1\" ist keine gültige Zahl.").arg(t);
    }
    // Pos, Rn, Tn and innZ all fall through to here and must be whole numbers.
    const auto ganz = ParseInteger(t);
    if (!ganz)
        return QStringLiteral("\"%1\" ist keine ganze Zahl.").arg(t);
    // For example "0" in Pos is refused while "0" in R3 is stored as 0.
    if (spalte == QLatin1String("Pos") && *ganz < 1)
        return QStringLiteral("Die Position einer Serie beginnt bei 1.");
    *wert = *ganz;
    return std::nullopt;
}

bool TDatenkorrektur::SerieAendern(int ergId, int pos, int schId, const std::map<QString, QVariant> &werte)
{
    try {
        const QSqlDatabase db = m_verbindung();
        db::TTransaktion t(db);
        QStringList zuweisungen;
        db::TParameter p;
        // `werte` is a std::map, so columns are handled in key order; the Pos update and the
        // Scheiben update touch different tables, so that order does not change the result.
        for (const auto &[spalte, wert] : werte) {
            // Unknown names are dropped silently; this is what makes the `%1` interpolation below
            // limited to the fixed list.
            if (!SerienSpalten().contains(spalte))
                continue;   // column names come only from the fixed list
            if (spalte == QLatin1String("Pos")) {
                // The link is found by result, old position and series together, so another series
                // sharing that position keeps its place.
                db::Ausfuehren(db, QStringLiteral("UPDATE Zuordnung SET Pos = :neu WHERE Erg_id = :erg AND Pos = :pos "
                                                  "AND Scheiben_id = :sch"),
                               {{QStringLiteral(":neu"), wert},
                                {QStringLiteral(":erg"), ergId},
                                {QStringLiteral(":pos"), pos},
                                {QStringLiteral(":sch"), schId}});
                continue;
            }
            // Each column binds a parameter of its own name, e.g. R3 gives "R3 = :R3"; `:sch_id`
            // is not a column name, so it cannot clash.
            zuweisungen << QStringLiteral("%1 = :%1").arg(spalte);
            p.emplace_back(QLatin1Char(':') + spalte, wert);
        }
        // With only Pos changed no Scheiben update runs.
        if (!zuweisungen.isEmpty()) {
            p.emplace_back(QStringLiteral(":sch_id"), schId);
            db::Ausfuehren(db, QStringLiteral("UPDATE Scheiben SET %1 WHERE Sch_id = :sch_id").arg(zuweisungen.join(u", ")),
                           p);
        }
        t.Commit();
        return true;
    } catch (const db::TDatenbankFehler &e) {
        return fehler(e.Text());
    }
}

bool TDatenkorrektur::NeueSchiessart(int startnr, int dpId)
{
    try {
        const QSqlDatabase db = m_verbindung();
        // The duplicate check and the insert share one write transaction, so no second insert of
        // the same pair can slip between them.
        db::TTransaktion t(db, db::TTransaktion::Schreiben);
        if (db::Wert(db, QStringLiteral("SELECT 1 FROM Ergebnis WHERE Startnr = :nr AND DP_Id = :dp"),
                     {{QStringLiteral(":nr"), startnr}, {QStringLiteral(":dp"), dpId}})) {
            // Returning here leaves the transaction without `Commit`, so nothing is written.
            m_dialoge.ShowMessage(QStringLiteral("Wettbewerb ist bereits vorhanden"));
            return false;
        }
        db::Ausfuehren(db, QStringLiteral("INSERT INTO Ergebnis (DP_Id, Startnr) VALUES (:dp, :nr)"),
                       {{QStringLiteral(":dp"), dpId}, {QStringLiteral(":nr"), startnr}});
        t.Commit();
        return true;
    } catch (const db::TDatenbankFehler &e) {
        return fehler(e.Text());
    }
}

bool TDatenkorrektur::SchiessartLoeschen(int ergId)
{
    try {
        const QSqlDatabase db = m_verbindung();
        // The name is read before asking so the question shows the shooting type and start number;
        // a missing result returns false with no message.
        const auto name = ErgebnisName(db, ergId);
        if (!name)
            return false;
        if (!frage(QStringLiteral("\"%1\" bei Startnr:%2 wirklich löschen?").arg(name->first).arg(name->second)))
            return false;
        // The transaction starts only after the user agreed; links go first, then the result row.
        // Scheiben rows are not deleted and stay in the table.
        db::TTransaktion t(db);
        db::Ausfuehren(db, QStringLiteral("DELETE FROM Zuordnung WHERE Erg_id = :erg"), {{QStringLiteral(":erg"), ergId}});
        db::Ausfuehren(db, QStringLiteral("DELETE FROM Ergebnis WHERE Erg_id = :erg"), {{QStringLiteral(":erg"), ergId}});
        t.Commit();
        return true;
    } catch (const db::TDatenbankFehler &e) {
        return fehler(e.Text());
    }
}

bool TDatenkorrektur::SerieLoeschen(int ergId, int pos, int schId)
{
    try {
        const QSqlDatabase db = m_verbindung();
        const auto name = ErgebnisName(db, ergId);
        if (!name)
            return false;
        if (!frage(QStringLiteral("%1. Serie von \"%2\" bei Startnr:%3 wirklich löschen?")
                       .arg(pos)
                       .arg(name->first)
                       .arg(name->second)))
            return false;
        // `:sch = 0` deletes every link at that position; with e.g. schId 57 only the link to
        // series 57 goes.
        db::Ausfuehren(db,
                       QStringLiteral("DELETE FROM Zuordnung WHERE Erg_id = :erg AND Pos = :pos "
                                      "AND (:sch = 0 OR Scheiben_id = :sch)"),
                       {{QStringLiteral(":erg"), ergId}, {QStringLiteral(":pos"), pos}, {QStringLiteral(":sch"), schId}});
        return true;
    } catch (const db::TDatenbankFehler &e) {
        return fehler(e.Text());
    }
}

int TDatenkorrektur::SerieNeu(int ergId)
{
    try {
        const QSqlDatabase db = m_verbindung();
        // Reading the highest position and inserting the new link in one write transaction keeps
        // two calls from choosing the same position.
        db::TTransaktion t(db, db::TTransaktion::Schreiben);
        const int pos = HoechstePosition(db, ergId) + 1;
        // The new Scheiben row carries only the current time; `lastInsertId` gives its Sch_id for
        // the link.
        const int schId = db::Ausfuehren(db, QStringLiteral("INSERT INTO Scheiben (AE_datum) VALUES (:datum)"),
                                         {{QStringLiteral(":datum"), IsoDateTime(QDateTime::currentDateTime())}})
                              .lastInsertId()
                              .toInt();
        db::Ausfuehren(db, QStringLiteral("INSERT INTO Zuordnung (Erg_id, Pos, Scheiben_id) VALUES (:erg, :pos, :sch)"),
                       {{QStringLiteral(":erg"), ergId}, {QStringLiteral(":pos"), pos}, {QStringLiteral(":sch"), schId}});
        t.Commit();
        return schId;
    } catch (const db::TDatenbankFehler &e) {
        fehler(e.Text());
        // 0 is the failure value the callers check.
        return 0;
    }
}

bool TDatenkorrektur::SerieVerknuepfen(int quelle, int ziel, TVerknuepfungsart art, int schId)
{
    try {
        const QSqlDatabase db = m_verbindung();
        db::TTransaktion t(db, db::TTransaktion::Schreiben);
        // Refused whenever the target already links the series, which also refuses a move within
        // one result.
        if (HaeltSerie(db, ziel, schId))
            return fehler(DoppeltText());
        // The series is appended after the target's last position, e.g. after positions 1 to 4 it
        // lands at 5.
        const int pos = HoechstePosition(db, ziel) + 1;
        if (art == TVerknuepfungsart::Verschieben) {
            // One link of the source moves; should the source hold the series
            // twice, the other one stays.
            const auto rowid = db::Wert(db,
                                        QStringLiteral("SELECT rowid FROM Zuordnung WHERE Erg_id = :erg AND "
                                                       "Scheiben_id = :sch ORDER BY Pos LIMIT 1"),
                                        {{QStringLiteral(":erg"), quelle}, {QStringLiteral(":sch"), schId}});
            // The source may have lost the link since the grid was filled; then the move is
            // refused.
            if (!rowid)
                return fehler(QStringLiteral("Die Serie gehört nicht mehr zum Ausgangsergebnis."));
            // The link row is retargeted by rowid, so only the chosen one of two possible source
            // links changes.
            db::Ausfuehren(db, QStringLiteral("UPDATE Zuordnung SET Erg_id = :ziel, Pos = :pos WHERE rowid = :id"),
                           {{QStringLiteral(":ziel"), ziel}, {QStringLiteral(":pos"), pos}, {QStringLiteral(":id"), *rowid}});
        } else {
            // Kopieren and Einfuegen both add a new link and leave the source untouched.
            db::Ausfuehren(db,
                           QStringLiteral("INSERT INTO Zuordnung (Erg_id, Pos, Scheiben_id) VALUES (:erg, :pos, :sch)"),
                           {{QStringLiteral(":erg"), ziel}, {QStringLiteral(":pos"), pos}, {QStringLiteral(":sch"), schId}});
        }
        t.Commit();
        return true;
    } catch (const db::TDatenbankFehler &e) {
        return fehler(e.Text());
    }
}

std::optional<TKorrekturScheibe> TDatenkorrektur::Scheibe(int ergId)
{
    try {
        const auto z = db::Zeilen(m_verbindung(),
                                  QStringLiteral("SELECT w.Scheibentyp, w.Teilermessung FROM Ergebnis e "
                                                 "JOIN Wettk w ON w.DP_ID = e.DP_Id WHERE e.Erg_id = :erg"),
                                  {{QStringLiteral(":erg"), ergId}});
        // A result with no matching row and a Scheibentyp naming no known type get the same
        // message.
        const auto typ = z.empty() ? std::nullopt : ScheibentypAusName(z.front().value(0).toString());
        if (!typ) {
            m_dialoge.ShowMessage(UngueltigerScheibentyp());
            return std::nullopt;
        }
        // Zehntel is set when Teilermessung, in upper case, contains "ZR", e.g. "zr" or "ZR1".
        return TKorrekturScheibe{static_cast<int>(*typ),
                                 z.front().value(1).toString().toUpper().contains(QStringLiteral("ZR"))};
    } catch (const db::TDatenbankFehler &e) {
        fehler(e.Text());
        return std::nullopt;
    }
}

std::optional<TGespeicherteSerie> TDatenkorrektur::SerieLesen(int schId)
{
    try {
        const auto z = db::Zeilen(m_verbindung(), QStringLiteral("SELECT * FROM Scheiben WHERE Sch_id = :sch"),
                                  {{QStringLiteral(":sch"), schId}});
        if (z.empty()) {
            fehler(QStringLiteral("Die Serie %1 wurde nicht gefunden.").arg(schId));
            return std::nullopt;
        }
        const QSqlRecord &r = z.front();
        TGespeicherteSerie s;
        s.SchId = schId;
        // Shot n lives in columns Tn, Rn, Wn and Fn and goes to array index n - 1.
        for (int n = 1; n <= kSchuesseProSerie; ++n) {
            const QVariant t = r.value(QStringLiteral("T%1").arg(n));
            const QVariant ring = r.value(QStringLiteral("R%1").arg(n));
            const QVariant w = r.value(QStringLiteral("W%1").arg(n));
            const QVariant f = r.value(QStringLiteral("F%1").arg(n));
            const auto i = static_cast<std::size_t>(n - 1);
            // A shot counts as empty only when all four columns are NULL; one written column makes
            // it a real shot.
            s.Leer[i] = t.isNull() && ring.isNull() && w.isNull() && f.isNull();
            s.OhneTeiler[i] = !t.isNull() && t.toInt() == kGespeichertOhneTeiler;
            // NULL columns read as 0 here, so an empty shot decodes from zeros.
            TSchuss x = SchussAusSpeicher(t.toInt(), ring.toInt(), w.toInt(), f.toInt());
            // The check bit is set on every shot read; `SerieSchreiben` strips it again before
            // comparing.
            x.Flags = static_cast<uint8_t>(x.Flags | kSchussPruefen);
            s.Schuesse[i] = x;
        }
        return s;
    } catch (const db::TDatenbankFehler &e) {
        fehler(e.Text());
        return std::nullopt;
    }
}

TDatenkorrektur::TSpalten TDatenkorrektur::Rueckschreibwert(const TSchuss &schuss, bool ohneTeiler)
{
    TSpalten s;
    s.F = FlagsSpeicherwert(schuss.Flags);
    s.R = RingSpeicherwert(schuss.Ring);
    // One decimal of the 1/100 mm value is kept.
    s.T = ohneTeiler && schuss.Teiler == 0.0f
              ? kGespeichertOhneTeiler
              : static_cast<int32_t>(DelphiRound(static_cast<double>(schuss.Teiler) * 10.0) * 10);
    s.W = WinkelSpeicherwert(schuss.Winkel);
    return s;
}

bool TDatenkorrektur::SerieSchreiben(const TGespeicherteSerie &vorher, const TSerienSchuesse &nachher)
{
    // Every call rewrites Summe and all 60 shot columns of the row in one statement.
    QString sql = QStringLiteral("UPDATE Scheiben SET Summe = :summe");
    db::TParameter p;
    int64_t ringe = 0;
    for (int n = 1; n <= kSchuesseProSerie; ++n) {
        const auto i = static_cast<std::size_t>(n - 1);
        const QString k = QString::number(n);
        sql += QStringLiteral(", T%1 = :t%1, R%1 = :r%1, W%1 = :w%1, F%1 = :f%1").arg(n);
        TSchuss ohnePruefen = nachher[i];
        ohnePruefen.Flags = static_cast<uint8_t>(ohnePruefen.Flags & ~kSchussPruefen);
        // The check bit is cleared for the comparison only; a shot that was empty and still equals
        // a default `TSchuss` is written back as NULLs and adds nothing to Summe.
        if (vorher.Leer[i] && ohnePruefen == TSchuss{}) {
            for (const char *spalte : {":t", ":r", ":w", ":f"})
                p.emplace_back(QLatin1String(spalte) + k, QVariant());
            continue;
        }
        // `vorher.OhneTeiler` decides the no-teiler mark, so a shot gets it back only when it was
        // stored that way.
        const TSpalten s = Rueckschreibwert(nachher[i], vorher.OhneTeiler[i]);
        p.emplace_back(QStringLiteral(":t") + k, s.T);
        p.emplace_back(QStringLiteral(":r") + k, s.R);
        p.emplace_back(QStringLiteral(":w") + k, s.W);
        p.emplace_back(QStringLiteral(":f") + k, s.F);
        // The sum adds the stored ring values in 64 bits; dividing by 10 below gives Summe, e.g.
        // stored rings 95 and 103 give 19.8.
        ringe += s.R;
    }
    sql += QStringLiteral(" WHERE Sch_id = :sch");
    p.emplace_back(QStringLiteral(":summe"), static_cast<double>(ringe) / 10.0);
    p.emplace_back(QStringLiteral(":sch"), vorher.SchId);
    try {
        db::Ausfuehren(m_verbindung(), sql, p);
        return true;
    } catch (const db::TDatenbankFehler &e) {
        return fehler(e.Text());
    }
}

} // namespace orvo
