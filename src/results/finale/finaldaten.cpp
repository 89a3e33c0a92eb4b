/*
 * Reads and writes the final of one discipline, stored as one row per finalist in Scheibenfin with
 * ring, position and flag columns for each final shot. TFinalAuswahl lists the disciplines whose
 * FINALE option is above zero and finds their target type name; TFinale reads the rows by lane or
 * by total, fills them from the ranking in Raenge, saves rows typed by hand and stores shots taken
 * from the device. Rings are kept in tenths, and totals are added as rounded integers, so float
 * noise does not reach the stored values. Each write runs in a write transaction and calls
 * NeueErgebnisseMarkieren before Commit; database errors are shown through MessageDlg and end in
 * false or an empty result.
 */
#include "results/finale/finaldaten.h"

#include "core/disciplines/disziplin.h"
#include "platform/delphi.h"
#include "platform/german.h"
#include "platform/sql.h"
#include "shared/targets/scheibenmasse.h"

#include <QDateTime>
#include <QSqlRecord>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace orvo {

namespace {

QString Nr(int i) { return QString::number(i); }

// SQL NULL becomes nullopt, which keeps "no shot" apart from a stored 0.
std::optional<int> OptInt(const QVariant &v)
{
    if (v.isNull())
        return std::nullopt;
    return v.toInt();
}

std::optional<double> OptDouble(const QVariant &v)
{
    if (v.isNull())
        return std::nullopt;
    return v.toDouble();
}

// A nullopt is turned into a null QVariant of the matching type, so it is bound as SQL NULL.
QVariant Variant(const std::optional<int> &v) { return v ? QVariant(*v) : QVariant(QMetaType(QMetaType::Int)); }
QVariant Variant(const std::optional<double> &v)
{
    return v ? QVariant(*v) : QVariant(QMetaType(QMetaType::Double));
}

// A ring of one decimal as stored (no float noise such as 9.800000190734863).
double Zehntel(double ring) { return static_cast<double>(DelphiRound(ring * 10.0)) / 10.0; }

// The columns of one final shot and the whole column list of a row.
QString ZeilenSql(const QString &ordnung)
{
    // The order clause is appended after the filter. The inner join drops final rows whose Startnr
    // has no Starter; the left join keeps starters without a club, whose KurzName is then empty.
    return QStringLiteral("SELECT s.Nachname, s.Vorname, v.KurzName, f.* FROM Scheibenfin f "
                          "JOIN Starter s ON s.Startnr = f.Startnr "
                          "LEFT JOIN Verein v ON v.Vereinsnr = s.Vereinsnr "
                          "WHERE f.wb_id = :wb ")
           + ordnung;
}

// Columns are read by name, so SELECT * and the joined query both work; shot columns and Stechrang
// may be NULL and keep that as nullopt.
TFinalZeile ZeileLesen(const QSqlRecord &r)
{
    TFinalZeile z;
    z.SchId = r.value(QStringLiteral("Sch_id")).toInt();
    z.Startnr = r.value(QStringLiteral("Startnr")).toInt();
    z.Nachname = r.value(QStringLiteral("Nachname")).toString();
    z.Vorname = r.value(QStringLiteral("Vorname")).toString();
    z.KurzName = r.value(QStringLiteral("KurzName")).toString();
    z.Vorkampf = r.value(QStringLiteral("Vorkampf")).toDouble();
    z.Standnr = r.value(QStringLiteral("Standnr")).toInt();
    // Shot i is read from columns with suffix i and stored at index i-1; for example, shot 1 comes
    // from T1, W1, F1 and R1 and goes into slot 0.
    for (int i = 1; i <= kFinalschuesse; ++i) {
        const auto n = static_cast<std::size_t>(i - 1);
        z.T[n] = OptInt(r.value(QStringLiteral("T") + Nr(i)));
        z.W[n] = OptInt(r.value(QStringLiteral("W") + Nr(i)));
        z.F[n] = OptInt(r.value(QStringLiteral("F") + Nr(i)));
        z.R[n] = OptDouble(r.value(QStringLiteral("R") + Nr(i)));
    }
    z.FinErg = r.value(QStringLiteral("FinErg")).toDouble();
    z.Summe = r.value(QStringLiteral("Summe")).toDouble();
    z.Stechrang = OptInt(r.value(QStringLiteral("Stechrang")));
    return z;
}

} // namespace

