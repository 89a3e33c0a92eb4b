// A billing run on a member database, as the program runs it, that ends
// itself with SIGKILL at one point of the run: the state a run killed from
// outside leaves behind, for the tests of the next start.
//
//   abrechnung_abbruch <datenbank> <datei> <VorDerDatei|DateiBereit|Gebucht|DateiEingesetzt|keiner>
//
// The creditor's account comes from the database's settings; the run is
// dated 01.05.2026 14:05, the collection date is 12.05.2026, no list is
// shown. Exit code 0 when the run went through, 1 when it failed, 2 for
// wrong arguments, 3 when the database does not open.
#include "members/abrechnungslauf.h"
#include "members/dm.h"
#include "members/setupdaten.h"
#include "platform/dialogs.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>
#include <map>
#include <optional>

#include <unistd.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    const std::map<QString, orvo::TLaufSchritt> schritte{
        {QStringLiteral("VorDerDatei"), orvo::TLaufSchritt::VorDerDatei},
        {QStringLiteral("DateiBereit"), orvo::TLaufSchritt::DateiBereit},
        {QStringLiteral("Gebucht"), orvo::TLaufSchritt::Gebucht},
        {QStringLiteral("DateiEingesetzt"), orvo::TLaufSchritt::DateiEingesetzt},
    };
    if (a.size() != 4 || (a[3] != QLatin1String("keiner") && !schritte.count(a[3]))) {
        std::fprintf(stderr, "abrechnung_abbruch <datenbank> <datei> <schritt|keiner>\n");
        return 2;
    }
    orvo::TDM dm;
    if (!dm.Oeffnen(a[1])) {
        std::fprintf(stderr, "%s\n", qPrintable(dm.Fehler()));
        return 3;
    }
    const orvo::TEinstellungenGeladen einstellungen = orvo::LoadMemberSettings(dm.Verbindung(), a[1]);
    orvo::TStderrDialogs dialoge;
    orvo::TAbrechnungslauf lauf([&dm] { return dm.Verbindung(); }, einstellungen.Daten, dialoge);
    lauf.Jetzt = [] { return QDateTime(QDate(2026, 5, 1), QTime(14, 5, 9)); };
    std::optional<orvo::TLaufSchritt> ende;
    if (schritte.count(a[3]))
        ende = schritte.at(a[3]);
    lauf.Schritt = [ende](orvo::TLaufSchritt s) {
        if (ende && s == *ende)
            ::kill(::getpid(), SIGKILL);
    };
    orvo::TAbrechnungsAuftrag auftrag;
    auftrag.Faelligkeit = QStringLiteral("12.05.2026");
    auftrag.Dateiname = a[2];
    auftrag.ListeDrucken = false;
    return lauf.RunBilling(auftrag) == orvo::TLaufErgebnis::Beendet ? 0 : 1;
}
