/*
 * Turns a match into report datasets and renders them. ProtokollDaten builds a one-row header and
 * one row per protocol line, home before guest, with each row repeating the team's name, total and
 * club number. EinzelschussDaten pairs the home and guest lines row by row. ProtokollRendern loads
 * a design, replaces the offered datasets with these and renders, reporting any failure through
 * the optional error string.
 */
#include "league/protokolldruck.h"

#include "league/protokoll.h"

#include <algorithm>

namespace orvo::liga {

namespace {

void Seite(report::TReportDataset &zeilen, const QString &titel, const TyMannschaft &m, const QString &vnr,
           const TProtokollSeite &s, const TWettkampf &w)
{
    // The team total over the first Mannschaftstaerke places, repeated on every row of that team.
    const QString summe = AnzeigeWert(MannschaftsSumme(m, w.Mannschaftstaerke), w.Anzeigeformat);
    // Indexing every column by i relies on ProtokollSpalten appending to every list for each line,
    // separator lines included.
    for (qsizetype i = 0; i < s.Namen.size(); ++i) {
        // The order must match the column names set in ProtokollDaten: seven fixed columns, then
        // kMaxSerien series, then the total.
        QVector<QVariant> zeile{titel, m.Name, summe, vnr, s.Namen.at(i), s.Passnummern.at(i), s.Bemerkungen.at(i)};
        for (const QStringList &serie : s.Serien)
            zeile << serie.at(i);
        zeile << s.Summen.at(i);
        zeilen.AddRow(std::move(zeile));
    }
}

} // namespace

TDatensaetze ProtokollDaten(const TWettkampf &w, const QString &heimVnr)
{
    auto kopf = std::make_shared<report::TReportDataset>(QStringLiteral("Kopf"));
    kopf->SetColumns({QStringLiteral("Liga"), QStringLiteral("Klasse"), QStringLiteral("Gruppe"),
                      QStringLiteral("Waffe"), QStringLiteral("Durchgang"), QStringLiteral("Datum")});
    kopf->AddRow({w.Kopf[KopfLiga], w.Kopf[KopfKlasse], w.Kopf[KopfGruppe], w.Kopf[KopfWaffe],
                  w.Kopf[KopfDurchgang], w.Kopf[KopfDatum]});
    kopf->SetCurrentRow(0);

    auto zeilen = std::make_shared<report::TReportDataset>(QStringLiteral("Zeilen"));
    QStringList spalten{QStringLiteral("Seite"),  QStringLiteral("Mannschaft"), QStringLiteral("MSumme"),
                        QStringLiteral("Vnr"),    QStringLiteral("Name"),       QStringLiteral("Passnr"),
                        QStringLiteral("Bemerkung")};
    for (int k = 1; k <= kMaxSerien; ++k)
        spalten << QStringLiteral("Serie%1").arg(k);
    spalten << QStringLiteral("Summe");
    zeilen->SetColumns(spalten);
    const TProtokollSpalten p = ProtokollSpalten(w);
    Seite(*zeilen, QStringLiteral("Heimmannschaft: "), w.Heim, heimVnr, p.Heim, w);
    // The guest club's number comes from the match; the home club's number comes from the caller.
    Seite(*zeilen, QStringLiteral("Gastmannschaft: "), w.Gast, w.Gast.Vnr, p.Gast, w);
    return {kopf, zeilen};
}

TDatensaetze EinzelschussDaten(const TWettkampf &w)
{
    auto einzel = std::make_shared<report::TReportDataset>(QStringLiteral("Einzel"));
    einzel->SetColumns({QStringLiteral("Heim"), QStringLiteral("Gast")});
    const QStringList heim = EinzelschussZeilen(w.Heim, w);
    const QStringList gast = EinzelschussZeilen(w.Gast, w);
    // The shorter side is padded with empty strings through value().
    for (qsizetype i = 0; i < std::max(heim.size(), gast.size()); ++i)
        einzel->AddRow({heim.value(i), gast.value(i)});
    return {einzel};
}

bool ProtokollRendern(report::TReportEngine &engine, const QString &design, const TDatensaetze &daten,
                      QString *fehler)
{
    if (!engine.LoadFromFile(design)) {
        if (fehler)
            *fehler = engine.LastError();
        return false;
    }
    // Drops datasets offered for an earlier render, so that only these are offered now.
    engine.RemoveOfferedDatasets();
    for (const auto &d : daten)
        engine.OfferDataset(d);
    const report::TRenderResult r = engine.Render();
    if (!r.ok) {
        if (fehler)
            *fehler = r.error;
        return false;
    }
    return true;
}

} // namespace orvo::liga
