#pragma once
// Registration as an area of Kestrion: the member source, the member search,
// the registration desk and the clubs.
#include "core/fenster/programm/kestrionkontext.h"

#include <QString>

#include <memory>
#include <optional>

namespace orvo {

class TAnmeldeSteuerung;
class TDamPass;
class TDamPassZugriff;
class TFormPass;
class TFormTeiln;
class TFSelBox1;
class TFormTstat;
class TFormVerein;
class TVereine;

class TAnmeldeBereich : public TBereich {
public:
    TAnmeldeBereich();
    ~TAnmeldeBereich() override;

    void Registrieren(TKestrionKontext &k) override;

    TDamPass *DamPass() const { return m_dampass.get(); }
    // The member search, the registration desk and the club selection
    // (created when first opened).
    TFormPass &FormPass();
    TAnmeldeSteuerung &Anmeldung();
    TFormVerein &FormVerein();
    // The starter list "Teilnehmerverwaltung" (created when first opened).
    TFormTeiln &FormTeiln();
    // "Auswahl" of the start number a report is printed for.
    TFSelBox1 &SelBox();
    // The starter list as picker, positioned on `startnr`; the chosen start
    // number (nullopt: cancelled).
    std::optional<int> StarterWaehlen(const QString &startnr);
    // A report node that asks for preview and a start number.
    void ErgabfrNodeClick(int designId);
    // "Drucken" of the registration: the print choice, then the chosen
    // start documents of the starter.
    void StartdokumenteDrucken(int startnr);
    // An entry of the starter list's menu "Auswertungen".
    void AuswertungDrucken(int designId, const QString &typ);
    // "Tagesstatistik für" (created when first used).
    TFormTstat &Tagesstatistik();

private:
    TKestrionKontext *m_k = nullptr;
    std::unique_ptr<TDamPass> m_dampass;
    std::unique_ptr<TDamPassZugriff> m_passZugriff;
    std::unique_ptr<TFormPass> m_formpass;
    std::unique_ptr<TVereine> m_vereine;
    std::unique_ptr<TFormVerein> m_formVerein;
    std::unique_ptr<TAnmeldeSteuerung> m_anmeldung;
    std::unique_ptr<TFormTeiln> m_formTeiln;
    std::unique_ptr<TFSelBox1> m_selBox;
    std::unique_ptr<TFormTstat> m_tstat;
};

} // namespace orvo
