/*
 * Gathers the member program's bank functions: picking a bank code into the current member,
 * completing one member's or all members' IBAN and BIC, taking the account holder from the
 * member's address, and the SEPA migration run on first display. Registrieren hooks each of them
 * into the context's menus, buttons and first-display steps and stores the context that all of
 * them read, so it must run before any handler fires. The bank-code window is made on first use
 * and shared by the menu entry, the pick button and the migration's import step. Per-member
 * actions write through FelderSetzen, which leaves the member being edited rather than saved.
 */
#include "members/fenster/programm/bankbereich.h"

#include "members/bankdaten.h"
#include "members/dm.h"
#include "members/fenster/fmg.h"
#include "members/sepamigration.h"
#include "platform/paths.h"
#include "shared/help.h"
#include "shared/fenster/bank/tfblz.h"

namespace orvo {

namespace {

// The member program's bank-code window: the place whole, a missing BIC
// from the last line that had one, closed after every import.
TBlzFensterArt MitgliederBlzFenster()
{
    TBlzFensterArt art;
    art.Import.Uebertrag = TBicUebertrag::LetzteZeileMitBic;
    art.Import.OrtBreite = 35;
    art.NachImportSchliessen = true;
    art.HilfeThemaLeiste = HelpId("Mitgliederverwaltung_BLZ_Import.htm");
    return art;
}

} // namespace

TBankBereich::TBankBereich() = default;
TBankBereich::~TBankBereich() = default;

void TBankBereich::Registrieren(TMitgliederKontext &k)
{
    m_k = &k;
    k.SetzeMenueHandler(mgmenue::Bankleitzahl, [this] { Bankleitzahlen().exec(); });
    k.SetzeMenueHandler(mgmenue::IbanBicErgaenzen, [this] { CompleteAllIban(); });
    k.SetzeKnopfHandler(mgknopf::BlzWaehlen, [this] { PickBankCode(); });
    k.SetzeKnopfHandler(mgknopf::IbanErgaenzen, [this] { CompleteMemberIban(); });
    k.SetzeKnopfHandler(mgknopf::KontoinhaberUebernehmen, [this] { KontoinhaberUebernehmen(); });
    // Appended to the first-display steps, so it runs after any step inserted at the front of that
    // list, such as finishing an interrupted billing run.
    k.BeimErstenZeigen.push_back([this] { return SepaMigration(); });
}

TFBLZ &TBankBereich::Bankleitzahlen()
{
    // Made only once; every later caller gets the same window.
    if (!m_blz)
        m_blz = std::make_unique<TFBLZ>(m_k->Verbindung(), m_k->Dialoge, m_k->Hauptfenster(), MitgliederBlzFenster());
    return *m_blz;
}

void TBankBereich::PickBankCode()
{
    TFMG *fmg = m_k->FMG.get();
    TMitglieder &mg = m_k->DM->ADMg();
    // Nothing happens without the main window, or when no member is current, unless a new member
    // is being inserted (its row is then below 0 but the state is Einfuegen).
    if (!fmg || (mg.Zeile() < 0 && mg.Zustand() != TSatzZustand::Einfuegen))
        return;
    TFBLZ &fenster = Bankleitzahlen();
    fenster.exec();
    const qint64 blz = fenster.AktuelleBlz();
    // A code of 0 is taken as nothing chosen.
    if (blz == 0)
        return;
    const QString name = fenster.AktuellerName().trimmed();
    if (m_k->Dialoge.MessageDlg(QString::number(blz) + u' ' + name + QStringLiteral(" übernehmen?"),
                                MsgType::Confirmation, mbOK | mbCancel)
        != MsgResult::Ok)
        return;
    // The return value of FelderSetzen is not checked here.
    fmg->FelderSetzen({{QStringLiteral("BLZ"), QString::number(blz)}, {QStringLiteral("BankBezeichnung"), name}});
}

void TBankBereich::CompleteMemberIban()
{
    TFMG *fmg = m_k->FMG.get();
    TMitglieder &mg = m_k->DM->ADMg();
    // The editors are handed over first, so the BLZ and KontoNr read below are what the user
    // typed; if the handover is refused, nothing is computed.
    if (!fmg || (mg.Zeile() < 0 && mg.Zustand() != TSatzZustand::Einfuegen) || !fmg->EingabenUebernehmen())
        return;
    const TIbanBerechnung b =
        orvo::CompleteMemberIban(m_k->Verbindung(), mg.Text(QStringLiteral("BLZ")), mg.Text(QStringLiteral("KontoNr")));
    if (!b.Ok) {
        m_k->Dialoge.MessageDlg(b.Fehler, MsgType::Error, mbOK);
        return;
    }
    fmg->FelderSetzen({{QStringLiteral("IBAN"), b.IBAN}, {QStringLiteral("BIC"), b.BIC}});
    // The IBAN and BIC are already set when this warning shows; the user checks them before
    // saving.
    if (b.PruefungNoetig)
        m_k->Dialoge.MessageDlg(b.Hinweis, MsgType::Warning, mbOK);
}

void TBankBereich::KontoinhaberUebernehmen()
{
    TFMG *fmg = m_k->FMG.get();
    TMitglieder &mg = m_k->DM->ADMg();
    if (!fmg || (mg.Zeile() < 0 && mg.Zustand() != TSatzZustand::Einfuegen) || !fmg->EingabenUebernehmen())
        return;
    const TKontoinhaber k =
        KontoinhaberAusAdresse(mg.Text(QStringLiteral("Vorname")), mg.Text(QStringLiteral("MName")),
                               mg.Text(QStringLiteral("Strasse")), mg.Text(QStringLiteral("PLZ")),
                               mg.Text(QStringLiteral("Ort")));
    // Cut to the account-holder fields; the user sees the result before saving.
    auto passend = [&mg](const QString &feld, const QString &text) {
        // A width of 0 or less leaves the text uncut; with a width of 30, a 40-character name
        // keeps its first 30.
        const int breite = mg.Breite(feld);
        return breite > 0 ? text.left(breite) : text;
    };
    fmg->FelderSetzen({{QStringLiteral("KIH_Name"), passend(QStringLiteral("KIH_Name"), k.Name)},
                       {QStringLiteral("KIStrasse"), passend(QStringLiteral("KIStrasse"), k.Strasse)},
                       {QStringLiteral("KIOrt"), passend(QStringLiteral("KIOrt"), k.Ort)}});
}

void TBankBereich::CompleteAllIban()
{
    TFMG *fmg = m_k->FMG.get();
    if (!m_k->DM || !m_k->DM->Verbunden())
        return;
    // What is typed is saved first; the run works on the stored members.
    if (fmg && !fmg->AllesSpeichern())
        return;
    TMitglieder &mg = m_k->DM->ADMg();
    std::vector<int> reihenfolge;
    reihenfolge.reserve(static_cast<size_t>(mg.Anzahl()));
    // Member numbers are taken in the list's row order, so the run visits members in the order the
    // list currently shows.
    for (int i = 0; i < mg.Anzahl(); ++i)
        reihenfolge.push_back(mg.Liste()->MGNr(i));
    orvo::CompleteAllIban(m_k->Verbindung(), reihenfolge, m_k->Dialoge);
    // Read again so the members show what the run stored.
    mg.Neulesen();
}

bool TBankBereich::SepaMigration()
{
    TSepaMigrationSchritte schritte;
    // The import always passes true and ignores the error-text pointer.
    schritte.BlzImportieren = [this](const QString &datei, QString *) {
        return Bankleitzahlen().ImportBlzFile(datei, true);
    };
    schritte.IbanErgaenzen = [this] { CompleteAllIban(); };
    schritte.Neustart = [this] { return m_k->Neustart(); };
    // True only when the migration ends asking for a restart; every other result gives false.
    return orvo::SepaMigration(m_k->Verbindung(), SuiteFolder(), m_k->Dialoge, schritte) ==
           TSepaMigrationErgebnis::Neustart;
}

} // namespace orvo
