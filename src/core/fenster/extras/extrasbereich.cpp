/*
 * Binds four menu nodes of the context's menu to handlers that each build a fresh table or SQL
 * console on the context's connection, show it in a modal window over the main window, and drop
 * both when the window closes. Registrieren has to run before any node fires, since every handler
 * reads the stored context.
 */
#include "core/fenster/extras/extrasbereich.h"

#include "core/bouletten/boulettentabelle.h"
#include "core/fenster/bouletten/tformboul.h"
#include "core/fenster/klassen/tfklassen.h"
#include "core/fenster/sqlkonsole/tformsql.h"
#include "core/fenster/waffen/tformwaffen.h"
#include "core/klassen/klassentabelle.h"
#include "core/mainmenu/menuknoten.h"
#include "core/sqlkonsole/sqlkonsole.h"
#include "core/waffen/waffentabelle.h"
#include "platform/paths.h"

namespace orvo {

void TExtrasBereich::Registrieren(TKestrionKontext &k)
{
    // The context is kept as a pointer, so it must outlive this area; every handler below
    // dereferences it.
    m_k = &k;
    k.Menue.SetHandler(knoten::SqlEingabe, [this] { SqlEingabe(); });
    k.Menue.SetHandler(knoten::Klassen, [this] { Klassen(); });
    k.Menue.SetHandler(knoten::Waffen, [this] { Waffen(); });
    k.Menue.SetHandler(knoten::Bolletten, [this] { Bouletten(); });
}

void TExtrasBereich::SqlEingabe()
{
    // The console gets the connection source rather than a live connection, together with the
    // setup data.
    TSqlKonsole konsole(m_k->Verbindungsquelle(), m_k->Setupdat, m_k->Dialoge);
    TFormSQL fenster(konsole, SuiteFolder(), m_k->Dialoge, m_k->Hauptfenster());
    fenster.setWindowState(fenster.windowState() | Qt::WindowMaximized);
    fenster.exec();
}

} // namespace orvo

namespace orvo {

void TExtrasBereich::Klassen()
{
    TKlassenTabelle tabelle(m_k->Verbindung(), m_k->Dialoge);
    // When the table cannot be opened, no window is shown.
    if (!tabelle.Oeffnen())
        return;
    TFKlassen fenster(tabelle, m_k->Dialoge, m_k->Hauptfenster());
    fenster.exec();
}

} // namespace orvo

namespace orvo {

void TExtrasBereich::Waffen()
{
    TWaffenTabelle tabelle(m_k->Verbindung(), m_k->Dialoge);
    if (!tabelle.Oeffnen())
        return;
    TFormWaffen fenster(tabelle, m_k->Dialoge, m_k->Hauptfenster());
    fenster.exec();
}

} // namespace orvo

namespace orvo {

void TExtrasBereich::Bouletten()
{
    TBoulettenTabelle tabelle(m_k->Verbindung(), m_k->Dialoge);
    TFormBoul fenster(tabelle, m_k->Verbindungsquelle(), m_k->Dialoge, m_k->Hauptfenster());
    // The designer is handed over only when the context has one.
    if (m_k->ReportDesigner)
        fenster.SetDesigner(m_k->ReportDesigner);
    fenster.exec();
}

} // namespace orvo
