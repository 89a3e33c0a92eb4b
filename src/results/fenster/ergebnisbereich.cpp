#include "results/fenster/ergebnisbereich.h"

#include "core/mainmenu/menuknoten.h"
#include "results/fenster/erfassung/tfschusseingabe.h"

namespace orvo {

TErgebnisBereich::TErgebnisBereich() = default;
TErgebnisBereich::~TErgebnisBereich() = default;

TFSchusseingabe &TErgebnisBereich::Schusseingabe()
{
    if (!m_schusseingabe)
        m_schusseingabe = std::make_unique<TFSchusseingabe>(m_k->Verbindungsquelle(), m_k->Dialoge, m_k->Hauptfenster());
    return *m_schusseingabe;
}

void TErgebnisBereich::Registrieren(TKestrionKontext &k)
{
    m_k = &k;
    k.Menue.SetHandler(knoten::Manuell, [this] { Schusseingabe().exec(); });
}

} // namespace orvo
