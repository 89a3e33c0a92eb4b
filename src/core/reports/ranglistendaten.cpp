#include "core/reports/ranglistendaten.h"

#include "core/database/abfrage.h"
#include "core/database/datamodules.h"

#include <QSqlRecord>

namespace orvo {

std::shared_ptr<report::TReportDataset> AlsDatenmenge(const TAbfrage &abfrage, int aktuelleZeile)
{
    auto d = std::make_shared<report::TReportDataset>(abfrage.Name());
    const auto &zeilen = abfrage.Zeilen();
    QStringList spalten;
    if (!zeilen.empty())
        for (int i = 0; i < zeilen.front().count(); ++i)
            spalten << zeilen.front().fieldName(i);
    d->SetColumns(spalten);
    for (const QSqlRecord &z : zeilen) {
        QVector<QVariant> werte;
        werte.reserve(z.count());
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
    if (wbdId)
        zeile = dm.ADS1.Suchen(QStringLiteral("WBD_id"), *wbdId).value_or(0);
    dm.Ads1Gehe(zeile);
    return {AlsDatenmenge(dm.ADS1, zeile), AlsDatenmenge(dm.AQRaenge, 0)};
}

} // namespace orvo
