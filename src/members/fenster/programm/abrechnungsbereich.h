#pragma once
// Billing of the member program: the billing run ("Abrechnungslauf starten"),
// the rebooking of family members' fees with its list ("Umbuchen auf andere
// (Famillien-)Mitglieder") and the display of a DTAUS file ("Diskette
// einlesen").
#include "members/fenster/programm/mitgliederkontext.h"

#include <memory>

namespace orvo {

class TAbrechnungslauf;
class TFAbrechnungslauf;

class TAbrechnungsBereich : public TMitgliederBereich {
public:
    TAbrechnungsBereich();
    ~TAbrechnungsBereich() override;
    void Registrieren(TMitgliederKontext &k) override;

    // The billing run's window (created when first opened).
    TFAbrechnungslauf &Abrechnungslauf();
    // "Umbuchen ...": the number of fee entries moved, -1 when cancelled.
    int Umbuchen();
    // "Diskette einlesen": asks for the file and shows it.
    void DisketteEinlesen();

private:
    void BeitraegeNeuLesen();

    TMitgliederKontext *m_k = nullptr;
    std::unique_ptr<TAbrechnungslauf> m_lauf;
    std::unique_ptr<TFAbrechnungslauf> m_fenster;
};

} // namespace orvo
