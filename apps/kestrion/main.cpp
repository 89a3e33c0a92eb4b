// Kestrion: the prize-shooting competition program.
#include "kestrionapp.h"

#include "core/database/competitiondb.h"
#include "core/fenster/startup/aboutbox.h"
#include "core/settings/setupdat.h"
#include "platform/fenster/programmaufruf.h"
#include "platform/fenster/vorarbeit.h"
#include "platform/singleinstance.h"
#include "results/auswertung/eingabe.h"
#include "shared/report/reportelemente.h"

#include <QApplication>
#include <QImage>

#include <future>

int main(int argc, char **argv)
{
    // Before the first connection of the run.
    orvo::SqliteSpeicherzaehlungAus();
    if (const auto rc = orvo::TProgrammAufruf::DatenbankAnlegen(argc, argv, orvo::CreateCompetitionDatabase))
        return *rc;
    // The member source of a prepared suite folder (run.sh): only when none is set.
    if (const auto rc = orvo::TProgrammAufruf::Befehl(
            argc, argv, "--default-member-database", [](const QString &pfad, QString *fehler) {
                return orvo::MitgliederquelleVorgeben(pfad, fehler) != orvo::TMitgliederquelleVorgabe::Fehler;
            }))
        return *rc;
    // The font configuration is read beside the start of the application,
    // the splash picture and the image modules beside the first windows.
    orvo::TVorarbeit schriften(orvo::SchriftkonfigurationLaden);
    // The web engine of "Internet-Import" shares the application's contexts.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    orvo::TProgrammAufruf aufruf(app, QStringLiteral("Kestrion"), QStringLiteral(SUITE_EXE_VERSION),
                                 QStringLiteral("Kestrion – Preisschießen"),
                                 QStringLiteral("Eine leere Veranstaltungsdatenbank an <pfad> anlegen und beenden."),
                                 {QCommandLineOption(QStringLiteral("default-member-database"),
                                                     QStringLiteral("Die Mitgliederdatenbank <pfad> als Mitgliederquelle "
                                                                    "eintragen, wenn setup.ini noch keine nennt, und beenden."),
                                                     QStringLiteral("pfad"))});
    // After the command line: "--help" and "--version" end the program there.
    std::promise<QImage> logoLesen;
    std::future<QImage> logo = logoLesen.get_future();
    orvo::TVorarbeit bilder([&logoLesen] {
        logoLesen.set_value(orvo::TAboutBox::Logo());
        orvo::BildmoduleLaden();
    });
    orvo::RegisterReportElements();
    // A second start only brings the running program to the front; it ends
    // before any start-up step touches the settings or the database.
    auto instanz = orvo::TKestrionApp::AcquireInstance();
    if (!instanz)
        return 0;
    // The database is opened (and the SQLite module loaded) beside the
    // first windows; the settings row of the start-up takes it over.
    auto vorab = orvo::TKestrionApp::DatenbankVorabOeffnen();
    schriften.Abwarten();
    orvo::TKestrionApp kestrion(aufruf.Dialoge(), logo.get());
    kestrion.SetInstance(std::move(instanz));
    kestrion.SetVorab(std::move(vorab));
    aufruf.Fensterdialoge().SetHelpViewer([&kestrion](const QString &topic) { kestrion.HilfeZeigen(topic); });

    kestrion.Start();
    return aufruf.Ausfuehren(app);
}
