#include "results/fenster/ergebnisbereich.h"

#include "core/mainmenu/menuknoten.h"
#include "results/fenster/auswertung/tfsortieren.h"

#include <QScreen>

namespace orvo {

TErgebnisBereich::TErgebnisBereich() = default;
TErgebnisBereich::~TErgebnisBereich() = default;

TFSortieren &TErgebnisBereich::Sortieren()
{
    if (!m_sortieren)
        m_sortieren = std::make_unique<TFSortieren>(m_k->Verbindungsquelle(), m_k->Setupdat, m_k->Dialoge,
                                                    m_k->Hauptfenster());
    return *m_sortieren;
}

void TErgebnisBereich::Registrieren(TKestrionKontext &k)
{
    m_k = &k;
    // "Sortieren": the list of disciplines is searched afresh, then the
    // form is shown modally.
    k.Menue.SetHandler(knoten::Sortieren, [this] {
        TFSortieren &f = Sortieren();
        f.RefreshExecute();
        // Maximised; without a window manager the screen's free area is taken.
        if (const QScreen *screen = f.screen())
            f.setGeometry(screen->availableGeometry());
        f.setWindowState(f.windowState() | Qt::WindowMaximized);
        f.exec();
    });
}

} // namespace orvo
