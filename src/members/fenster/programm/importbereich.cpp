/*
 * Hooks the two import menu entries to their windows. Each entry first saves what is pending in
 * the main window and stops if that fails. It then runs either the DOS import window, built on
 * first use and kept, or a federation import window built anew for each run. After either import,
 * the fee levels, classes and members are read again.
 */
#include "members/fenster/programm/importbereich.h"

#include "members/dm.h"
#include "members/dosimport.h"
#include "members/fenster/fmg.h"
#include "members/fenster/tfimport.h"
#include "members/fenster/tfimportkvrb.h"
#include "members/verbandimport.h"

namespace orvo {

TImportBereich::TImportBereich() = default;

TImportBereich::~TImportBereich()
{
    // The window goes before the import object it was built on.
    m_dosFenster.reset();
    m_dos.reset();
}

void TImportBereich::Registrieren(TMitgliederKontext &k)
{
    m_k = &k;
    k.SetzeMenueHandler(mgmenue::ImportDos, [this] {
        // What is typed is saved before the members are replaced.
        if (m_k->FMG && !m_k->FMG->AllesSpeichern())
            return;
        DosFenster().exec();
    });
    k.SetzeMenueHandler(mgmenue::ImportKvrb, [this] {
        if (m_k->FMG && !m_k->FMG->AllesSpeichern())
            return;
        VerbandImport();
    });
}

TFimport &TImportBereich::DosFenster()
{
    if (!m_dosFenster) {
        // The import object is made first because the window is constructed on it; both then live
        // as long as this part.
        m_dos = std::make_unique<TDosImport>(m_k->Verbindungsquelle(), m_k->Dialoge);
        m_dosFenster = std::make_unique<TFimport>(*m_dos, m_k->Dialoge, m_k->Hauptfenster());
        m_dosFenster->NachImport = [this] { NeuLaden(); };
    }
    return *m_dosFenster;
}

void TImportBereich::VerbandImport()
{
    // Both objects live on the stack, so the window and its import exist only while the modal
    // dialog runs.
    TVerbandImport import(m_k->Verbindungsquelle(), m_k->Dialoge);
    TFImportKVRB fenster(import, m_k->Setupdaten.Sportjahr, m_k->Dialoge, m_k->Hauptfenster());
    fenster.NachImport = [this] { NeuLaden(); };
    fenster.exec();
}

void TImportBereich::NeuLaden()
{
    TDM &dm = *m_k->DM;
    dm.ADBeitragsst().Neuladen();
    dm.ADKlassen().Neuladen();
    dm.ADMg().Neulesen();
}

} // namespace orvo
