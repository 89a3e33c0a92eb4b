#pragma once
// The nodes of the main menu by meaning. The value is the node's component
// name, which the lock rows of Veranstaltung store; areas set their handlers
// with these names:
//
//   k.Menue.SetHandler(knoten::Neuanmeldung, [this] { ... });
#include <QString>

namespace orvo::knoten {

inline const QString Wurzel = QStringLiteral("TNSMain");                                     // root: the event title
inline const QString Vorbereitung = QStringLiteral("TreeNodeShape5");                        // "Vorbereitung"
inline const QString Klassen = QStringLiteral("TreeNodeShape13");                            // "Klassen"
inline const QString Waffen = QStringLiteral("TNSWaffen");                                   // "Waffen"
inline const QString Bolletten = QStringLiteral("TNSBolletten");                             // "Bolletten"
inline const QString AnmeldungsBollette = QStringLiteral("TNSBolette");                      // "Anmeldungs Bollette"
inline const QString SchiessartenFestlegung = QStringLiteral("TreeNodeShape8");              // "Schießarten-Festlegung"
inline const QString SchiessartenSperren = QStringLiteral("TreeNodeShape65");                // "Schießarten sperren"
inline const QString Disziplinen = QStringLiteral("TreeNodeShape9");                         // "Disziplinen"
inline const QString Reportvorlagen = QStringLiteral("TreeNodeShape64");                     // "Reportvorlagen"
inline const QString Setup = QStringLiteral("TreeNodeShape46");                              // "Setup"
inline const QString Veranstaltungstitel = QStringLiteral("TreeNodeShape63");                // "Veranstaltungstitel"
inline const QString SetupRinglesegeraete = QStringLiteral("TreeNodeShapeSetupRingl");       // "Ringlesegeräte"
inline const QString SchussbildDiagramm = QStringLiteral("TreeNodeShape48");                 // "Schussbild/Diagramm"
inline const QString Passworte = QStringLiteral("TreeNodeShape50");                          // "Passworte"
inline const QString Restriktionsstufe = QStringLiteral("TreeNodeShape53");                  // "Restriktionsstufe"
inline const QString Sortiereinstellungen = QStringLiteral("TreeNodeShape54");               // "Sortiereinstellungen"
inline const QString Exportpfad = QStringLiteral("TreeNodeShape60");                         // "Exportpfad"
inline const QString EigeneListen = QStringLiteral("TreeNodeShape52");                       // "Eigene Listen"
inline const QString SqlEingabe = QStringLiteral("TreeNodeShape66");                         // "SQL-Eingabe"
inline const QString AlleWettbewerbsdefLoeschen = QStringLiteral("TNSDellAllWettb");         // "Alle Wettbewerbsdef. löschen"
inline const QString Anmeldung = QStringLiteral("TNSAnmeldung");                             // "Anmeldung"
inline const QString Anmeldungseinstellungen = QStringLiteral("TNSSetupAnm");                // "Anmeldungseinstellungen"
inline const QString Scheibenausgabe = QStringLiteral("TreeNodeShapebarcode");               // "Scheibenausgabe"
inline const QString Neuanmeldung = QStringLiteral("TNSStarterNeuanmeldung");                // "Neuanmeldung"
inline const QString Passdatenbank = QStringLiteral("TNSPassV");                             // "Passdatenbank"
inline const QString Teilnehmerverwaltung = QStringLiteral("TNSStarterVerw");                // "Teilnehmerverwaltung"
inline const QString Vereine = QStringLiteral("TNSVereine");                                 // "Vereine"
inline const QString Mannschaftsmeldung = QStringLiteral("TNSMaMeldung");                    // "Mannschaftsmeldung"
inline const QString ReportsAnmeldung = QStringLiteral("TNSReportsAnmeldung");               // "Reports" (designs of the group "Anmeldung")
inline const QString Ergebniserfassung = QStringLiteral("TreeNodeShape19");                  // "Ergebniserfassung"
inline const QString RinglesenOhneSpeichern = QStringLiteral("TreeNodeShape67");             // "Ringlesen ohne speichern"
inline const QString Ringlesegeraet = QStringLiteral("TreeNodeShape51");                     // "Ringlesegerät" (result capture)
inline const QString Manuell = QStringLiteral("TreeNodeShape61");                            // "Manuell"
inline const QString ErgebnisKorrektur = QStringLiteral("TreeNodeShape47");                  // "Ergebnis-Korrektur"
inline const QString Finale = QStringLiteral("TreeNodeShape25");                             // "Finale"
inline const QString Checklisten = QStringLiteral("TreeNodeShape38");                        // "Checklisten"
inline const QString AlleErgebnisseLoeschen = QStringLiteral("TNSDElAllErg");                // "Alle Ergebnisse löschen"
inline const QString Auswertung = QStringLiteral("TreeNodeShape31");                         // "Auswertung"
inline const QString Sortieren = QStringLiteral("TreeNodeShape55");                          // "Sortieren"
inline const QString Ranglisten = QStringLiteral("TreeNodeShape56");                         // "Ranglisten"
inline const QString Ergebnislisten = QStringLiteral("TreeNodeShape57");                     // "Ergebnislisten"
inline const QString Urkunden = QStringLiteral("TreeNodeShape58");                           // "Urkunden"
inline const QString SonderListen = QStringLiteral("TreeNodeShape59");                       // "Sonder-Listen"
inline const QString Schussbilder = QStringLiteral("TNSSchussbilder");                       // "Schussbilder" (designs of the group "Schussbilder")
inline const QString ErgebnisseJeStarter = QStringLiteral("TNSErgabfrage");                  // "Ergebnisse je Starter" (designs of the group "Ergebnisabfrage")
inline const QString Preisgelder = QStringLiteral("TNSAuszahlung");                          // "Preisgelder" (designs of the group "Auszahlung")
inline const QString SepaExport = QStringLiteral("TNSSEPAExp");                              // "SEPA-Export"

// Items of the window's menu bar whose handlers an area sets like a node's
// (shown only with a handler).
inline const QString UnnoetigeErgebnisseLoeschen = QStringLiteral("MenuUnnoetigeErgebnisse");  // "Extras" -> "Unnötige Ergebnisse löschen"

} // namespace orvo::knoten
