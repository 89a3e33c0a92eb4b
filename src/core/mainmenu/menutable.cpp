#include "core/mainmenu/menutable.h"

#include <QHash>

namespace orvo {

const std::vector<TMenuNode> &MenuTable()
{
    static const std::vector<TMenuNode> table = [] {
        std::vector<TMenuNode> t;
        auto add = [&t](const char *component, const char *parent, const char *text, bool collapsed = false,
                        bool guarded = false, const char *reportGroup = "") {
            t.push_back({QString::fromLatin1(component), QString::fromLatin1(parent), QString::fromUtf8(text),
                         collapsed, guarded, QString::fromLatin1(reportGroup)});
        };
        add("TNSMain", "", "DemoTitel");
        add("TreeNodeShape5", "TNSMain", "Vorbereitung", true);
        add("TreeNodeShape13", "TreeNodeShape5", "Klassen", false, true);
        add("TNSBolette", "TreeNodeShape5", "Anmeldungs Bollette");
        add("TreeNodeShape8", "TreeNodeShape5", "Schießarten-Festlegung");
        add("TreeNodeShape65", "TreeNodeShape8", "Schießarten sperren");
        add("TreeNodeShape9", "TreeNodeShape5", "Disziplinen", false, true);
        add("TreeNodeShape64", "TreeNodeShape9", "Reportvorlagen");
        add("TreeNodeShape46", "TreeNodeShape5", "Setup");
        add("TreeNodeShape63", "TreeNodeShape46", "Veranstaltungstitel", false, true);
        add("TreeNodeShapeSetupRingl", "TreeNodeShape46", "Ringlesegeräte", false, true);
        add("TreeNodeShape48", "TreeNodeShape46", "Schussbild/Diagramm", false, true);
        add("TreeNodeShape50", "TreeNodeShape46", "Passworte");
        add("TreeNodeShape53", "TreeNodeShape46", "Restriktionsstufe", false, true);
        add("TreeNodeShape54", "TreeNodeShape46", "Sortiereinstellungen", false, true);
        add("TreeNodeShape60", "TreeNodeShape46", "Exportpfad", false, true);
        add("TreeNodeShape52", "TreeNodeShape5", "Eigene Listen", false, true);
        add("TreeNodeShape66", "TreeNodeShape52", "SQL-Eingabe");
        add("TNSDellAllWettb", "TreeNodeShape5", "Alle Wettbewerbsdef.\n löschen");
        add("TNSAnmeldung", "TNSMain", "Anmeldung");
        add("TNSSetupAnm", "TNSAnmeldung", "Anmeldungseinstellungen", false, true);
        add("TreeNodeShapebarcode", "TNSAnmeldung", "Scheibenausgabe");
        add("TNSStarterNeuanmeldung", "TNSAnmeldung", "Neuanmeldung", false, true);
        add("TNSPassV", "TNSAnmeldung", "Passdatenbank");
        add("TNSStarterVerw", "TNSAnmeldung", "Teilnehmerverwaltung", false, true);
        add("TNSVereine", "TNSAnmeldung", "Vereine", false, true);
        add("TNSMaMeldung", "TNSAnmeldung", "Mannschaftsmeldung", false, true);
        add("TNSReportsAnmeldung", "TNSAnmeldung", "Reports", true, false, "Anmeldung");
        add("TreeNodeShape19", "TNSMain", "Ergebniserfassung", true);
        add("TreeNodeShape67", "TreeNodeShape19", "Ringlesen ohne speichern");
        add("TreeNodeShape51", "TreeNodeShape19", "Ringlesegerät", false, true);
        add("TreeNodeShape61", "TreeNodeShape19", "Manuell", false, true);
        add("TreeNodeShape47", "TreeNodeShape19", "Ergebnis-Korrektur", false, true);
        add("TreeNodeShape25", "TreeNodeShape19", "Finale");
        add("TreeNodeShape38", "TreeNodeShape19", "Checklisten");
        add("TNSDElAllErg", "TreeNodeShape19", "Alle Ergebnisse löschen");
        add("TreeNodeShape31", "TNSMain", "Auswertung");
        add("TreeNodeShape55", "TreeNodeShape31", "Sortieren");
        add("TreeNodeShape56", "TreeNodeShape31", "Ranglisten");
        add("TreeNodeShape57", "TreeNodeShape56", "Ergebnislisten", false, true);
        add("TreeNodeShape58", "TreeNodeShape56", "Urkunden", false, true);
        add("TreeNodeShape59", "TreeNodeShape56", "Sonder-Listen", false, true);
        add("TNSSchussbilder", "TreeNodeShape31", "Schussbilder", false, false, "Schussbilder");
        add("TNSErgabfrage", "TreeNodeShape31", "Ergebnisse je Starter", true, false, "Ergebnisabfrage");
        add("TNSAuszahlung", "TreeNodeShape31", "Preisgelder", true, false, "Auszahlung");
        add("TNSSEPAExp", "TNSAuszahlung", "SEPA-Export");
        return t;
    }();
    return table;
}

QString MenuNodeHint(const QString &text)
{
    // Where the table names a text twice, the later hint applies.
    static const QHash<QString, QString> hints = {
        {QStringLiteral("teilnehmerverwaltung"), QStringLiteral("Angemeldete Schützen/Verschiedene Sortier- und Filtermöglichkeiten")},
        {QStringLiteral("neuanmeldung"), QStringLiteral("Erfassung der Teilnehmer- und Vereinsdaten")},
        {QStringLiteral("vereine"), QStringLiteral("Angemeldete Vereine")},
        {QStringLiteral("passdatenbank"), QStringLiteral("Zugriff auf Mitgliederverwaltung")},
        {QStringLiteral("anmeldungseinstellungen"), QStringLiteral("Voreinstellungen, die die Anmeldung betreffen")},
        {QStringLiteral("disziplinen"), QStringLiteral("Festlegung der Disziplinen mit Sortierarten und Ergebnislisten")},
        {QStringLiteral("klassen"), QStringLiteral("Festlegung der Klasseneinteilung")},
        {QStringLiteral("schießarten-festlegung"), QStringLiteral("Festlegung der Schießarten mit Ergebnistyp, Scheibentyp und Schussanzahl")},
        {QStringLiteral("setup"), QStringLiteral("Grundeinstellungen")},
        {QStringLiteral("mannschaftsmeldung"), QStringLiteral("Wettbewerbsauswahl mit Mannschaftsbildung")},
        {QStringLiteral("manuell"), QStringLiteral("Finaldurchführung mit manueller Ergebniseingabe")},
        {QStringLiteral("ergebnis-korrektur"), QStringLiteral("Abändern von Schießergebnissen und Hinzufügen von Schießarten")},
        {QStringLiteral("finale"), QStringLiteral("Finalvorbereitung")},
        {QStringLiteral("ringlesegerät"), QStringLiteral("Finaldurchführung per Ringlesegerät")},
        {QStringLiteral("sortieren"), QStringLiteral("Sortieren der einzelnen Disziplinen nach vorbestimmtem Modus")},
        {QStringLiteral("ergebnislisten"), QStringLiteral("Betrachten der Ergebnislisten")},
        {QStringLiteral("urkunden"), QStringLiteral("Betrachten der Urkunden")},
        {QStringLiteral("sonder-listen"), QStringLiteral("Betrachten der Sonder-Listen")},
        {QStringLiteral("veranstaltungstitel"), QStringLiteral("Festlegung des Veranstaltungstitel")},
    };
    return hints.value(text.toLower());
}

} // namespace orvo