// --- choice of the discipline ---------------------------------------------------

TFinalAuswahl::TFinalAuswahl(std::function<QSqlDatabase()> verbindung, IUserDialogs &dialoge)
    : m_verbindung(std::move(verbindung)), m_dialoge(dialoge)
{
}

// Only definitions with option FINALE and Wert_In above 0 are listed; that value is taken as the
// number of finalists. On an error the message is shown and the list is empty.
std::vector<TFinalDisziplin> TFinalAuswahl::Disziplinen() const
{
    std::vector<TFinalDisziplin> liste;
    try {
        for (const QSqlRecord &r :
             db::Zeilen(m_verbindung(),
                        QStringLiteral("SELECT d.ID, d.Titel, o.Wert_In FROM Wettb_def d "
                                       "JOIN Wettb_Opt_def o ON o.ERGLIST_ID = d.ID "
                                       "WHERE o.Option = 'FINALE' AND o.Wert_In > 0 ORDER BY d.Titel, d.ID"))) {
            TFinalDisziplin d;
            d.Id = r.value(0).toInt();
            d.Titel = r.value(1).toString();
            d.Finalistenzahl = r.value(2).toInt();
            liste.push_back(d);
        }
    } catch (const db::TDatenbankFehler &fehler) {
        m_dialoge.MessageDlg(fehler.Text(), MsgType::Error);
        liste.clear();
    }
    return liste;
}

// The target type comes from the Wettk named by the first 'dp_id' option of the definition, by
// rowid; without one, or on an error, the name is empty.
TFinalDisziplin TFinalAuswahl::Waehlen(const TFinalDisziplin &disziplin) const
{
    TFinalDisziplin d = disziplin;
    try {
        const auto typ = db::Wert(m_verbindung(),
                                  QStringLiteral("SELECT w.Scheibentyp FROM Wettb_Opt_def o "
                                                 "JOIN Wettk w ON w.DP_ID = o.Wert_In "
                                                 "WHERE o.Option = 'dp_id' AND o.ERGLIST_ID = :id ORDER BY o.rowid LIMIT 1"),
                                  {{QStringLiteral(":id"), d.Id}});
        d.Scheibentypname = typ ? typ->toString() : QString();
    } catch (const db::TDatenbankFehler &fehler) {
        m_dialoge.MessageDlg(fehler.Text(), MsgType::Error);
        d.Scheibentypname.clear();
    }
    return d;
}

// LG10 and LG5 both map to Sch_LGES; any other known type is returned as it is, and an unknown
// name gives nullopt.
std::optional<int> FinalScheibentyp(const QString &scheibentypname)
{
    const std::optional<TypeScheiben> typ = ScheibentypAusName(scheibentypname);
    if (!typ)
        return std::nullopt;
    if (*typ == Sch_LG10 || *typ == Sch_LG5)
        return Sch_LGES;
    return *typ;
}

// Starts from the defaults of EinstellungVorbelegen, sets four counters to 1 and Scheibe to the
// given type.
TRMEinstellung FinalGeraeteeinstellung(int scheibentyp)
{
    TRMEinstellung e;
    EinstellungVorbelegen(e);
    e.Gesamtschuss = 1;
    e.SchussProScheibe = 1;
    e.Zwischensumme = 1;
    e.Ringauswertung = 1;
    e.Scheibe = static_cast<uint8_t>(scheibentyp);
    return e;
}

// --- a row -------------------------------------------------------------------------

QString TFinalZeile::Name() const
{
    return Nachname + QStringLiteral(", ") + Vorname;
}

// Shots are numbered from 1. A shot counts when its flags carry kSchussErkannt or its ring is
// above 0, so a recognised 0 counts but a ring of 0 typed by hand does not.
bool TFinalZeile::SchussVorhanden(int i) const
{
    if (i < 1 || i > kFinalschuesse)
        return false;
    const auto n = static_cast<std::size_t>(i - 1);
    return (F[n] && (*F[n] & kSchussErkannt)) || (R[n] && *R[n] > 0.0);
}

