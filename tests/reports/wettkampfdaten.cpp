/*
 * Builds and evaluates a complete test competition in the given database. Clubs, the Gau and 130
 * starters are written first. Then, for each entry of the `Arten` table, it writes a shooting
 * type, a discipline, one result per starter with its stored series, the prizes and a print
 * definition copied from the template library. All of these writes sit in one transaction. After
 * the commit, each discipline goes through the program's own evaluation, and each team discipline
 * also through the team evaluation. Series come from a deterministic hash of the start number, so
 * every run yields the same values, and particular starters receive the fixed values that `werte`
 * names.
 */
#include "wettkampfdaten.h"

#include "designdaten.h"

#include "core/reports/designstore.h"
#include "platform/sql.h"
#include "results/auswertung/disziplinauswerten.h"
#include "results/auswertung/mannschaftwerten.h"
#include "shared/targets/scheibenmasse.h"

#include <gtest/gtest.h>

#include <QSqlRecord>

#include <cmath>
#include <cstdint>
#include <functional>

namespace wettkampfdaten {

using orvo::db::Ausfuehren;
using orvo::db::TParameter;

// Returns the first discipline whose sort word matches, or nullptr. Two entries share "MRinge", so
// this yields the tenths team list, which is pushed first. The pointer points into `disziplinen`
// and is only valid while that vector is not changed.
const TDisziplin *TWettkampf::Disziplin(const QString &sortwort) const
{
    for (const TDisziplin &d : disziplinen)
        if (d.sortwort == sortwort)
            return &d;
    return nullptr;
}

namespace {

// A number between 0 and 1 that only depends on its arguments.
double Stelle(int a, int b)
{
    // Multiplies and xor-shifts in unsigned 32-bit arithmetic, which wraps instead of overflowing,
    // so neighbouring arguments such as (4, 30) and (4, 31) give unrelated values.
    std::uint32_t h = static_cast<std::uint32_t>(a) * 2654435761u ^ (static_cast<std::uint32_t>(b) * 40503u + 0x9e3779b9u);
    h ^= h >> 15;
    h *= 2246822519u;
    h ^= h >> 13;
    // h % 1000 lies in 0..999, so the result lies in 0.000..0.999 and never reaches 1; for example
    // 437 gives 0.437.
    return static_cast<double>(h % 1000) / 1000.0;
}

// A series of ten shots: tenth rings from `von` on, or whole rings.
double Serie(int startnr, int salz, double von, double spanne, bool zehntel)
{
    // With von 90, spanne 15.9 and Stelle 0.5: 90 + 7.95 = 97.95, which rounds to 98.0 in tenths
    // or to 98 as whole rings. The largest possible value is 90 + 0.999 * 15.9 ≈ 105.88, which
    // becomes 105.9.
    const double wert = von + Stelle(startnr, salz) * spanne;
    return zehntel ? std::round(wert * 10) / 10 : std::round(wert);
}

// A teiler x 100 with hundredths (10,00 to 500,00).
int Teiler(int startnr, int salz)
{
    // For example, Stelle 0.5 and startnr 4, salz 30 give 1000 + 24500 + (28 + 30) % 100 = 25558,
    // that is 255,58. The last term fills in the hundredths digits.
    return 1000 + static_cast<int>(Stelle(startnr, salz) * 49000) + (startnr * 7 + salz) % 100;
}

// One stored target: its rings (tenths or whole) and its teiler in hundredths. A teiler of 0 is
// written as NULL into Scheiben.T1.
struct TSerie {
    double summe = 0;
    int teiler = 0;     // x 100; 0: none
};

// One discipline of the competition. Its texts go into Wettk, Wettb_def and Wettb_Druck_def;
// `sortwort` selects the template by Reportvorlagen.Type; `code` and `teilerModus` are handed to
// the evaluation; `serien` is called once per start number.
struct TArt {
    const char *sortwort;
    const char *titel;        // Wettb_def.Titel
    const char *schiessart;   // Wettk.Bezeichnung (up to 30)
    const char *kennzeichen;  // ScheibenKZ
    const char *sortierung;
    const char *messung;      // Teilermessung
    int summeR, summeB;
    bool mannschaft;
    orvo::TAuswertungsCode code;
    bool teilerModus;         // team evaluation
    const char *listentyp;
    std::function<std::vector<TSerie>(int startnr)> serien;
};

// The series of the tenths team discipline: the best three of the first
// four clubs make the teams of 608,9, 597,8, 597,0 and 595,4; every other
// member stays below 195, so no other team comes near them.
std::vector<TSerie> MannschaftZehntel(int startnr)
{
    // Rows are the first four clubs, columns the member's place within the club. The row sums give
    // the four team totals: 204,5 + 203,9 + 200,5 = 608,9, down to 199,0 + 198,4 + 198,0 = 595,4.
    static const double kBeste[4][3] = {
        {204.5, 203.9, 200.5}, {200.0, 199.4, 198.4}, {199.5, 199.0, 198.5}, {199.0, 198.4, 198.0}};
    // Anlegen assigns clubs round-robin by start number, so `verein` is the club index and `platz`
    // the member's place within the club. With ten clubs, starter 11 gets verein 0, platz 1 and so
    // 203,9.
    const int verein = (startnr - 1) % static_cast<int>(designdaten::kVereine.size());
    const int platz = (startnr - 1) / static_cast<int>(designdaten::kVereine.size());
    double summe = 0;
    if (verein < 4 && platz < 3)
        summe = kBeste[verein][platz];
    else
        summe = std::round((150.0 + Stelle(startnr, 60) * 44.9) * 10) / 10;
    // Splits the total into two series. For 204.5, round(1022.5) = 1023 gives 102.3, and the
    // second series is round(1022) / 10 = 102.2. The rounding of the difference removes
    // floating-point residue, so the two still add up to 204.5.
    const double erste = std::round(summe * 5) / 10;   // half of it, in tenths
    return {{erste, 0}, {std::round((summe - erste) * 10) / 10, 0}};
}

std::vector<TArt> Arten()
{
    using orvo::TAuswertungsCode;
    std::vector<TArt> a;
    // Four tenths series of 90,0..105,9. Starter 7 gets whole series 98 + 100 + 97 + 99 = 394,
    // returned before the loop, and starter 3 has its second series replaced by 102,7.
    a.push_back({"Ringe", "Luftgewehr Auflage Senioren Zehntelwertung", "LG Auflage Zehntelwertung 4x10", "LA",
                 "ringe", "ZR", 4, 0, false, TAuswertungsCode::Ringe, false, "L", [](int nr) {
                     std::vector<TSerie> s;
                     if (nr == werte::kGanzeSummeStarter)
                         return std::vector<TSerie>{{98, 0}, {100, 0}, {97, 0}, {99, 0}};
                     for (int i = 0; i < 4; ++i)
                         s.push_back({Serie(nr, 10 + i, 90.0, 15.9, true), 0});
                     if (nr == werte::kSerieZehntelStarter)
                         s[1].summe = werte::kSerieZehntel;
                     return s;
                 }});
    // Starters 1 and 2 are fixed at 102,5 + 101,9 + 100,0 = 304,4 and 101,2 + 101,4 + 101,0 =
    // 303,6. Every other starter's three series stay below 100,9 each, at most 302,7 in total, so
    // the first two ranks cannot change. Starters 5 to 8 get one of the 97-series as their first
    // series.
    a.push_back({"Meister", "Luftgewehr Meisterschaft Zehntelwertung", "LG Meisterschaft Zehntel 3x10", "LM",
                 "m.ringe", "ZR", 3, 0, false, TAuswertungsCode::MRinge, false, "L", [](int nr) {
                     if (nr == 1)
                         return std::vector<TSerie>{{102.5, 0}, {101.9, 0}, {100.0, 0}};
                     if (nr == 2)
                         return std::vector<TSerie>{{101.2, 0}, {101.4, 0}, {101.0, 0}};
                     std::vector<TSerie> s;
                     for (int i = 0; i < 3; ++i)
                         s.push_back({Serie(nr, 20 + i, 85.0, 15.9, true), 0});
                     if (nr >= 5 && nr <= 8)
                         s[0].summe = werte::kSerien97[nr - 5];
                     return s;
                 }});
    a.push_back({"Blattl", "Kleinkaliber Blattl 100 m Auflage", "KK Blattl 100 m Auflage", "KB", "blattl",
                 "RingBlattl", 0, 1, false, TAuswertungsCode::Blattl, false, "L", [](int nr) {
                     std::vector<TSerie> s;
                     for (int i = 0; i < 2; ++i)
                         s.push_back({Serie(nr, 30 + i, 85, 15, false), Teiler(nr, 30 + i)});
                     if (nr == werte::kTeilerStarter) {
                         // std::round keeps 88.05 * 100 from being truncated to 8804 when the
                         // product falls just below 8805 in floating point.
                         s[0].teiler = static_cast<int>(std::round(werte::kTeiler * 100));
                         s[1].teiler = 9517;
                     }
                     return s;
                 }});
    a.push_back({"Punkt", "Luftpistole Punktwertung Senioren", "LP Punktwertung 1x10", "LP", "punkt", "RingBlattl",
                 0, 0, false, TAuswertungsCode::Punkt, false, "L", [](int nr) {
                     return std::vector<TSerie>{{Serie(nr, 40, 80, 20, false), Teiler(nr, 40)}};
                 }});
    // Every third starter's series carry no teiler, which is stored as NULL. Starter 9 gets the
    // whole rings 91 and 89.
    a.push_back({"Ring/Blattl", "Luftgewehr Ring und Blattl im Wechsel", "LG Ring und Blattl 2x10", "RB",
                 "ring/blattl", "RingBlattl", 1, 1, false, TAuswertungsCode::RingBlattl, false, "L", [](int nr) {
                     if (nr == werte::kGanzeRingeStarter)
                         return std::vector<TSerie>{{91, 0}, {89, 0}};
                     std::vector<TSerie> s;
                     for (int i = 0; i < 2; ++i)
                         s.push_back({Serie(nr, 50 + i, 85, 15, false), nr % 3 == 0 ? 0 : Teiler(nr, 50 + i)});
                     return s;
                 }});
    // The tenths team list uses the fixed club totals of MannschaftZehntel.
    a.push_back({"MRinge", "Luftgewehr Auflage Mannschaft Zehntelwertung", "LG Mannschaft Zehntel 2x10", "MA",
                 "ringe", "ZR", 2, 0, true, TAuswertungsCode::Ringe, false, "M", MannschaftZehntel});
    // The same template over whole rings: totals without decimals.
    a.push_back({"MRinge", "Luftgewehr Mannschaft ganze Ringe", "LG Mannschaft Ringe 2x10", "MG", "ringe", "Ring", 2,
                 0, true, TAuswertungsCode::Ringe, false, "M", [](int nr) {
                     return std::vector<TSerie>{{Serie(nr, 75, 85, 15, false), 0}, {Serie(nr, 76, 85, 15, false), 0}};
                 }});
    a.push_back({"MMeister", "Luftgewehr Mannschaftsmeisterschaft", "LG Mannschaftsmeister 2x10", "MM", "m.ringe",
                 "ZR", 2, 0, true, TAuswertungsCode::MRinge, false, "M", [](int nr) {
                     return std::vector<TSerie>{{Serie(nr, 70, 85, 15.9, true), 0}, {Serie(nr, 71, 85, 15.9, true), 0}};
                 }});
    a.push_back({"MBlattl", "Kleinkaliber Mannschaft Blattl", "KK Mannschaft Blattl 1x10", "MB", "blattl",
                 "RingBlattl", 0, 1, true, TAuswertungsCode::Blattl, true, "M", [](int nr) {
                     return std::vector<TSerie>{{Serie(nr, 80, 85, 15, false), Teiler(nr, 80)}};
                 }});
    a.push_back({"MPunkt", "Luftpistole Mannschaft Punktwertung", "LP Mannschaft Punkte 1x10", "MP", "punkt",
                 "RingBlattl", 0, 0, true, TAuswertungsCode::Punkt, true, "M", [](int nr) {
                     return std::vector<TSerie>{{Serie(nr, 90, 80, 20, false), Teiler(nr, 90)}};
                 }});
    return a;
}

int Einfuegen(const QSqlDatabase &db, const QString &sql, const TParameter &p)
{
    // Returns the key of the row just inserted, as reported by the executed query.
    return Ausfuehren(db, sql, p).lastInsertId().toInt();
}

// The ten shots of a stored series: rings x 10 summing to the series, their
// teilers and angles, all recognised.
void SchuesseSetzen(const QSqlDatabase &db, int scheibe, double summe, int startnr)
{
    // Spreads the total, in tenths, over ten shots. For 102.3 the value is 1023, so each shot gets
    // 102 and the first three get 103: 3 × 103 + 7 × 102 = 1023.
    const int zehntel = static_cast<int>(std::round(summe * 10));
    QStringList setzen;
    TParameter p{{QStringLiteral(":id"), scheibe}};
    for (int k = 1; k <= 10; ++k) {
        const int ring = zehntel / 10 + (k <= zehntel % 10 ? 1 : 0);
        setzen << QStringLiteral("R%1 = :r%1, T%1 = :t%1, W%1 = :w%1, F%1 = 1").arg(k);
        p.push_back({QStringLiteral(":r%1").arg(k), ring});
        // Higher rings give smaller teilers: (109 − ring) × 25 plus up to 20, times 100. A shot of
        // 103 gets 15000..16998.
        p.push_back({QStringLiteral(":t%1").arg(k), static_cast<int>(((109 - ring) * 25 + Stelle(startnr, k) * 20) * 100)});
        // Scaled to 0..32733, since Stelle never reaches 1.
        p.push_back({QStringLiteral(":w%1").arg(k), static_cast<int>(Stelle(startnr, 100 + k) * 32767)});
    }
    // One UPDATE sets all forty shot columns, bound by name.
    Ausfuehren(db, QStringLiteral("UPDATE Scheiben SET ") + setzen.join(QStringLiteral(", ")) + QStringLiteral(" WHERE Sch_id = :id"),
               p);
}

} // namespace

QString StarterName(int startnr)
{
    using namespace designdaten;
    // Uses the same index modulo the list sizes as Anlegen's INSERT, so the name matches the
    // stored row.
    const std::size_t i = static_cast<std::size_t>(startnr - 1);
    return QString::fromUtf8(kNachnamen[i % kNachnamen.size()]) + QStringLiteral(", ")
           + QString::fromUtf8(kVornamen[i % kVornamen.size()]);
}

TWettkampf Anlegen(const QSqlDatabase &db, orvo::IUserDialogs &dialoge)
{
    using namespace designdaten;
    TWettkampf w;
    w.veranstaltung = QStringLiteral("Jubiläums-Preisschießen Weißenburg-Gunzenhausen 2026");
    // Every write up to t.Commit() belongs to one transaction.
    orvo::db::TTransaktion t(db);
    Ausfuehren(db, QStringLiteral("UPDATE Veranstaltung SET Wert_str = :t WHERE Option = 'TITEL'"),
               {{QStringLiteral(":t"), w.veranstaltung}});
    for (const TVerein &v : kVereine)
        Ausfuehren(db, QStringLiteral("INSERT INTO Verein (Vereinsnr, Name, KurzName) VALUES (:nr, :name, :kurz)"),
                   {{QStringLiteral(":nr"), QString::fromLatin1(v.nummer)},
                    {QStringLiteral(":name"), QString::fromUtf8(v.name)},
                    {QStringLiteral(":kurz"), QString::fromUtf8(v.kurz)}});
    // The Gau is stored as a club row, so the Gau number that starters 1 and 2 carry exists in
    // Verein.
    Ausfuehren(db, QStringLiteral("INSERT INTO Verein (Vereinsnr, Name, KurzName) VALUES (:nr, :name, :kurz)"),
               {{QStringLiteral(":nr"), QString::fromLatin1(kGau.nummer)},
                {QStringLiteral(":name"), QString::fromUtf8(kGau.name)},
                {QStringLiteral(":kurz"), QString::fromUtf8(kGau.kurz)}});

    static const char *const kWaffen[] = {"LG", "LP", "KKA", "LGA"};
    for (int nr = 1; nr <= kStarter; ++nr) {
        const int i = nr - 1;
        const TVerein &verein = kVereine[static_cast<std::size_t>(i) % kVereine.size()];
        const TOrt &ort = kOrte[static_cast<std::size_t>(i) % kOrte.size()];
        // Odd indexes are men ("M", class SK), even ones women ("W", class DK).
        const bool mann = i % 2 == 1;
        Ausfuehren(db,
                   QStringLiteral("INSERT INTO Starter (Startnr, Passnr, Waffe, Nachname, Vorname, M_W, Geburtsdatum, "
                                  "Postleitzahl, Ort, Vereinsnr, Strasse, KLasse, Erg_Heft, Kl_Geb_Verein, Kl_Geb_Gau, "
                                  "GauMsVnr, VerMsVnr, Zeit_neu) VALUES (:nr, :pass, :waffe, :name, :vorname, :mw, :geb, "
                                  ":plz, :ort, :verein, :strasse, :klasse, :heft, :klv, :klg, :gau, :vms, :zeit)"),
                   {{QStringLiteral(":nr"), nr},
                    {QStringLiteral(":pass"), QStringLiteral("%1%2").arg(QString::fromLatin1(verein.nummer)).arg(nr, 4, 10, QLatin1Char('0'))},
                    {QStringLiteral(":waffe"), QString::fromLatin1(kWaffen[i % 4])},
                    {QStringLiteral(":name"), QString::fromUtf8(kNachnamen[static_cast<std::size_t>(i) % kNachnamen.size()])},
                    {QStringLiteral(":vorname"), QString::fromUtf8(kVornamen[static_cast<std::size_t>(i) % kVornamen.size()])},
                    {QStringLiteral(":mw"), mann ? QStringLiteral("M") : QStringLiteral("W")},
                    {QStringLiteral(":geb"), QStringLiteral("19%1-0%2-1%3").arg(60 + i % 30).arg(1 + i % 9).arg(i % 10)},
                    {QStringLiteral(":plz"), QString::fromLatin1(ort.plz)},
                    {QStringLiteral(":ort"), QString::fromUtf8(ort.ort)},
                    {QStringLiteral(":verein"), QString::fromLatin1(verein.nummer)},
                    {QStringLiteral(":strasse"), QString::fromUtf8(kStrassen[static_cast<std::size_t>(i) % kStrassen.size()])},
                    {QStringLiteral(":klasse"), mann ? QStringLiteral("SK") : QStringLiteral("DK")},
                    {QStringLiteral(":heft"), orvo::db::JaNeinWert(i % 3 == 0)},
                    {QStringLiteral(":klv"), nr <= 2 ? QVariant(mann ? QStringLiteral("SK") : QStringLiteral("DK")) : QVariant()},
                    {QStringLiteral(":klg"), QStringLiteral(" ")},
                    {QStringLiteral(":gau"), nr <= 2 ? QVariant(QString::fromLatin1(kGau.nummer)) : QVariant()},
                    {QStringLiteral(":vms"), nr <= 2 ? QVariant(QString::fromLatin1(verein.nummer)) : QVariant()},
                    {QStringLiteral(":zeit"), QStringLiteral("2026-06-13T%1:%2:00").arg(8 + i / 60, 2, 10, QLatin1Char('0')).arg(i % 60, 2, 10, QLatin1Char('0'))}});
    }
    // Sets Preis to 24.5 in every row of bouletten.
    Ausfuehren(db, QStringLiteral("UPDATE bouletten SET Preis = 24.5"));

    const std::vector<TArt> arten = Arten();
    for (const TArt &art : arten) {
        // `dp` is the shooting type's key. The DP_ID option links it to the discipline, and each
        // Ergebnis row refers to it.
        const int dp = Einfuegen(db,
                                 QStringLiteral("INSERT INTO Wettk (Bezeichnung, Scheibentyp, ZehnerSerien, SchussProZwSumme, "
                                                "SchussProScheibe, Teilermessung, Waffe, ScheibenKZ) "
                                                "VALUES (:b, :typ, 1, 10, 1, :m, 'LG', :kz)"),
                                 {{QStringLiteral(":b"), QString::fromUtf8(art.schiessart)},
                                  {QStringLiteral(":typ"), orvo::Scheibenname(orvo::Sch_LG10)},
                                  {QStringLiteral(":m"), QString::fromLatin1(art.messung)},
                                  {QStringLiteral(":kz"), QString::fromLatin1(art.kennzeichen)}});
        TDisziplin d;
        d.titel = QString::fromUtf8(art.titel);
        d.sortwort = QString::fromLatin1(art.sortwort);
        d.id = Einfuegen(db,
                         QStringLiteral("INSERT INTO Wettb_def (Titel, Sortierung, zeitstempel, SummeR, SummeB, AlleKl, "
                                        "mannschaft, selekt) VALUES (:t, :s, '1900-01-01T00:00:00', :r, :b, -1, :m, 0)"),
                         {{QStringLiteral(":t"), d.titel},
                          {QStringLiteral(":s"), QString::fromLatin1(art.sortierung)},
                          {QStringLiteral(":r"), art.summeR},
                          {QStringLiteral(":b"), art.summeB},
                          {QStringLiteral(":m"), orvo::db::JaNeinWert(art.mannschaft)}});
        Ausfuehren(db, QStringLiteral("INSERT INTO Wettb_Opt_def (ERGLIST_ID, Option, Wert_In) VALUES (:id, 'DP_ID', :dp)"),
                   {{QStringLiteral(":id"), d.id}, {QStringLiteral(":dp"), dp}});
        // Only team disciplines get the MANNMODE option.
        if (art.mannschaft)
            Ausfuehren(db,
                       QStringLiteral("INSERT INTO Wettb_Opt_def (ERGLIST_ID, Option, Wert_In, Wert_ST, Wert_float) "
                                      "VALUES (:id, 'MANNMODE', 3, 'VEREIN', 0)"),
                       {{QStringLiteral(":id"), d.id}});
        // Every starter gets a result in every discipline, so each list ranks all 130 starters.
        for (int nr = 1; nr <= kStarter; ++nr) {
            const int erg = Einfuegen(db, QStringLiteral("INSERT INTO Ergebnis (Startnr, DP_Id) VALUES (:nr, :dp)"),
                                      {{QStringLiteral(":nr"), nr}, {QStringLiteral(":dp"), dp}});
            // The target number (pos + 1) and the Zuordnung position (++pos) are the same value,
            // counted from 1.
            int pos = 0;
            for (const TSerie &s : art.serien(nr)) {
                const int sch = Einfuegen(db,
                                          QStringLiteral("INSERT INTO Scheiben (Summe, AE_datum, Scheibennr, T1) "
                                                         "VALUES (:s, '2026-06-13T10:00:00', :pos, :t)"),
                                          {{QStringLiteral(":s"), s.summe},
                                           {QStringLiteral(":pos"), pos + 1},
                                           {QStringLiteral(":t"), s.teiler > 0 ? QVariant(s.teiler) : QVariant()}});
                // Only starter 1 gets single shots, so only that row can show them.
                if (nr == kLangerName)
                    SchuesseSetzen(db, sch, s.summe, nr);
                Ausfuehren(db, QStringLiteral("INSERT INTO Zuordnung (Erg_id, Pos, Scheiben_id) VALUES (:e, :p, :s)"),
                           {{QStringLiteral(":e"), erg}, {QStringLiteral(":p"), ++pos}, {QStringLiteral(":s"), sch}});
            }
        }
        // The prizes: money for the first ten, a certificate for the others.
        Ausfuehren(db,
                   QStringLiteral("INSERT INTO preise (id, rangvon, rangbis, geldpreis, betrag) VALUES "
                                  "(:id, 1, 1, -1, '1.234,50'), (:id, 2, 2, -1, '987,00'), (:id, 3, 10, -1, '25,00'), "
                                  "(:id, 11, 130, 0, 'Urkunde')"),
                   {{QStringLiteral(":id"), d.id}});
        // The print definition takes the template over from the library.
        const auto vorlage = orvo::db::Zeilen(db, QStringLiteral("SELECT Titel, report FROM Reportvorlagen WHERE Type = :t"),
                                              {{QStringLiteral(":t"), d.sortwort}});
        // The template must exist exactly once. Otherwise a failure is reported and the discipline
        // is left out of `w.disziplinen`, although its rows stay in the database.
        if (vorlage.size() != 1) {
            ADD_FAILURE() << "template " << d.sortwort.toStdString() << " found " << vorlage.size() << " times";
            continue;
        }
        const QString titel = vorlage.front().value(0).toString();
        d.wbdId = Einfuegen(db,
                            QStringLiteral("INSERT INTO Wettb_Druck_def (WB_id, Titel, Report, BisRang, BisErg, Typ, ExpFilename) "
                                           "VALUES (:wb, :t, :r, 0, 0, :typ, :exp)"),
                            {{QStringLiteral(":wb"), d.id},
                             {QStringLiteral(":t"), titel},
                             {QStringLiteral(":r"), vorlage.front().value(1)},
                             {QStringLiteral(":typ"), QString::fromLatin1(art.listentyp)},
                             {QStringLiteral(":exp"), QStringLiteral("liste%1.pdf").arg(d.id)}});
        // For example: "Luftgewehr Meisterschaft Zehntelwertung (" + template title + ")".
        d.eintrag = d.titel + QStringLiteral(" (") + titel + u')';
        w.disziplinen.push_back(d);
    }
    // The evaluation below runs outside the transaction, on the committed data.
    t.Commit();

    // The evaluation as the sorting form runs it.
    for (std::size_t i = 0; i < w.disziplinen.size(); ++i) {
        // Pairs each discipline with its `Arten` entry by index.
        const TArt &art = arten[i];
        const TDisziplin &d = w.disziplinen[i];
        try {
            // Each discipline is evaluated in its own try, so one that throws is reported while
            // the others are still evaluated.
            const orvo::TDisziplinAuswertung a = orvo::DisziplinAuswerten(db, d.id, art.code, {});
            EXPECT_TRUE(a.ausgewertet) << d.titel.toStdString() << ": " << a.meldung.toStdString();
            if (art.mannschaft)
                orvo::MannschaftWerten(db, d.id, art.teilerModus, 1, dialoge);
        } catch (const std::exception &e) {
            ADD_FAILURE() << d.titel.toStdString() << ": " << e.what();
        }
    }
    return w;
}

} // namespace wettkampfdaten
