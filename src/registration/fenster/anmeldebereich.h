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
class TFormVerein;
class TVereine;

class TAnmeldeBereich : public TBereich {
public:
    TAnmeldeBereich();
    ~TAnmeldeBereich() override;

    void Registrieren(TKestrionKontext &k) override;

    TDamPass *DamPass() const { return m_dampass.get(); }
    TFormPass *FormPass() const { return m_formpass.get(); }
    // The registration desk and the club selection (created when first opened).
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
};

} // namespace orvo
