#pragma once
// Result correction over the database: results of a starter added and
// deleted, series deleted, added, copied and moved between results, and the
// 15 shots of a series read for an edit and written back. TFDatenkorr binds
// its grids and context menus to this class.
//
// A series is never linked twice into one result (its rings would count
// twice); a write-back stores the sum of all 15 shots computed from the
// stored ring values; a shot stored without teiler keeps that mark.
#include "platform/dialogs.h"
#include "platform/sql.h"
#include "shared/targets/schuss.h"

#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>
#include <QVariant>

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace orvo {

inline constexpr int kSchuesseProSerie = 15;   // shot columns of a series row
using TSerienSchuesse = std::array<TSchuss, kSchuesseProSerie>;

// A stored series as an edit takes it.
struct TGespeicherteSerie {
    int SchId = 0;
    TSerienSchuesse Schuesse{};                      // shot n at index n - 1 (check bit set)
    std::array<bool, kSchuesseProSerie> OhneTeiler{}; // stored with the "no teiler" value
    std::array<bool, kSchuesseProSerie> Leer{};       // no column of the shot written
};

// The target of a result's shooting type for an edit.
struct TKorrekturScheibe {
    int Scheibentyp = 0;   // index of the target type
    bool Zehntel = false;  // Teilermessung contains "ZR"
};

enum class TVerknuepfungsart { Kopieren, Verschieben, Einfuegen };

enum class TStarterOrdnung { Startnummer, Nachname };

class TDatenkorrektur {
public:
    TDatenkorrektur(std::function<QSqlDatabase()> verbindung, IUserDialogs &dialoge);

    // --- the three grids (errors are shown; the rows are then empty)
    // Every starter, by start number or by surname and first name.
    std::vector<QSqlRecord> Starter(TStarterOrdnung ordnung);
    // The results of a starter with their shooting type (Bezeichnung,
    // ScheibenKZ, Scheibentyp, Teilermessung), by ScheibenKZ.
    std::vector<QSqlRecord> Ergebnisse(int startnr);
    // The series of a result (Erg_id, Pos, Scheiben_id and every column of
    // the series row), by position.
    std::vector<QSqlRecord> Serien(int ergId);
    // Every shooting type (DP_ID, Bezeichnung, ScheibenKZ), by ScheibenKZ.
    std::vector<QSqlRecord> Schiessarten();
    // The row of a start number; the first row whose surname begins with
    // `text` (case as typed).
    static std::optional<int> StartnummerZeile(const std::vector<QSqlRecord> &starter, int startnr);
    static std::optional<int> NachnameZeile(const std::vector<QSqlRecord> &starter, const QString &text);

    // --- editing the series grid
    // The columns that may be edited there.
    static const QStringList &SerienSpalten();
    // Checks a typed cell: whole numbers in Pos, Rn, Tn and innZ, a number
    // in Summe, a date (with or without time) in AE_datum; empty = no value.
    // Returns the message of a refusal, or fills `wert` with what is stored.
    static std::optional<QString> SerienWertPruefen(const QString &spalte, const QString &text, QVariant *wert);
    // Posts the changed cells of the series at position `pos` of result
    // `ergId` (Pos into its link, the others into the series row), in one
    // transaction. `werte` holds checked values (SerienWertPruefen).
    bool SerieAendern(int ergId, int pos, int schId, const std::map<QString, QVariant> &werte);

    // --- results
    // Adds the result of `startnr` in shooting type `dpId`; a type the
    // starter already has is refused with "Wettbewerb ist bereits vorhanden".
    bool NeueSchiessart(int startnr, int dpId);
    // Asks and deletes the result with its links (the series rows stay).
    bool SchiessartLoeschen(int ergId);

    // --- series
    // Asks and deletes the link of position `pos` of result `ergId` (the
    // series row stays). With `schId` only the link to that series goes:
    // another series at the same position stays linked.
    bool SerieLoeschen(int ergId, int pos, int schId = 0);
    // A new empty series (only its date) at the result's highest position + 1.
    // Returns its Sch_id, 0 when it failed.
    int SerieNeu(int ergId);
    // Links series `schId` to result `ziel` after its highest position:
    // copy and paste add a link, move takes the link of result `quelle`.
    // A result that already holds the series is refused with a message.
    bool SerieVerknuepfen(int quelle, int ziel, TVerknuepfungsart art, int schId);

    // --- shots
    // The target of the result's shooting type; "Ungültiger Scheibentyp"
    // when its Scheibentyp names none of the target types.
    std::optional<TKorrekturScheibe> Scheibe(int ergId);
    std::optional<TGespeicherteSerie> SerieLesen(int schId);
    // Writes the 15 shots back: flags without the check bit, ring x 10,
    // teiler rounded to one decimal of 1/100 mm (x 100), angle x 32768 / 360,
    // all rounded halves to even; a shot without teiler that still has none
    // keeps the "no teiler" value; a shot that was empty and still is stays
    // empty. Summe is the sum of the stored rings.
    bool SerieSchreiben(const TGespeicherteSerie &vorher, const TSerienSchuesse &nachher);

    // The stored columns of one shot (T, R, W, F) as a write-back writes them.
    struct TSpalten {
        int32_t T = 0, R = 0, W = 0, F = 0;
    };
    static TSpalten Rueckschreibwert(const TSchuss &schuss, bool ohneTeiler);

    static QString UngueltigerScheibentyp() { return QStringLiteral("Ungültiger Scheibentyp"); }
    static QString DoppeltText() { return QStringLiteral("Diese Serie gehört schon zu diesem Ergebnis."); }

private:
    // Rows of a read; a database error is shown and gives no rows.
    std::vector<QSqlRecord> zeilen(const QString &sql, const db::TParameter &parameter = {});
    bool fehler(const QString &text);
    bool frage(const QString &text);

    std::function<QSqlDatabase()> m_verbindung;
    IUserDialogs &m_dialoge;
};

} // namespace orvo
