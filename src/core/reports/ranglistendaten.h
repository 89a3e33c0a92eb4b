#pragma once
// The datasets of the report data module as a report sees them: "ADS1" (the
// print definitions with their disciplines, the current one selected) and
// "AQRaenge" (the rankings of that discipline). Generated ranking lists and
// lists of teams print from them; the designer offers them while a print
// definition's design is edited, so its preview shows live data.
#include "platform/report/reportdata.h"

#include <QSqlDatabase>

#include <memory>
#include <optional>
#include <vector>

namespace orvo {

class TAbfrage;
class TDMReport;
struct TDruckdefinition;

// The rows of an open dataset as a report dataset under its name, with the
// given current row.
std::shared_ptr<report::TReportDataset> AlsDatenmenge(const TAbfrage &abfrage, int aktuelleZeile = 0);

// Opens the module's datasets, moves ADS1 to the print definition `wbdId`
// (the first row when missing) and returns "ADS1" and "AQRaenge".
// Throws db::TDatenbankFehler.
std::vector<std::shared_ptr<report::TReportDataset>> RanglistenDatenmengen(TDMReport &dm,
                                                                          std::optional<int> wbdId = std::nullopt);

// The same two datasets for a print definition held by the discipline
// editor (perhaps not stored yet): "ADS1" with that one row and its
// discipline, "AQRaenge" with the discipline's rankings. Throws
// db::TDatenbankFehler.
std::vector<std::shared_ptr<report::TReportDataset>> DruckdefinitionDatenmengen(const QSqlDatabase &db,
                                                                                const TDruckdefinition &definition,
                                                                                int wbId);

} // namespace orvo
