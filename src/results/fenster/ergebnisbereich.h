#pragma once
// Result capture and evaluation as an area of Kestrion: the ring-reading
// machine's driver, the ring-reading window, the capture from the machine
// ("Ringlesegerät"), the reading without saving, the manual result entry,
// the result correction, the sorting form ("Sortieren") with its date
// dialog and the finals ("Finale").
#include "core/fenster/programm/kestrionkontext.h"
#include "results/korrektur/datenkorrektur.h"
#include "shared/device/kalvoeinstellung.h"
#include "shared/device/rmeinstellung.h"

#include <memory>

namespace orvo {

class IRMEinstellungen;
class TFDatenkorr;
class TFDiagramm;
class TFRanglisten;
class TRanglisten;
class TZielscheibe;
class TFormRinglesen;
class TFRingles;
class TFSchusseingabe;
class TFRMAnsteuerung;
class TFSortieren;

class TErgebnisBereich : public TBereich {
public:
    TErgebnisBereich();
    ~TErgebnisBereich() override;

    void Registrieren(TKestrionKontext &k) override;

    // The driver of the ring-reading machine (a row of the start-up).
    TFRMAnsteuerung *RMAnsteuerung() const { return m_rmAnsteuerung.get(); }
    // The one ring-reading window of the program, created when first needed
    // and kept with its machine settings for the program's run.
    TFormRinglesen &Ringlesen();
    // "Ergebniserfassung / Ringlesegerät", created when first opened.
    TFRingles &Ringles();
    // "Ergebniserfassung / manuell", created when first opened and kept with
    // its selection and grid for the program's run.
    TFSchusseingabe &Schusseingabe();
    // "Ergebnis-Korrektur", created when first opened, shown maximised.
    TFDatenkorr &Datenkorrektur();
    // The sorting form (created when first opened; it keeps its check list
    // and its date filter for the program's life).
    TFSortieren &Sortieren();
    // "Ergebnislisten", "Urkunden", "Sonder-Listen": one form with the kind
    // preset, created when first opened.
    TFRanglisten &Ranglisten();
    void RanglistenZeigen(int listenart);
    // "Schußdiagramme" of the reading window, created when first opened.
    TFDiagramm &Diagramm();

private:
    void ringlesenOhneSpeichern();
    // "Ändern" of the result correction: the series on the reading window's
    // target, shown modally; the shots are read back however it was closed.
    bool grafischBearbeiten(const TKorrekturScheibe &scheibe, TSerienSchuesse &schuesse);
    // "Schußbild" and "Statistik" of the reading window, with the program's colours.
    void schussblatt(const TSchussArray &schuesse, const QString &namenszeile, int scheibentyp);
    void statistik(const TSchussArray &schuesse, const QString &namenszeile, const TZielscheibe &ziel, bool mittelpunkt);

    TKestrionKontext *m_k = nullptr;
    std::unique_ptr<IRMEinstellungen> m_rmEinstellungen;
    std::unique_ptr<TFRMAnsteuerung> m_rmAnsteuerung;
    std::unique_ptr<TFormRinglesen> m_ringlesen;
    std::unique_ptr<TFRingles> m_ringles;
    std::unique_ptr<TFSchusseingabe> m_schusseingabe;
    std::unique_ptr<TFDatenkorr> m_datenkorrektur;
    std::unique_ptr<TFSortieren> m_sortieren;
    std::unique_ptr<TFDiagramm> m_diagramm;
    std::unique_ptr<TRanglisten> m_ranglistenLogik;
    std::unique_ptr<TFRanglisten> m_ranglisten;
    // Block-protocol machines cannot be preset: told once per run.
    TKalvoeinstellungHinweis m_kalvoHinweis;
};

} // namespace orvo