TSchuss TFinalZeile::Schuss(int i) const
{
    if (!SchussVorhanden(i))
        return TSchuss{};
    const auto n = static_cast<std::size_t>(i - 1);
    // A missing position is replaced by kGespeichertOhneTeiler, and missing angle and flags by 0.
    TSchuss s = SchussAusSpeicher(T[n].value_or(kGespeichertOhneTeiler), 0, W[n].value_or(0), F[n].value_or(0));
    s.Ring = static_cast<float>(R[n].value_or(0.0));
    // A ring typed without flags is a hand entry.
    if (!(s.Flags & kSchussErkannt))
        s.Flags = kFlagsHandeingabe;
    return s;
}

// Rings are added in whole tenths and missing ones are skipped; for example, 10.4 and 9.8 give 104
// + 98 = 202, which is 20.2.
double FinErgBerechnen(const std::array<std::optional<double>, kFinalschuesse> &ringe)
{
    int64_t zehntel = 0;
    for (const auto &r : ringe)
        if (r)
            zehntel += DelphiRound(*r * 10.0);
    return static_cast<double>(zehntel) / 10.0;
}

// Added in hundredths; for example, 1180.0 and 20.2 give 118000 + 2020 = 120020, which is 1200.2.
// A negative finErg subtracts, which FinalteilnehmerErmitteln uses.
double SummeBerechnen(double vorkampf, double finErg)
{
    return static_cast<double>(DelphiRound(vorkampf * 100.0) + DelphiRound(finErg * 100.0)) / 100.0;
}

QString ErgText(const TFinalZeile &zeile)
{
    QString text;
    for (const auto &r : zeile.R) {
        const double ring = r.value_or(0.0);
        // A missing ring and any ring up to 0.1 show as dots; other rings show with one decimal.
        // Each cell is followed by two spaces.
        text += ring <= 0.1 ? QStringLiteral("...  ") : FormatFloat(QStringLiteral("#0.0"), ring) + QStringLiteral("  ");
    }
    return text;
}

// Gives the shot to continue with: the highest shot present in any row plus one, capped at
// kFinalschuesse. The inner loop only looks above the current maximum. For example, rows reaching
// shots 3 and 5 give 6, and rows without shots give 1.
int FinalFortsetzung(const std::vector<TFinalZeile> &zeilen)
{
    int hoechster = 0;
    for (const TFinalZeile &z : zeilen)
        for (int i = kFinalschuesse; i > hoechster; --i)
            if (z.SchussVorhanden(i)) {
                hoechster = i;
                break;
            }
    return std::min(hoechster + 1, kFinalschuesse);
}

// The final is complete as soon as any row has its last shot.
bool FinaleKomplett(const std::vector<TFinalZeile> &zeilen)
{
    return std::any_of(zeilen.begin(), zeilen.end(),
                       [](const TFinalZeile &z) { return z.SchussVorhanden(kFinalschuesse); });
}

// Compares neighbouring totals in hundredths and returns the index of the first of each pair that
// differ by less than 10, i.e. less than 0.1. For example, 1200.2 and 1200.2 give a pair, while
// 1200.2 and 1200.1 (difference 10) do not. Only neighbours are compared, so the caller passes the
// totals in rank order.
std::vector<int> StechenPaare(const std::vector<double> &summen)
{
    std::vector<int> paare;
    for (std::size_t i = 0; i + 1 < summen.size(); ++i) {
        const int64_t a = DelphiRound(summen[i] * 100.0);
        const int64_t b = DelphiRound(summen[i + 1] * 100.0);
        if (std::llabs(a - b) < 10)
            paare.push_back(static_cast<int>(i));
    }
    return paare;
}

// --- the rows of a final ------------------------------------------------------------

TFinale::TFinale(std::function<QSqlDatabase()> verbindung, IUserDialogs &dialoge, TFinalDisziplin disziplin)
    : m_verbindung(std::move(verbindung)), m_dialoge(dialoge), m_disziplin(std::move(disziplin))
{
}

