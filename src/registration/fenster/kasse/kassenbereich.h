#pragma once
// The target issue as an area of Kestrion: the cash desk window
// "Scheibenausgabe", created at start and shown from the main menu.
#include "core/fenster/programm/kestrionkontext.h"

#include <memory>

namespace orvo {

class TFbarcode;
class TKasse;

class TKassenBereich : public TBereich {
public:
    TKassenBereich();
    ~TKassenBereich() override;

    void Registrieren(TKestrionKontext &k) override;

    TFbarcode &Fenster();

private:
    TKestrionKontext *m_k = nullptr;
    std::unique_ptr<TKasse> m_kasse;
    std::unique_ptr<TFbarcode> m_fenster;
};

} // namespace orvo
