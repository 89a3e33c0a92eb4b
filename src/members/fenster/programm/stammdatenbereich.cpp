/*
 * Wires the menu entries and buttons for the tables beside the members. The four table editors are
 * each made once by Editor and kept, as are the fee calculation and its window. After an editor
 * closes, the dataset it affects is read again unless that dataset holds a new row. The shown
 * member is also read again so its drop-downs and letters match. The handlers reach the data
 * module through the context without a check, so it must exist before any of them runs.
 */
#include "members/fenster/programm/stammdatenbereich.h"

#include "members/beitraege.h"
#include "members/dm.h"
#include "members/fenster/fmg.h"
#include "members/fenster/tfbeitrageexcec.h"
#include "members/fenster/tftabelleneditor.h"
#include "members/felder.h"
#include "members/mgklasse.h"

namespace orvo {

TStammdatenBereich::TStammdatenBereich() = default;

TStammdatenBereich::~TStammdatenBereich()
{
    // The windows before the calculation they work with.
    m_beitraege.reset();
    // m_rechnung is not reset here; as the first member declared, it is destroyed after all of
    // these.
    m_stufen.reset();
    m_klassen.reset();
    m_aktivitaeten.reset();
    m_ehrungen.reset();
}

void TStammdatenBereich::Registrieren(TMitgliederKontext &k)
{
    m_k = &k;
    k.SetzeMenueHandler(mgmenue::Beitragsstufen, [this] {
        TDatenTabelle &stufen = m_k->DM->ADBeitragsst();
        Editor(m_stufen, &BeitragsstufenEditor, stufen).Zeigen();
        // The member's fee-level drop-down offers the levels as they are now.
        if (!stufen.HatNeueZeile())
            stufen.Neuladen();
        MitgliedNeuLesen();
    });
    k.SetzeMenueHandler(mgmenue::BeitraegeAusrechnen, [this] { Beitragsfenster().exec(); });
    k.SetzeMenueHandler(mgmenue::Klassen, [this] {
        Editor(m_klassen, &KlassenEditor, m_k->DM->ADKlassen()).Zeigen();
        MitgliedNeuLesen();
    });
    k.SetzeMenueHandler(mgmenue::Aktivitaeten, [this] { TypenZeigen(true); });
    k.SetzeMenueHandler(mgmenue::Ehrungen, [this] { TypenZeigen(false); });
    k.SetzeKnopfHandler(mgknopf::KlasseErmitteln, [this] { DetermineMemberClass(); });
    k.SetzeKnopfHandler(mgknopf::AktivitaetenUebersicht, [this] { TypenZeigen(true); });
    k.SetzeKnopfHandler(mgknopf::EhrungenUebersicht, [this] { TypenZeigen(false); });
}

// The art function is called only when the window is first made; later calls return that window
// unchanged. The print button is bound to the print source at creation, so an editor made before
// the print part registered gets the empty source.
TFTabellenEditor &TStammdatenBereich::Editor(std::unique_ptr<TFTabellenEditor> &fenster, TEditorArt (*art)(),
                                             TDatenTabelle &tabelle)
{
    if (!fenster) {
        fenster = std::make_unique<TFTabellenEditor>(art(), tabelle, *m_k->DM, m_k->Dialoge, m_k->Hauptfenster());
        DruckmenueBinden(fenster->DruckKnopf, m_k->Druckquelle());
    }
    return *fenster;
}

// A renamed level or class letter reached the stored members; the member
// shown takes it too (one being edited keeps what was typed).
void TStammdatenBereich::MitgliedNeuLesen()
{
    TMitglieder &mg = m_k->DM->ADMg();
    // Only a member that is being displayed, not edited or inserted, and that has a current row
    // (Zeile() >= 0) is read again.
    if (mg.Zustand() == TSatzZustand::Anzeigen && mg.Zeile() >= 0)
        mg.Neulesen();
}

void TStammdatenBereich::TypenZeigen(bool aktivitaeten)
{
    TDM &dm = *m_k->DM;
    TFTabellenEditor &fenster = aktivitaeten
                                    ? Editor(m_aktivitaeten, &AktivitaetenEditor, dm.ADAK_ausw())
                                    : Editor(m_ehrungen, &EhrungenEditor, dm.ADEH_AW());
    // True when the user searched in the window; that decides whether the filtered list is shown.
    const bool gesucht = fenster.Zeigen();
    // New, changed or deleted types show at once in the member's rows and
    // their drop-down, from the menu as from the overview button.
    TDatenTabelle &zeilen = aktivitaeten ? dm.ADAdktivitaet() : dm.ADEhrungen();
    if (!zeilen.HatNeueZeile())
        zeilen.Neuladen();
    if (gesucht && m_k->FMG)
        m_k->FMG->GefilterteListeZeigen();
}

TFBeitrageExcec &TStammdatenBereich::Beitragsfenster()
{
    if (!m_beitraege) {
        m_rechnung = std::make_unique<TBeitragsrechnung>(m_k->Verbindungsquelle(), m_k->Dialoge);
        m_beitraege = std::make_unique<TFBeitrageExcec>(*m_rechnung, m_k->Dialoge, m_k->Hauptfenster());
        // After each run, the amounts are read again so the main window shows the new results,
        // unless the amounts hold a new row.
        m_beitraege->NachLauf = [this] {
            TDatenTabelle &betraege = m_k->DM->ADBetraege();
            if (!betraege.HatNeueZeile())
                betraege.Neuladen();
        };
    }
    return *m_beitraege;
}

void TStammdatenBereich::DetermineMemberClass()
{
    TFMG *fmg = m_k->FMG.get();
    TMitglieder &mg = m_k->DM->ADMg();
    // The method stops when there is no main window, or when there is no current row and no member
    // is being inserted. A new member being inserted can still get its class.
    if (!fmg || (mg.Zeile() < 0 && mg.Zustand() != TSatzZustand::Einfuegen))
        return;
    // What is typed counts (sex and birth date may be new).
    if (!fmg->EingabenUebernehmen())
        return;
    QString fehler;
    // The class comes from the settings' sport year, the sex and the birth date; a failure comes
    // back as text in fehler.
    const QString klasse = MitgliedsKlasse(m_k->Verbindung(), m_k->Setupdaten.Sportjahr,
                                           mg.Text(QStringLiteral("Geschlecht")),
                                           DatumAusWert(mg.Feld(QStringLiteral("Geburtsdatum"))), &fehler);
    if (!fehler.isEmpty()) {
        m_k->Dialoge.MessageDlg(fehler, MsgType::Error, mbOK);
        return;
    }
    // The comparison ignores case, so "a" against a stored "A" counts as equal and nothing is set.
    if (klasse.compare(mg.Text(QStringLiteral("Klasse")), Qt::CaseInsensitive) == 0)
        return;
    fmg->FelderSetzen({{QStringLiteral("Klasse"), klasse}});
}

} // namespace orvo
