#pragma once
// The result-list templates delivered with the program: one per sort word of
// the template library, each the report wizard's list with its defaults, laid
// out for the names and clubs a real club has (landscape for the ranking
// lists, room for "Name, Vorname" of 52 characters and a club short name of
// 22), with the event and the discipline in the title, the page number in
// the footer, results with the decimals they have ("##0.#"), team totals of
// tenth rings with one decimal throughout, and each team kept on one page.
// They lie in resources/reports/vorlagen (":/reports/vorlagen/<name>.QR2") and
// go into the table Reportvorlagen of a new competition database.
#include "platform/report/reportmodel.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <optional>

namespace orvo {

// The sort words: "Ringe", "Meister", "Blattl", "Punkt", "Ring/Blattl",
// "MRinge", "MMeister", "MBlattl", "MPunkt".
QStringList VorlagenSortworte();

// The file name of a sort word's template ("Ring/Blattl" -> "Ring-Blattl.QR2").
QString VorlagenDatei(const QString &sortwort);

// The list of a sort word as the wizard generates it with its defaults (the
// list its delivered template was laid out from); nullopt for an unknown
// word.
std::optional<report::TReport> StandardVorlage(const QString &sortwort);

// Stores every delivered template in Reportvorlagen (title, type = sort
// word and description as the design names them), in one transaction.
// Throws db::TDatenbankFehler.
void StandardVorlagenEinspielen(const QSqlDatabase &db);

} // namespace orvo
