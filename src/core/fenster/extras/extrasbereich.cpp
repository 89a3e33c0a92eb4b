#include "core/fenster/extras/extrasbereich.h"

#include "core/fenster/sqlkonsole/tformsql.h"
#include "core/mainmenu/menuknoten.h"
#include "core/sqlkonsole/sqlkonsole.h"
#include "platform/paths.h"

namespace orvo {

void TExtrasBereich::Registrieren(TKestrionKontext &k)
{
    m_k = &k;
    k.Menue.SetHandler(knoten::SqlEingabe, [this] { SqlEingabe(); });
}

void TExtrasBereich::SqlEingabe()
{
    TSqlKonsole konsole(m_k->Verbindungsquelle(), m_k->Setupdat, m_k->Dialoge);
    TFormSQL fenster(konsole, SuiteFolder(), m_k->Dialoge, m_k->Hauptfenster());
    fenster.setWindowState(fenster.windowState() | Qt::WindowMaximized);
    fenster.exec();
}

} // namespace orvo
