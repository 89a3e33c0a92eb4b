/*
 * Holds the main menu's node tree as one fixed list, built on first use, and the status-bar hints
 * looked up by a node's text. MenuTable lists every node after its parent, starting with the root,
 * so in list order each group comes before its children. MenuNodeHint does not use the table. It
 * matches by lowercased text, not by component, so a node gets a hint only when its exact text is
 * a key.
 */
#include "core/mainmenu/menutable.h"

#include "core/mainmenu/menuknoten.h"

#include <QHash>

namespace orvo {

const std::vector<TMenuNode> &MenuTable()
{
    // The lambda runs once, at the first call. The function-local static is initialised
    // thread-safely by the language, and every later call returns a reference to the same vector,
    // which stays valid for the rest of the run.
    static const std::vector<TMenuNode> table = [] {
        std::vector<TMenuNode> t;
        // The defaults make a plain node: expanded, no close guard and no report group. Texts go
        // through fromUtf8 because they hold umlauts and ß ("Ringlesegerät"). The report group
        // goes through fromLatin1, so it must stay Latin-1, as the four groups here do, and ""
        // gives an empty group.
        auto add = [&t](const QString &component, const QString &parent, const char *text, bool collapsed = false,
                        bool guarded = false, const char *reportGroup = "") {
            t.push_back({component, parent, QString::fromUtf8(text), collapsed, guarded,
                         QString::fromLatin1(reportGroup)});
        };
        // The root alone is given a null parent, so it is the one node whose parent field is
        // empty.
        add(knoten::Wurzel, QString(), "DemoTitel");
        // Vorbereitung, the Anmeldung reports, Ergebniserfassung, Ergebnisse je Starter and
        // Preisgelder start collapsed; every other group starts open.
        add(knoten::Vorbereitung, knoten::Wurzel, "Vorbereitung", true);
        // The fifth argument arms the close guard. It is set on leaves and on groups alike:
        // Disziplinen and Eigene Listen have children.
        add(knoten::Klassen, knoten::Vorbereitung, "Klassen", false, true);
        add(knoten::Waffen, knoten::Vorbereitung, "Waffen");
        add(knoten::Bolletten, knoten::Vorbereitung, "Bolletten");
        add(knoten::AnmeldungsBollette, knoten::Vorbereitung, "Anmeldungs Bollette");
        add(knoten::SchiessartenFestlegung, knoten::Vorbereitung, "Schießarten-Festlegung");
        add(knoten::SchiessartenSperren, knoten::SchiessartenFestlegung, "Schießarten sperren");
        add(knoten::Disziplinen, knoten::Vorbereitung, "Disziplinen", false, true);
        add(knoten::Reportvorlagen, knoten::Disziplinen, "Reportvorlagen");
        add(knoten::Setup, knoten::Vorbereitung, "Setup");
        add(knoten::Veranstaltungstitel, knoten::Setup, "Veranstaltungstitel", false, true);
        // "Ringlesegeräte" lowercases to a text that is no key in MenuNodeHint, so this Setup node
        // gets no hint, while "Ringlesegerät" under Ergebniserfassung does.
        add(knoten::SetupRinglesegeraete, knoten::Setup, "Ringlesegeräte", false, true);
        add(knoten::SchussbildDiagramm, knoten::Setup, "Schussbild/Diagramm", false, true);
        add(knoten::Passworte, knoten::Setup, "Passworte");
        add(knoten::Restriktionsstufe, knoten::Setup, "Restriktionsstufe", false, true);
        add(knoten::Sortiereinstellungen, knoten::Setup, "Sortiereinstellungen", false, true);
        add(knoten::Exportpfad, knoten::Setup, "Exportpfad", false, true);
        add(knoten::EigeneListen, knoten::Vorbereitung, "Eigene Listen", false, true);
        add(knoten::SqlEingabe, knoten::EigeneListen, "SQL-Eingabe");
        // The text holds a line break, so the lowercased lookup in MenuNodeHint matches no key and
        // this node has no hint.
        add(knoten::AlleWettbewerbsdefLoeschen, knoten::Vorbereitung, "Alle Wettbewerbsdef.\n löschen");
        add(knoten::Anmeldung, knoten::Wurzel, "Anmeldung");
        add(knoten::Anmeldungseinstellungen, knoten::Anmeldung, "Anmeldungseinstellungen", false, true);
        add(knoten::Scheibenausgabe, knoten::Anmeldung, "Scheibenausgabe");
        add(knoten::Neuanmeldung, knoten::Anmeldung, "Neuanmeldung", false, true);
        add(knoten::Passdatenbank, knoten::Anmeldung, "Passdatenbank");
        add(knoten::Teilnehmerverwaltung, knoten::Anmeldung, "Teilnehmerverwaltung", false, true);
        add(knoten::Vereine, knoten::Anmeldung, "Vereine", false, true);
        add(knoten::Mannschaftsmeldung, knoten::Anmeldung, "Mannschaftsmeldung", false, true);
        // The four nodes with a report group name four different design groups: Anmeldung,
        // Schussbilder, Ergebnisabfrage and Auszahlung.
        add(knoten::ReportsAnmeldung, knoten::Anmeldung, "Reports", true, false, "Anmeldung");
        add(knoten::Ergebniserfassung, knoten::Wurzel, "Ergebniserfassung", true);
        add(knoten::RinglesenOhneSpeichern, knoten::Ergebniserfassung, "Ringlesen ohne speichern");
        add(knoten::Ringlesegeraet, knoten::Ergebniserfassung, "Ringlesegerät", false, true);
        add(knoten::Manuell, knoten::Ergebniserfassung, "Manuell", false, true);
        add(knoten::ErgebnisKorrektur, knoten::Ergebniserfassung, "Ergebnis-Korrektur", false, true);
        add(knoten::Finale, knoten::Ergebniserfassung, "Finale");
        add(knoten::Checklisten, knoten::Ergebniserfassung, "Checklisten");
        add(knoten::AlleErgebnisseLoeschen, knoten::Ergebniserfassung, "Alle Ergebnisse löschen");
        add(knoten::Auswertung, knoten::Wurzel, "Auswertung");
        add(knoten::Sortieren, knoten::Auswertung, "Sortieren");
        add(knoten::Ranglisten, knoten::Auswertung, "Ranglisten");
        add(knoten::Ergebnislisten, knoten::Ranglisten, "Ergebnislisten", false, true);
        add(knoten::Urkunden, knoten::Ranglisten, "Urkunden", false, true);
        add(knoten::SonderListen, knoten::Ranglisten, "Sonder-Listen", false, true);
        add(knoten::Schussbilder, knoten::Auswertung, "Schussbilder", false, false, "Schussbilder");
        add(knoten::ErgebnisseJeStarter, knoten::Auswertung, "Ergebnisse je Starter", true, false, "Ergebnisabfrage");
        add(knoten::Preisgelder, knoten::Auswertung, "Preisgelder", true, false, "Auszahlung");
        add(knoten::SepaExport, knoten::Preisgelder, "SEPA-Export");
        return t;
    }();
    return table;
}

// Example: "Schießarten-Festlegung" lowercases to "schießarten-festlegung", which is a key, and
// yields its hint. "Waffen" is no key, so value() returns an empty QString.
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
    // The keys are stored lowercased and the text is lowercased before the lookup, so any casing
    // of a text finds the same entry.
    return hints.value(text.toLower());
}

} // namespace orvo
