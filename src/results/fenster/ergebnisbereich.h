#pragma once
// Result capture as an area of Kestrion: the manual result entry and the
// result correction.
#include "core/fenster/programm/kestrionkontext.h"

#include <memory>

namespace orvo {

class TFDatenkorr;
class TFSchusseingabe;

class TErgebnisBereich : public TBereich {
public:
    TErgebnisBereich();
    ~TErgebnisBereich() override;

    void Registrieren(TKestrionKontext &k) override;

    // "Ergebniserfassung / manuell", created when first opened and kept with
    // its selection and grid for the program's run.
    TFSchusseingabe &Schusseingabe();
    // "Ergebnis-Korrektur", created when first opened, shown maximised.
    TFDatenkorr &Datenkorrektur();

private:
    TKestrionKontext *m_k = nullptr;
    std::unique_ptr<TFSchusseingabe> m_schusseingabe;
    std::unique_ptr<TFDatenkorr> m_datenkorrektur;
};

} // namespace orvo
