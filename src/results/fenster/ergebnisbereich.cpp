#include "results/fenster/ergebnisbereich.h"

#include "core/mainmenu/menuknoten.h"
#include "results/fenster/erfassung/tfschusseingabe.h"
#include "results/fenster/korrektur/tfdatenkorr.h"

namespace orvo {

TErgebnisBereich::TErgebnisBereich() = default;
TErgebnisBereich::~TErgebnisBereich() = default;

TFSchusseingabe &TErgebnisBereich::Schusseingabe()
{
    if (!m_schusseingabe)
        m_schusseingabe = std::make_unique<TFSchusseingabe>(m_k->Verbindungsquelle(), m_k->Dialoge, m_k->Hauptfenster());
    return *m_schusseingabe;
}

TFDatenkorr &TErgebnisBereich::Datenkorrektur()
{
    if (!m_datenkorrektur)
        m_datenkorrektur = std::make_unique<TFDatenkorr>(m_k->Verbindungsquelle(), m_k->Dialoge, m_k->Hauptfenster());
    return *m_datenkorrektur;
}

void TErgebnisBereich::Registrieren(TKestrionKontext &k)
{
    m_k = &k;
    k.Menue.SetHandler(knoten::Manuell, [this] { Schusseingabe().exec(); });
    k.Menue.SetHandler(knoten::ErgebnisKorrektur, [this] {
        TFDatenkorr &fenster = Datenkorrektur();
        fenster.setWindowState(fenster.windowState() | Qt::WindowMaximized);
        fenster.exec();
    });
}

} // namespace orvo