// Sch_id is the last sort key in both orders, so rows that are equal on all other keys keep a
// fixed order.
std::vector<TFinalZeile> TFinale::Zeilen(TFinalOrdnung ordnung) const
{
    std::vector<TFinalZeile> zeilen;
    // Equal totals as the championship ranking orders them: the better
    // final, then the shoot-off rank typed in (an empty one after them).
    const QString order = ordnung == TFinalOrdnung::NachSumme
                              ? QStringLiteral("ORDER BY f.Summe DESC, f.FinErg DESC, f.Stechrang IS NULL, f.Stechrang, "
                                               "f.Standnr, f.Sch_id")
                              : QStringLiteral("ORDER BY f.Standnr, f.Sch_id");
    try {
        for (const QSqlRecord &r : db::Zeilen(db(), ZeilenSql(order), {{QStringLiteral(":wb"), m_disziplin.Id}}))
            zeilen.push_back(ZeileLesen(r));
    } catch (const db::TDatenbankFehler &fehler) {
        m_dialoge.MessageDlg(fehler.Text(), MsgType::Error);
        zeilen.clear();
    }
    return zeilen;
}

bool TFinale::HatFinalteilnehmer() const
{
    try {
        // count(*) always returns one row. On an error the message is shown and false is returned.
        return db::Wert(db(), QStringLiteral("SELECT count(*) FROM Scheibenfin WHERE wb_id = :wb"),
                        {{QStringLiteral(":wb"), m_disziplin.Id}})
                   ->toInt()
               > 0;
    } catch (const db::TDatenbankFehler &fehler) {
        m_dialoge.MessageDlg(fehler.Text(), MsgType::Error);
        return false;
    }
}

// Replaces the finalists with everyone ranked up to Finalistenzahl. Equal ranks at the limit can
// give more rows than that number. Lanes are numbered from 1 in rank order, and Summe starts at
// Vorkampf with FinErg 0.
bool TFinale::FinalteilnehmerErmitteln()
{
    try {
        const QSqlDatabase d = db();
        const db::TParameter p{{QStringLiteral(":wb"), m_disziplin.Id},
                               {QStringLiteral(":bis"), m_disziplin.Finalistenzahl}};
        // A ranking written after an earlier final holds the final in HauptErg
        // (and the final result in E30): the qualification is without it.
        const auto raenge = db::Zeilen(d,
                                       QStringLiteral("SELECT Startnr, HauptErg, E30 FROM Raenge "
                                                      "WHERE ErgListID = :wb AND Rang <= :bis ORDER BY Rang, Startnr"),
                                       p);
        if (raenge.empty()) {
            m_dialoge.MessageDlg(kMeldungKeineRangliste.arg(m_disziplin.Titel), MsgType::Information);
            return false;
        }
        // Existing finalists are deleted only after the user confirms with OK; any other answer
        // leaves them and returns false.
        if (HatFinalteilnehmer()
            && m_dialoge.MessageDlg(kFrageFinalteilnehmerLoeschen, MsgType::Warning, mbOK | mbCancel) != MsgResult::Ok)
            return false;
        // The delete and all inserts go into one transaction, and Commit is reached only when
        // every statement has succeeded.
        db::TTransaktion t(d, db::TTransaktion::Schreiben);
        db::Ausfuehren(d, QStringLiteral("DELETE FROM Scheibenfin WHERE wb_id = :wb"),
                       {{QStringLiteral(":wb"), m_disziplin.Id}});
        int stand = 0;
        for (const QSqlRecord &r : raenge) {
            const double haupt = r.value(1).toDouble();
            // When E30 is present, the earlier final is taken off HauptErg; for example, 1200.2 -
            // 20.2 gives 1180.0.
            const double vorkampf = r.value(2).isNull() ? haupt : SummeBerechnen(haupt, -r.value(2).toDouble());
            db::Ausfuehren(d,
                           QStringLiteral("INSERT INTO Scheibenfin (wb_id, Startnr, Vorkampf, Summe, FinErg, Standnr) "
                                          "VALUES (:wb, :nr, :vk, :vk, 0, :stand)"),
                           {{QStringLiteral(":wb"), m_disziplin.Id},
                            {QStringLiteral(":nr"), r.value(0).toInt()},
                            {QStringLiteral(":vk"), vorkampf},
                            {QStringLiteral(":stand"), ++stand}});
        }
        NeueErgebnisseMarkieren(d, m_disziplin.Id);
        t.Commit();
        return true;
    } catch (const db::TDatenbankFehler &fehler) {
        m_dialoge.MessageDlg(fehler.Text(), MsgType::Error);
        return false;
    }
}

