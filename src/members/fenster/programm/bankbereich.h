#pragma once
// Bank data of the member program: the bank-code window ("Bankleitzahl", the
// "?" of a member's bank panel), IBAN and BIC of one member or of all, the
// account holder from the member's address, and the one-time SEPA conversion
// of an older database when the main window first shows.
#include "members/fenster/programm/mitgliederkontext.h"

#include <memory>

namespace orvo {

class TFBLZ;

class TBankBereich : public TMitgliederBereich {
public:
    TBankBereich();
    ~TBankBereich() override;
    void Registrieren(TMitgliederKontext &k) override;

    // The bank-code window on the member database (created when first used).
    TFBLZ &Bankleitzahlen();

    // "?": the bank-code window as a chooser; the chosen bank's code and name
    // go into the member (unsaved) after a question.
    void PickBankCode();
    // "..." beside the IBAN: IBAN and BIC computed for the member (unsaved).
    void CompleteMemberIban();
    // "..." beside the account holder: the member's name and address.
    void KontoinhaberUebernehmen();
    // "Ergänze bei allen IBAN und BIC".
    void CompleteAllIban();
    // The conversion when the main window first shows on a database without
    // the marker; true when it requested the restart.
    bool SepaMigration();

private:
    TMitgliederKontext *m_k = nullptr;
    std::unique_ptr<TFBLZ> m_blz;
};

} // namespace orvo
