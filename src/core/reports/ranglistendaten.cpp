/*
 * Copies rows into report datasets named ADS1 and AQRaenge. The source is either the report data
 * module's queries, or one print definition and its discipline read straight from the database.
 * AlsDatenmenge copies any open query. RanglistenDatenmengen opens the module's queries and
 * positions ADS1 before copying. DruckdefinitionDatenmengen builds ADS1 by hand from one
 * definition and runs a ranking query of its own. The returned datasets hold copies of the values,
 * so later moves in the module do not change them.
 */
#include "core/reports/ranglistendaten.h"

#include "core/database/abfrage.h"
#include "core/database/datamodules.h"
#include "core/disciplines/druckdefinitionen.h"
#include "platform/sql.h"

#include <QSqlRecord>

namespace orvo {

std::shared_ptr<report::TReportDataset> AlsDatenmenge(const TAbfrage &abfrage, int aktuelleZeile)
{
    // The dataset takes the query's name, which is the name a report looks it up by.
    auto d = std::make_shared<report::TReportDataset>(abfrage.Name());
    const auto &zeilen = abfrage.Zeilen();
    QStringList spalten;
    // Column names come from the first row's fields; an empty query gives a dataset with neither
    // columns nor rows.
    if (!zeilen.empty())
        for (int i = 0; i < zeilen.front().count(); ++i)
            spalten << zeilen.front().fieldName(i);
    d->SetColumns(spalten);
    for (const QSqlRecord &z : zeilen) {
        QVector<QVariant> werte;
        werte.reserve(z.count());
        // Values are copied in field order to match the column list, so every row is read as if it
        // had the first row's fields.
        for (int i = 0; i < z.count(); ++i)
            werte.push_back(z.value(i));
        d->AddRow(std::move(werte));
    }
    d->SetCurrentRow(aktuelleZeile);
    return d;
}

std::vector<std::shared_ptr<report::TReportDataset>> RanglistenDatenmengen(TDMReport &dm, std::optional<int> wbdId)
{
    dm.RanglistenAbfragenOeffnen();
    int zeile = 0;
    // Without an id, or when no ADS1 row has that WBD_id, the first row becomes current.
    if (wbdId)
        zeile = dm.ADS1.Suchen(QStringLiteral("WBD_id"), *wbdId).value_or(0);
    // The module's own ADS1 is moved too, so the module and the copied dataset point at the same
    // definition; AQRaenge starts at its first row.
    dm.Ads1Gehe(zeile);
    return {AlsDatenmenge(dm.ADS1, zeile), AlsDatenmenge(dm.AQRaenge, 0)};
}

std::vector<std::shared_ptr<report::TReportDataset>> DruckdefinitionDatenmengen(const QSqlDatabase &db,
                                                                                const TDruckdefinition &definition,
                                                                                int wbId)
{
    auto ads1 = std::make_shared<report::TReportDataset>(QStringLiteral("ADS1"));
    ads1->SetColumns({QStringLiteral("WBD_id"), QStringLiteral("WB_id"), QStringLiteral("Wettb_Druck_def.Titel"),
                      QStringLiteral("BisRang"), QStringLiteral("BisErg"), QStringLiteral("Typ"),
                      QStringLiteral("ExpFilename"), QStringLiteral("ID"), QStringLiteral("Wettb_def.Titel"),
                      QStringLiteral("Sortierung"), QStringLiteral("mannschaft")});
    const auto disziplin = db::Zeilen(db, QStringLiteral("SELECT Titel, Sortierung, mannschaft FROM Wettb_def WHERE ID = :id"),
                                      {{QStringLiteral(":id"), wbId}});
    // An unknown discipline gives an empty record, so the last three columns hold NULL.
    const QSqlRecord d = disziplin.empty() ? QSqlRecord() : disziplin.front();
    // A definition not stored yet has no wbdId and gets NULL there; wbId fills both WB_id and ID.
    ads1->AddRow({definition.wbdId ? QVariant(*definition.wbdId) : QVariant(), wbId, definition.titel, definition.bisRang,
                  definition.bisErg, definition.typ, definition.expFilename, wbId, d.value(0), d.value(1), d.value(2)});

    // A ranking query of its own on the given database, with the discipline id as its only
    // parameter; the module's AQRaenge is not used.
    TAbfrage raenge(QStringLiteral("AQRaenge"), [db] { return db; }, RanglistenSql());
    raenge.SetParameter(QStringLiteral(":Id"), wbId);
    raenge.Oeffnen();
    return {ads1, AlsDatenmenge(raenge, 0)};
}

} // namespace orvo
