/*
 * Gives the context access to the connection through DMWK and tears down what it owns in a fixed
 * order.
 */
#include "core/fenster/programm/kestrionkontext.h"

#include "core/database/datamodules.h"
#include "core/database/dmwk.h"
#include "core/database/vorabverbindung.h"
#include "core/fenster/mainmenu/fhaupt.h"

namespace orvo {

TKestrionKontext::TKestrionKontext(IUserDialogs &dialoge)
    : Dialoge(dialoge), Menue([this] { return Verbindung(); }, dialoge)
{
}

TKestrionKontext::~TKestrionKontext()
{
    // The main window first, then the data modules, the connection last.
    Haupt.reset();
    DMReport.reset();
    Dam1.reset();
    DMWK.reset();
    Vorab.reset();
}

QSqlDatabase TKestrionKontext::Verbindung() const
{
    // Without DMWK this returns an invalid default QSqlDatabase.
    return DMWK ? DMWK->Verbindung() : QSqlDatabase();
}

std::function<QSqlDatabase()> TKestrionKontext::Verbindungsquelle() const
{
    return [this] { return Verbindung(); };
}

QWidget *TKestrionKontext::Hauptfenster() const
{
    return Haupt.get();
}

} // namespace orvo
