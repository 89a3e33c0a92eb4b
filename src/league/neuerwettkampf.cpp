/*
 * Builds a new match for the chosen home team. The team's INI section supplies the header texts,
 * counts and setup text, and the place counts are clamped to kMaxTeilnehmer. The chooser's entries
 * then fill the home places in list order: ticked ones first, greyed ones after them as
 * single-only starters. Starters that do not fit are dropped and reported, each message at most
 * once.
 */
#include "league/neuerwettkampf.h"

#include "league/heimmannschaften.h"
#include "platform/german.h"
#include "platform/inifile.h"

#include <algorithm>

namespace orvo::liga {

namespace {

// A starter entry into a place: name, pass number, the first 10 characters
// of the remark.
void Besetzen(TYTeilnehmer &t, const QString &eintrag, bool nurEinzel)
{
    // An entry that does not parse becomes the name as a whole, with an empty pass number and
    // remark.
    const TStarterZeile z = StarterZeileAusEintrag(eintrag).value_or(TStarterZeile{eintrag, {}, {}});
    t.Name = z.Name;
    t.Passnr = z.Passnr;
    t.Bemerk = z.Bemerkung.left(10);
    t.NurEinzel = nurEinzel;
}

} // namespace

TNeuerWettkampf NeuenWettkampfAnlegen(const QString &heimmannschaften, const QString &sektion,
                                      const QList<TWahlEintrag> &eintraege, const QString &durchgang,
                                      const QString &vereinsname, const QString &vereinsnummer,
                                      const QDate &heute)
{
    TNeuerWettkampf r;
    TWettkampf &w = r.Wettkampf;
    TIniFile ini(heimmannschaften);
    ini.BeginBatch();
    // The trimmed club name, a blank and the team's name, which is kUnbenannt when the key is
    // missing.
    w.Heim.Name = vereinsname.trimmed() + QLatin1Char(' ') + ini.ReadString(sektion, QStringLiteral("Bezeichnung"), kUnbenannt);
    w.Heim.Mann_ident = ini.ReadString(sektion, QStringLiteral("Mann_ident"), QString());
    w.Heim.Vnr = vereinsnummer;
    w.Kopf[KopfKlasse] = ini.ReadString(sektion, QStringLiteral("Klasse"), QStringLiteral("S"));
    w.Kopf[KopfGruppe] = ini.ReadString(sektion, QStringLiteral("Gruppe"), QString());
    w.Kopf[KopfLiga] = ini.ReadString(sektion, QStringLiteral("Liga"), QString());
    w.Kopf[KopfWaffe] = ini.ReadString(sektion, QStringLiteral("waffe"), QString());
    w.Kopf[KopfDurchgang] = durchgang;
    w.Kopf[KopfDatum] = GermanDate(heute);
    w.Kopf[KopfErfassung] = ErfassungsText(TErfassung::Ringlesegeraet);
    // Any nonzero value switches sorting on.
    w.Sortieren = ini.ReadInteger(sektion, QStringLiteral("Sortieren"), 0) != 0;
    w.Einstellkommando = ini.ReadString(sektion, QStringLiteral("Kalvo"), QString());
    w.Schussanzahl = ini.ReadInteger(sektion, QStringLiteral("Schussanzahl"), 40);
    w.Schussanzahl_Serie = ini.ReadInteger(sektion, QStringLiteral("Schussanzahl_Serie"), 10);
    // At most 10 places, as the editor keeps them.
    w.Mannschaftstaerke = std::clamp(ini.ReadInteger(sektion, QStringLiteral("Mannschaftstaerke"), 4), 0, kMaxTeilnehmer);
    // Clamped to what the team places leave, so team size plus these places never exceeds
    // kMaxTeilnehmer.
    w.OMannschafts = std::clamp(ini.ReadInteger(sektion, QStringLiteral("OMannschafts"), 0), 0,
                                kMaxTeilnehmer - w.Mannschaftstaerke);
    ini.DiscardBatch();

    // Shared by both loops, so the greyed starters take the places after the ticked ones; the
    // pre-increment makes places 1-based.
    int platz = 0;
    for (const TWahlEintrag &e : eintraege) {
        if (e.Haken != THaken::An)
            continue;
        // Without sorting only the team places; with sorting every place.
        const int grenze = w.Sortieren ? w.Plaetze() : w.Mannschaftstaerke;
        // The first ticked starter that does not fit adds the message and ends the loop, and later
        // ticked entries are not taken.
        if (platz + 1 > grenze) {
            r.Meldungen << (w.Sortieren ? kZuVieleStarter : kZuVieleMannschaftsstarter);
            break;
        }
        Besetzen(w.Heim.Platz(++platz), e.Text, false);
    }
    for (const TWahlEintrag &e : eintraege) {
        if (e.Haken != THaken::Grau)
            continue;
        // Greyed starters may use every place; the check keeps kZuVieleStarter from appearing
        // twice when the ticked loop already added it.
        if (platz + 1 > w.Plaetze()) {
            if (!r.Meldungen.contains(kZuVieleStarter))
                r.Meldungen << kZuVieleStarter;
            break;
        }
        Besetzen(w.Heim.Platz(++platz), e.Text, true);
    }
    w.Kopf[KopfGastVnr] = w.Gast.Vnr;
    return r;
}

} // namespace orvo::liga
