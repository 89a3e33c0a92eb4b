#pragma once
// Prize payout and bulk deletions as an area of the competition program:
// the nodes "SEPA-Export", "Alle Wettbewerbsdef. löschen", "Alle Ergebnisse
// löschen", the menu item "Extras" -> "Unnötige Ergebnisse löschen", the
// bank data check and the DTAUS window (both created when first used).
#include "core/fenster/programm/kestrionkontext.h"
#include "shared/bank/sepa.h"

#include <memory>

namespace orvo {

class TAuszahlung;
class TFBlzCheck;
class TFormDtaus;
class TMassenloeschung;

class TAuszahlungsBereich : public TBereich {
public:
    TAuszahlungsBereich();
    ~TAuszahlungsBereich() override;

    void Registrieren(TKestrionKontext &k) override;

    // The bank data check dialog of the payout.
    TFBlzCheck &BlzCheck();
    // The DTAUS window (the competition program opens it nowhere).
    TFormDtaus &Dtaus();
    TAuszahlung &Auszahlung();
    TMassenloeschung &Massenloeschung();
    // The payout document, kept between payouts.
    TSepaUeberweisungen &SepaDokument();

private:
    TKestrionKontext *m_k = nullptr;
    std::unique_ptr<TSepaUeberweisungen> m_sepa;
    std::unique_ptr<TFBlzCheck> m_blzCheck;
    std::unique_ptr<TFormDtaus> m_dtaus;
    std::unique_ptr<TAuszahlung> m_auszahlung;
    std::unique_ptr<TMassenloeschung> m_loeschung;
};

} // namespace orvo