// The fields are checked in order and the first bad one stops the save with its message and false.
// Startnr must be positive, Vorkampf must not be negative, the lane must be 1 to 255, Stechrang is
// empty or 1 to 255, and each ring is empty or 0 to 10.9, rounded to tenths.
bool TFinale::ZeileSpeichern(const TFinalEingabe &e, int *schId)
{
    const auto fehler = [this](const QString &text) {
        m_dialoge.MessageDlg(text, MsgType::Error);
        return false;
    };
    const std::optional<int> startnr = ParseInteger(e.Startnr.trimmed());
    if (!startnr || *startnr <= 0)
        return fehler(QStringLiteral("\"%1\" ist keine gültige Startnummer.").arg(e.Startnr.trimmed()));
    const std::optional<double> vorkampf = ParseGermanNumber(e.Vorkampf.trimmed());
    if (!vorkampf || *vorkampf < 0.0)
        return fehler(QStringLiteral("\"%1\" ist kein gültiges Vorkampfergebnis.").arg(e.Vorkampf.trimmed()));
    const std::optional<int> stand = ParseInteger(e.Standnr.trimmed());
    if (!stand || *stand < 1 || *stand > 255)
        return fehler(QStringLiteral("\"%1\" ist keine gültige Standnummer (1 bis 255).").arg(e.Standnr.trimmed()));
    std::optional<int> stechrang;
    if (!e.Stechrang.trimmed().isEmpty()) {
        stechrang = ParseInteger(e.Stechrang.trimmed());
        if (!stechrang || *stechrang < 1 || *stechrang > 255)
            return fehler(QStringLiteral("\"%1\" ist kein gültiger Stechrang (1 bis 255).").arg(e.Stechrang.trimmed()));
    }
    // A ring left empty stays nullopt, which is stored as no shot.
    std::array<std::optional<double>, kFinalschuesse> ringe{};
    for (int i = 1; i <= kFinalschuesse; ++i) {
        const QString text = e.R[static_cast<std::size_t>(i - 1)].trimmed();
        if (text.isEmpty())
            continue;
        const std::optional<double> ring = ParseGermanNumber(text);
        if (!ring || *ring < 0.0 || *ring > 10.9)
            return fehler(QStringLiteral("\"%1\" ist kein gültiger Ring für den %2. Finalschuss (0 bis 10,9).")
                              .arg(text)
                              .arg(i));
        ringe[static_cast<std::size_t>(i - 1)] = Zehntel(*ring);
    }

    try {
        const QSqlDatabase d = db();
        db::TTransaktion t(d, db::TTransaktion::Schreiben);
        // The starter check runs inside the transaction; returning early leaves it without Commit.
        if (!db::Wert(d, QStringLiteral("SELECT 1 FROM Starter WHERE Startnr = :nr"), {{QStringLiteral(":nr"), *startnr}}))
            return fehler(QStringLiteral("Die Startnummer %1 ist nicht angemeldet.").arg(*startnr));
        // One row per finalist: a second row would be shot on a lane of its
        // own while the ranking counts only one of them.
        if (const auto stand = db::Wert(d,
                                        QStringLiteral("SELECT Standnr FROM Scheibenfin WHERE wb_id = :wb AND Startnr = :nr "
                                                       "AND Sch_id <> :id ORDER BY Sch_id LIMIT 1"),
                                        {{QStringLiteral(":wb"), m_disziplin.Id},
                                         {QStringLiteral(":nr"), *startnr},
                                         {QStringLiteral(":id"), e.SchId}}))
            return fehler(QStringLiteral("Die Startnummer %1 ist bereits Finalteilnehmer (Stand %2).")
                              .arg(*startnr)
                              .arg(stand->toString()));

        // The stored row is read so that the device's position, angle and flags are kept for each
        // ring that was not changed.
        TFinalZeile alt;
        if (e.SchId > 0) {
            const auto zeilen = db::Zeilen(d, QStringLiteral("SELECT * FROM Scheibenfin WHERE Sch_id = :id"),
                                           {{QStringLiteral(":id"), e.SchId}});
            if (zeilen.empty())
                return fehler(QStringLiteral("Der Finalteilnehmer ist nicht mehr gespeichert."));
            alt = ZeileLesen(zeilen.front());
        }
        const double finErg = FinErgBerechnen(ringe);
        db::TParameter p{{QStringLiteral(":wb"), m_disziplin.Id},
                         {QStringLiteral(":nr"), *startnr},
                         {QStringLiteral(":vk"), *vorkampf},
                         {QStringLiteral(":stand"), *stand},
                         {QStringLiteral(":stech"), Variant(stechrang)},
                         {QStringLiteral(":fin"), finErg},
                         {QStringLiteral(":summe"), SummeBerechnen(*vorkampf, finErg)}};
        QString spalten = QStringLiteral("wb_id, Startnr, Vorkampf, Standnr, Stechrang, FinErg, Summe");
        QString werte = QStringLiteral(":wb, :nr, :vk, :stand, :stech, :fin, :summe");
        QString setzen = QStringLiteral("Startnr = :nr, Vorkampf = :vk, Standnr = :stand, Stechrang = :stech, "
                                        "FinErg = :fin, Summe = :summe");
        for (int i = 1; i <= kFinalschuesse; ++i) {
            const auto n = static_cast<std::size_t>(i - 1);
            QVariant tw = Variant(alt.T[n]), ww = Variant(alt.W[n]), fw = Variant(alt.F[n]);
            // Rings are compared in tenths; for example, a stored device ring of 9.8 typed again
            // as 9,8 is equal and keeps its T, W and F, while 9,9 becomes a hand entry.
            const bool gleich = ringe[n].has_value() == alt.R[n].has_value()
                                && (!ringe[n] || DelphiRound(*ringe[n] * 10.0) == DelphiRound(*alt.R[n] * 10.0));
            if (!ringe[n]) {
                // No ring: no shot.
                tw = ww = fw = QVariant(QMetaType(QMetaType::Int));
            } else if (!gleich) {
                // A ring typed by hand has no position.
                tw = kGespeichertOhneTeiler;
                ww = 0;
                fw = int(kFlagsHandeingabe);
            }
            // Column lists and parameters are built for every shot; for example, i = 2 adds T2,
            // W2, F2 and R2 with :t2, :w2, :f2 and :r2.
            const QString s = Nr(i);
            spalten += QStringLiteral(", T%1, W%1, F%1, R%1").arg(s);
            werte += QStringLiteral(", :t%1, :w%1, :f%1, :r%1").arg(s);
            setzen += QStringLiteral(", T%1 = :t%1, W%1 = :w%1, F%1 = :f%1, R%1 = :r%1").arg(s);
            p.emplace_back(QStringLiteral(":t") + s, tw);
            p.emplace_back(QStringLiteral(":w") + s, ww);
            p.emplace_back(QStringLiteral(":f") + s, fw);
            p.emplace_back(QStringLiteral(":r") + s, Variant(ringe[n]));
        }
        // An existing row is updated by Sch_id; a new one is inserted and its id taken from
        // lastInsertId, then passed out through the optional schId.
        int id = e.SchId;
        if (e.SchId > 0) {
            p.emplace_back(QStringLiteral(":id"), e.SchId);
            db::Ausfuehren(d, QStringLiteral("UPDATE Scheibenfin SET %1 WHERE Sch_id = :id").arg(setzen), p);
        } else {
            id = db::Ausfuehren(d, QStringLiteral("INSERT INTO Scheibenfin (%1) VALUES (%2)").arg(spalten, werte), p)
                     .lastInsertId()
                     .toInt();
        }
        NeueErgebnisseMarkieren(d, m_disziplin.Id);
        t.Commit();
        if (schId)
            *schId = id;
        return true;
    } catch (const db::TDatenbankFehler &f) {
        return fehler(f.Text());
    }
}

