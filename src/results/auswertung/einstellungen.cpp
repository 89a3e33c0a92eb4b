/*
 * Reads a discipline's row, its option rows and the event's rest-shooting rows into the settings
 * of one evaluation code, and checks them. AuswertungVorbereiten drives it all: it loads the
 * discipline, then the options each code uses, then the unlocked shooting types. Its checks run in
 * a fixed order, so the thrown errors (missing discipline, mixed ring kinds, bad average or
 * reference teiler) come before the returned messages. Each small helper runs one parameterised
 * query, while DatumGrenzen stands apart and turns the sorting form's date filter into
 * capture-time bounds.
 */
#include "results/auswertung/einstellungen.h"

#include "platform/sql.h"

#include <QSqlRecord>

namespace orvo {

namespace auswertungstexte {
QString RingartGemischtZR()
{
    return QStringLiteral("Fehler: Ganze und Zehntelringe könnne nicht kombiniert werden. (Err: 1301)");
}
QString RingartGemischtRing()
{
    return QStringLiteral("Fehler: Ganze und Zehntelringe könnne nicht kombiniert werden (Err: 1301)");
}
QString DurchschnittZuKlein()
{
    return QStringLiteral("Die Max.Durchschnittanzahl muss mindestens 2 betragen. (Err: 1302)");
}
QString GeburtstagUngueltig()
{
    return QStringLiteral("Kein gültiger Eintrag bei Geburtstagteiler. (Err: 1302)");
}
QString SerienUnterschiedlich()
{
    return QStringLiteral("Fehler!!: Bei dieser Disziplin wurde Schießart mit unterschiedlichen Serien ausgewählt. "
                          "Korrigieren Sie dies im Menü \"Vorbereitung\"");
}
QString KeineSchiessart()
{
    return QStringLiteral("Fehler!!: Bei dieser Disziplin wurde keine Schießart ausgewählt oder es sind alle gesperrt. "
                          "Korrigieren Sie dies im Menü \"Vorbereitung\"");
}
QString SerienlaengeNull()
{
    return QStringLiteral("Fehler!!: Bei dieser Disziplin hat die Schießart keine Serien (Serien pro Ergebnis 0). "
                          "Korrigieren Sie dies im Menü \"Vorbereitung\"");
}
QString LpTeilerNull()
{
    return QStringLiteral("Fehler!!: Bei dieser Disziplin ist der Teiler für \"LP-Blattl teilen\" nicht größer als 0. "
                          "Korrigieren Sie dies im Menü \"Vorbereitung\"");
}
QString DisziplinFehlt()
{
    return QStringLiteral("Datensatz wurde nicht gefunden. (Err: 1401)");
}
} // namespace auswertungstexte

// Bounds are midnights. With heute on the 10th, Letzte6Tage runs from the 4th 00:00 to the 11th
// 00:00, seven calendar days. Datumsauswahl likewise moves its end to the midnight after `bis`, so
// its whole last day counts, and NurHeute has no upper bound.
std::optional<TDatumGrenzen> DatumGrenzen(const TDatumFilter &filter, const QDate &heute)
{
    const auto mitternacht = [](const QDate &d) { return QDateTime(d, QTime(0, 0)); };
    // A date that was never chosen is the zero date of the stored values.
    const auto oderNull = [](const QDate &d) { return d.isValid() ? d : QDate(1899, 12, 30); };
    switch (filter.art) {
    case TDatumFilter::TArt::Alle:
        return std::nullopt;
    case TDatumFilter::TArt::NurHeute:
        return TDatumGrenzen{mitternacht(heute), std::nullopt};
    case TDatumFilter::TArt::Letzte6Tage:
        return TDatumGrenzen{mitternacht(heute.addDays(-6)), mitternacht(heute.addDays(1))};
    case TDatumFilter::TArt::Datumsauswahl:
        return TDatumGrenzen{mitternacht(oderNull(filter.von)), mitternacht(oderNull(filter.bis).addDays(1))};
    }
    // Reached only for a value outside the four listed kinds, which then filters nothing, as Alle
    // does.
    return std::nullopt;
}

namespace {

using db::TParameter;

// Compares the code's underlying number, so the lists below use the numbers of TAuswertungsCode.
bool CodeIn(TAuswertungsCode code, std::initializer_list<int> codes)
{
    for (int c : codes)
        if (static_cast<int>(code) == c)
            return true;
    return false;
}

// The first option row of the discipline with that name (any case).
std::optional<QSqlRecord> Option(const QSqlDatabase &db, int id, const QString &name)
{
    // The record holds Wert_In, Wert_ST and Wert_float at indices 0, 1 and 2, and each caller
    // picks its column by index: LPBLATTL reads the float, AdlerBl, MINANZ, Durchschnitt and
    // GEBTEIL the integer.
    const auto zeilen = db::Zeilen(db,
                                   QStringLiteral("SELECT Wert_In, Wert_ST, Wert_float FROM Wettb_Opt_def "
                                                  "WHERE ERGLIST_ID = :id AND Option = :option ORDER BY rowid LIMIT 1"),
                                   {{QStringLiteral(":id"), id}, {QStringLiteral(":option"), name}});
    if (zeilen.empty())
        return std::nullopt;
    return zeilen.front();
}

QStringList EventTexte(const QSqlDatabase &db, const QString &option)
{
    QStringList texte;
    // One text per event row, in rowid order; an empty list when the option has no rows.
    for (const QSqlRecord &r : db::Zeilen(db,
                                          QStringLiteral("SELECT Wert_str FROM Veranstaltung WHERE Option = :option "
                                                         "ORDER BY rowid"),
                                          {{QStringLiteral(":option"), option}}))
        texte << r.value(0).toString();
    return texte;
}

// The factor row; a missing row or one without a value leaves the values
// unchanged (factor 1).
TDezimal EventFaktor(const QSqlDatabase &db, const QString &option)
{
    const auto wert = db::Wert(db,
                               QStringLiteral("SELECT Wert_float FROM Veranstaltung WHERE Option = :option "
                                              "ORDER BY rowid LIMIT 1"),
                               {{QStringLiteral(":option"), option}});
    if (!wert || wert->isNull())
        return {1, 1};
    return TDezimal::AusDouble(wert->toDouble());
}

} // namespace

TAuswertungsVorbereitung AuswertungVorbereiten(const QSqlDatabase &db, int id, TAuswertungsCode code)
{
    TAuswertungsVorbereitung v;
    TAuswertungsEinstellungen &e = v.einstellungen;
    e.disziplinId = id;
    e.code = code;

    // A missing discipline is an error of the run, unlike the setup problems further down, which
    // only set `meldung`.
    const auto disziplin = db::Zeilen(db, QStringLiteral("SELECT SummeR, SummeB, AlleKl FROM Wettb_def WHERE ID = :id"),
                                      {{QStringLiteral(":id"), id}});
    if (disziplin.empty())
        throw TAuswertungsFehler(auswertungstexte::DisziplinFehlt());
    e.summeR = disziplin.front().value(0).toInt();
    e.summeB = disziplin.front().value(1).toInt();
    const bool alleKlassen = db::JaNein(disziplin.front().value(2));

    // Options of the discipline for this code.
    if (CodeIn(code, {0, 3, 4, 5, 7})) {
        if (const auto r = Option(db, id, QStringLiteral("LPBLATTL"))) {
            e.lpBlattlAktiv = true;
            e.lpBlattlTeiler = TDezimal::AusDouble(r->value(2).toDouble());
        }
    }
    // The four event lists are read only when the discipline has LGA and the code is one of these;
    // a missing factor row gives factor 1.
    if (CodeIn(code, {0, 1, 3, 4, 5, 6}) && Option(db, id, QStringLiteral("LGA"))) {
        e.auflageAktiv = true;
        e.lgKlassen = EventTexte(db, QStringLiteral("LGAKL"));
        e.lgFaktor = EventFaktor(db, QStringLiteral("LGAFA"));
        e.lpKlassen = EventTexte(db, QStringLiteral("LPAKL"));
        e.lpFaktor = EventFaktor(db, QStringLiteral("LPAFA"));
    }
    if (CodeIn(code, {1, 3, 4}))
        e.nurBesteSerie = Option(db, id, QStringLiteral("NURBESTE")).has_value();
    if (CodeIn(code, {3, 4}))
        if (const auto r = Option(db, id, QStringLiteral("AdlerBl")))
            e.teilerGrenze = r->value(0).toInt();
    if (const auto r = Option(db, id, QStringLiteral("MINANZ")))
        e.mindestSerien = r->value(0).toInt();
    if (code == TAuswertungsCode::DRinge)
        if (const auto r = Option(db, id, QStringLiteral("Durchschnitt")))
            e.durchschnittAnzahl = r->value(0).toInt();
    if (code == TAuswertungsCode::Geburts)
        if (const auto r = Option(db, id, QStringLiteral("GEBTEIL")))
            e.geburtsBezug = r->value(0).toInt();

    // The discipline's shooting types that are not locked, in the order of
    // their option rows.
    const auto typen = db::Zeilen(
        db,
        QStringLiteral("SELECT w.DP_ID, w.ZehnerSerien, w.Teilermessung FROM Wettb_Opt_def o "
                       "JOIN Wettk w ON w.DP_ID = o.Wert_In "
                       "WHERE o.ERGLIST_ID = :id AND o.Option = :option "
                       "AND (w.selekt1 IS NULL OR upper(substr(w.selekt1, 1, 1)) <> 'X') "
                       "ORDER BY o.rowid"),
        {{QStringLiteral(":id"), id}, {QStringLiteral(":option"), QStringLiteral("DP_ID")}});

    // Ring mode (codes 1 to 6): whole and tenth rings do not mix.
    if (CodeIn(code, {1, 2, 3, 4, 5, 6})) {
        // Only unlocked types take part. The first measurement containing ZR or RING fixes the
        // mode, and any later type of the other kind throws: types RING then ZR give Ganze first,
        // then error 1301 in the ZR wording. A measurement containing both texts sets Zehntel and
        // then fails its own RING check, and a type with neither text leaves the mode as it is.
        for (const QSqlRecord &t : typen) {
            const QString messung = t.value(2).toString().toUpper();
            if (messung.contains(QLatin1String("ZR"))) {
                if (e.ringModus == TRingModus::Unbestimmt)
                    e.ringModus = TRingModus::Zehntel;
                if (e.ringModus != TRingModus::Zehntel)
                    throw TAuswertungsFehler(auswertungstexte::RingartGemischtZR());
            }
            if (messung.contains(QLatin1String("RING"))) {
                if (e.ringModus == TRingModus::Unbestimmt)
                    e.ringModus = TRingModus::Ganze;
                if (e.ringModus != TRingModus::Ganze)
                    throw TAuswertungsFehler(auswertungstexte::RingartGemischtRing());
            }
        }
    }
    // These checks come after the option reads. durchschnittAnzahl keeps 99999 without a
    // Durchschnitt row and so passes, while a code-7 discipline without GEBTEIL keeps geburtsBezug
    // 0 and throws.
    if (code == TAuswertungsCode::DRinge && e.durchschnittAnzahl < 2)
        throw TAuswertungsFehler(auswertungstexte::DurchschnittZuKlein());
    if (code == TAuswertungsCode::Geburts && e.geburtsBezug < 1)
        throw TAuswertungsFehler(auswertungstexte::GeburtstagUngueltig());

    // Class filter.
    if (!alleKlassen) {
        for (const QSqlRecord &r :
             db::Zeilen(db,
                        QStringLiteral("SELECT Wert_ST FROM Wettb_Opt_def WHERE ERGLIST_ID = :id AND Option = :option "
                                       "ORDER BY rowid"),
                        {{QStringLiteral(":id"), id}, {QStringLiteral(":option"), QStringLiteral("KLA")}}))
            e.klassenFilter << r.value(0).toString();
    }

    // The shooting types whose results count.
    for (const QSqlRecord &t : typen) {
        // The first type sets serienlaenge, and the first type with a different count ends the
        // function with a message. With counts 10, 10 and 5, it returns holding only the first two
        // types in schiessarten.
        const int serien = t.value(1).toInt();
        if (e.schiessarten.empty())
            e.serienlaenge = serien;
        else if (serien != e.serienlaenge) {
            v.meldung = auswertungstexte::SerienUnterschiedlich();
            return v;
        }
        e.schiessarten.push_back(t.value(0).toInt());
    }
    // These returns hand back partly filled settings, so a caller reads `einstellungen` only when
    // `meldung` is empty. A discipline with several such problems reports the first one in this
    // order.
    if (e.schiessarten.empty()) {
        v.meldung = auswertungstexte::KeineSchiessart();
        return v;
    }
    if (e.serienlaenge <= 0) {
        v.meldung = auswertungstexte::SerienlaengeNull();
        return v;
    }
    // Checked only when LPBLATTL was read: the divisor must have a positive numerator.
    if (e.lpBlattlAktiv && e.lpBlattlTeiler.zaehler <= 0) {
        v.meldung = auswertungstexte::LpTeilerNull();
        return v;
    }
    return v;
}

} // namespace orvo
