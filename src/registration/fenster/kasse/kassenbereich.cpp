/*
 * Lazily builds the cash desk and its window, and hooks the menu entry that shows them.
 * Registrieren stores the context, and the first call of Fenster then creates the TKasse from it
 * together with the TFbarcode window on it, so Registrieren has to run before the menu entry
 * fires.
 */
#include "registration/fenster/kasse/kassenbereich.h"

#include "core/mainmenu/menuknoten.h"
#include "core/reports/formprintit.h"
#include "registration/fenster/kasse/tfbarcode.h"
#include "registration/kasse/kasse.h"

#include <QScreen>

namespace orvo {

TKassenBereich::TKassenBereich() = default;

TKassenBereich::~TKassenBereich()
{
    // The window is destroyed before the desk it was built on.
    m_fenster.reset();
    m_kasse.reset();
}

TFbarcode &TKassenBereich::Fenster()
{
    if (!m_fenster) {
        m_kasse = std::make_unique<TKasse>(m_k->Verbindungsquelle(), m_k->Setupdat, m_k->Setupdatausw, m_k->Dialoge);
        // Label printing reports false when there is no print module; otherwise it is true only
        // when the result is Gedruckt.
        m_kasse->Etikett = [this](int startnr, const QString &kz) {
            if (!m_k->Druckmodul)
                return false;
            return m_k->Druckmodul().PrintTargetBarcode(TKasse::EtikettParameter(startnr, kz)) ==
                   TDruckErgebnis::Gedruckt;
        };
        m_fenster = std::make_unique<TFbarcode>(*m_kasse, m_k->Dialoge, m_k->Hauptfenster());
    }
    return *m_fenster;
}

void TKassenBereich::Registrieren(TKestrionKontext &k)
{
    m_k = &k;
    // The desk's window is created when first opened.
    k.Menue.SetHandler(knoten::Scheibenausgabe, [this] {
        TFbarcode &f = Fenster();
        // Maximised; without a window manager the screen's free area is taken.
        if (const QScreen *screen = f.screen())
            f.setGeometry(screen->availableGeometry());
        f.showMaximized();
        f.raise();
        f.activateWindow();
        // The desk is opened each time the menu entry fires, after the window is shown and raised.
        f.Oeffnen();
    });
}

} // namespace orvo