// The delete is limited to this discipline's wb_id, so a Sch_id from another discipline deletes
// nothing; that case still returns true.
bool TFinale::ZeileLoeschen(int schId)
{
    try {
        const QSqlDatabase d = db();
        db::TTransaktion t(d, db::TTransaktion::Schreiben);
        db::Ausfuehren(d, QStringLiteral("DELETE FROM Scheibenfin WHERE Sch_id = :id AND wb_id = :wb"),
                       {{QStringLiteral(":id"), schId}, {QStringLiteral(":wb"), m_disziplin.Id}});
        NeueErgebnisseMarkieren(d, m_disziplin.Id);
        t.Commit();
        return true;
    } catch (const db::TDatenbankFehler &fehler) {
        m_dialoge.MessageDlg(fehler.Text(), MsgType::Error);
        return false;
    }
}

// k is clamped to 1 to kFinalschuesse, and shots 1 to k are taken from schuesse by shot number,
// not from index 0. Shots after k keep their stored values, and AE_datum is set to the current
// time.
bool TFinale::SchuesseSpeichern(int schId, const TSchussArray &schuesse, int k)
{
    k = std::clamp(k, 1, kFinalschuesse);
    try {
        const QSqlDatabase d = db();
        db::TTransaktion t(d, db::TTransaktion::Schreiben);
        const auto zeilen = db::Zeilen(d, QStringLiteral("SELECT * FROM Scheibenfin WHERE Sch_id = :id"),
                                       {{QStringLiteral(":id"), schId}});
        if (zeilen.empty()) {
            m_dialoge.MessageDlg(QStringLiteral("Der Finalteilnehmer ist nicht mehr gespeichert; "
                                                "der Finalschuss wurde nicht übernommen."),
                                 MsgType::Error);
            return false;
        }
        TFinalZeile z = ZeileLesen(zeilen.front());
        QString setzen = QStringLiteral("AE_datum = :datum, FinErg = :fin, Summe = :summe");
        db::TParameter p{{QStringLiteral(":id"), schId},
                         {QStringLiteral(":datum"), IsoDateTime(QDateTime::currentDateTime())}};
        for (int i = 1; i <= k; ++i) {
            const auto n = static_cast<std::size_t>(i - 1);
            const TSchuss &s = schuesse[i];
            // An unrecognised shot clears all four columns of its slot, which removes that shot.
            if (s.Flags & kSchussErkannt) {
                z.T[n] = TeilerSpeicherwert(s.Teiler);
                z.W[n] = WinkelSpeicherwert(s.Winkel);
                // Bit 2 and kSchussPruefen are cleared from the flags before they are stored.
                z.F[n] = s.Flags & ~(2 | kSchussPruefen);
                z.R[n] = Zehntel(static_cast<double>(s.Ring));
            } else {
                z.T[n].reset();
                z.W[n].reset();
                z.F[n].reset();
                z.R[n].reset();
            }
            const QString nr = Nr(i);
            setzen += QStringLiteral(", T%1 = :t%1, W%1 = :w%1, F%1 = :f%1, R%1 = :r%1").arg(nr);
            p.emplace_back(QStringLiteral(":t") + nr, Variant(z.T[n]));
            p.emplace_back(QStringLiteral(":w") + nr, Variant(z.W[n]));
            p.emplace_back(QStringLiteral(":f") + nr, Variant(z.F[n]));
            p.emplace_back(QStringLiteral(":r") + nr, Variant(z.R[n]));
        }
        // FinErg adds every stored ring, including those after k, so the total covers the whole
        // row.
        const double finErg = FinErgBerechnen(z.R);
        p.emplace_back(QStringLiteral(":fin"), finErg);
        p.emplace_back(QStringLiteral(":summe"), SummeBerechnen(z.Vorkampf, finErg));
        db::Ausfuehren(d, QStringLiteral("UPDATE Scheibenfin SET %1 WHERE Sch_id = :id").arg(setzen), p);
        NeueErgebnisseMarkieren(d, m_disziplin.Id);
        t.Commit();
        return true;
    } catch (const db::TDatenbankFehler &fehler) {
        m_dialoge.MessageDlg(fehler.Text(), MsgType::Error);
        return false;
    }
}

} // namespace orvo
