#pragma once
// The start of the member program: the data module opening the database,
// the main window, the help window (greeting on the first start) and the
// settings (loaded at start; opened from "Grundeinstellungen" and when no
// database is connected).
#include "members/fenster/programm/mitgliederkontext.h"

namespace orvo {

class TMitgliederKern : public TMitgliederBereich {
public:
    void Registrieren(TMitgliederKontext &k) override;
};

} // namespace orvo
