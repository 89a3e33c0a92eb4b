#pragma once
// The SQL console and the small definition tables as an area of the
// competition program: the nodes "SQL-Eingabe", "Klassen", "Waffen" and
// "Bolletten".
#include "core/fenster/programm/kestrionkontext.h"

namespace orvo {

class TExtrasBereich : public TBereich {
public:
    void Registrieren(TKestrionKontext &k) override;

    // "SQL-Eingabe": a new console for each use, modal and maximised.
    void SqlEingabe();
    // "Klassen": the class editor for each use, modal.
    void Klassen();
    // "Waffen": the weapons grid for each use, modal.
    void Waffen();
    // "Bolletten": the start tickets per weapon and class for each use, modal.
    void Bouletten();

private:
    TKestrionKontext *m_k = nullptr;
};

} // namespace orvo
