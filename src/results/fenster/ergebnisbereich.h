#pragma once
// Result capture as an area of Kestrion: the manual result entry.
#include "core/fenster/programm/kestrionkontext.h"

#include <memory>

namespace orvo {

class TFSchusseingabe;

class TErgebnisBereich : public TBereich {
public:
    TErgebnisBereich();
    ~TErgebnisBereich() override;

    void Registrieren(TKestrionKontext &k) override;

    // "Ergebniserfassung / manuell", created when first opened and kept with
    // its selection and grid for the program's run.
    TFSchusseingabe &Schusseingabe();

private:
    TKestrionKontext *m_k = nullptr;
    std::unique_ptr<TFSchusseingabe> m_schusseingabe;
};

} // namespace orvo
