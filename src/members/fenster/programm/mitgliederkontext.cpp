/*
 * Holds the member program's shared state and wires it together: the fixed start table, the menu
 * and button handlers, the connection accessor, the restart and the first-display steps. A handler
 * given before the main window exists is kept in a map and applied by MenueAnwenden when the
 * window is created. A handler given later is stored and also put on the window at once.
 */
#include "members/fenster/programm/mitgliederkontext.h"

#include "members/dm.h"
#include "members/fenster/fmg.h"
#include "members/fenster/tfsetup.h"
#include "shared/fenster/hilfe.h"

#include <QCoreApplication>

namespace orvo {

const std::vector<TStartupStep> &MitgliederStartTabelle()
{
    // A function-local static, built on the first call, so every caller gets the same table; each
    // row carries only its class name, with the other two fields left empty.
    static const std::vector<TStartupStep> tabelle = [] {
        std::vector<TStartupStep> t;
        for (const char *klasse :
             {"TDM", "TFMG", "TFAktivitaetenAuswahl", "TFDesigns", "TReportDesignerFormAl", "TFKlassen",
              "TFBeitrageExcec", "TFHilfe", "TFEhrungenAuswahl", "TFormDtaus", "TFImages", "TFAbrechnungslauf",
              "TFsetup", "TFBLZ", "TFBeitragsstufen", "TFAbout", "TFIBrowser", "TFImportKVRB", "TFimport"})
            t.push_back({QString::fromLatin1(klasse), {}, {}});
        return t;
    }();
    return tabelle;
}

TMitgliederKontext::TMitgliederKontext(IUserDialogs &dialoge)
    : Dialoge(dialoge),
      Start(MitgliederStartTabelle()),
      Beenden([this] {
          // The main window saves what is pending when it closes.
          if (FMG)
              FMG->close();
          QCoreApplication::quit();
      })
{
}

TMitgliederKontext::~TMitgliederKontext()
{
    // Windows first, the data module with the connection last.
    Fsetup.reset();
    Hilfe.reset();
    FMG.reset();
    DM.reset();
}

QSqlDatabase TMitgliederKontext::Verbindung() const
{
    // While there is no data module, a default-constructed QSqlDatabase is returned, which is
    // invalid.
    return DM ? DM->Verbindung() : QSqlDatabase();
}

std::function<QSqlDatabase()> TMitgliederKontext::Verbindungsquelle() const
{
    // The source captures the context rather than a connection, so each call gets the connection
    // open at that moment; it must not be called once the context is gone.
    return [this] { return Verbindung(); };
}

QWidget *TMitgliederKontext::Hauptfenster() const
{
    return FMG.get();
}

void TMitgliederKontext::SetzeMenueHandler(const QString &eintrag, std::function<void()> handler)
{
    // A second handler for the same entry replaces the first in the map and on the window.
    m_menue[eintrag] = handler;
    if (FMG)
        FMG->SetzeMenueHandler(eintrag, std::move(handler));
}

void TMitgliederKontext::SetzeKnopfHandler(const QString &knopf, std::function<void()> handler)
{
    m_knoepfe[knopf] = handler;
    if (FMG)
        FMG->SetzeKnopfHandler(knopf, std::move(handler));
}

void TMitgliederKontext::MenueAnwenden()
{
    if (!FMG)
        return;
    for (const auto &[eintrag, handler] : m_menue)
        FMG->SetzeMenueHandler(eintrag, handler);
    for (const auto &[knopf, handler] : m_knoepfe)
        FMG->SetzeKnopfHandler(knopf, handler);
    // The print source goes to the window only when it tests true.
    if (const TDruckquelle quelle = Druckquelle())
        FMG->SetzeDruckquelle(quelle);
}

void TMitgliederKontext::ErstesZeigen()
{
    // Empty steps are skipped; the first step returning true ends the loop.
    for (const auto &schritt : BeimErstenZeigen)
        if (schritt && schritt())
            return;
}

bool TMitgliederKontext::Neustart()
{
    return RestartProgram(Starter, Beenden);
}

} // namespace orvo
