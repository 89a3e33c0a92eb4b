#pragma once
// The database tools' part of the member program: "Datenbank verkleinern/
// reparieren" of its settings (CompactMemberDatabase).
#include "members/fenster/programm/mitgliederkontext.h"

namespace orvo {

// Saves what is pending in the main window, closes the member database
// (and so its lock), compacts it under its name and restarts the program.
// A failure is told, the database is opened again and nothing restarts.
bool CompactMemberDatabase(TMitgliederKontext &k);

class TMitgliederPflege : public TMitgliederBereich {
public:
    void Registrieren(TMitgliederKontext &k) override;
};

} // namespace orvo
