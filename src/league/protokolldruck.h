#pragma once
// The two protocols of a match as reports: the match protocol (header,
// both teams with their series and totals, signatures) and the single-shot
// protocol (home and guest side by side). The designs are delivered with the
// program; their data come from the match.
#include "league/wettkampf.h"
#include "platform/report/reportengine.h"

#include <memory>
#include <vector>

namespace orvo::liga {

inline const QString kProtokollDesign = QStringLiteral(":/ligareports/Protokoll.QR2");
inline const QString kEinzelschussDesign = QStringLiteral(":/ligareports/Einzelschussprotokoll.QR2");

using TDatensaetze = std::vector<std::shared_ptr<report::TReportDataset>>;

// "Kopf" (one row: the header texts) and "Zeilen" (one row per protocol line
// of each team, home first). `heimVnr` is the home club's number from the
// settings.
TDatensaetze ProtokollDaten(const TWettkampf &w, const QString &heimVnr);
// "Einzel": line by line the home and the guest text.
TDatensaetze EinzelschussDaten(const TWettkampf &w);

// Loads the design, offers the data and lays out the pages; false with the
// reason when that fails.
bool ProtokollRendern(report::TReportEngine &engine, const QString &design, const TDatensaetze &daten,
                      QString *fehler);

} // namespace orvo::liga
