/*
 * Builds the program's printing environment and the window side that shows previews. The
 * constructor wraps the printers in a printer choice and fills the preview environment with
 * pointers to that choice, the dialogs, and fields of setup and constants. It then creates the
 * preview window side and the printing module, each of which takes references to members created
 * before it, so the order of these steps matters. `TDruckFenster` keeps a window opened for layout
 * progress in `m_offen` and reuses it for the finished document. It clears that pointer on
 * completion or cancel, so the next rendering opens a fresh window.
 */
#include "core/fenster/reports/druckumgebung.h"

#include "core/settings/setupdat.h"
#include "platform/dialogs.h"
#include "platform/paths.h"
#include "platform/report/fenster/reportdrucker.h"
#include "shared/kirmoconsts.h"
#include "shared/kirmotools.h"

#include <QApplication>
#include <QScreen>

namespace orvo {

// ---------------------------------------------------------------- window side

TPreviewForm *TDruckFenster::Neu()
{
    // The active modal window becomes the parent, so the preview stays usable while that dialog is
    // open. With a parent, the Window flag keeps the preview a separate top-level window instead
    // of an embedded child.
    QWidget *modal = QApplication::activeModalWidget();
    auto *form = new TPreviewForm(m_umgebung, modal);
    if (modal)
        form->setWindowFlag(Qt::Window);
    if (Modal)
        form->setWindowModality(Qt::ApplicationModal);
    // Maximised also where no window manager does it.
    if (const QScreen *screen = (modal ? modal->screen() : QGuiApplication::primaryScreen()))
        form->setGeometry(screen->availableGeometry());
    form->showMaximized();
    // `m_letzte` is a QPointer, so it turns null once the user closes the preview.
    m_letzte = form;
    return form;
}

void TDruckFenster::VorschauFortschritt(int pages, int percent)
{
    // The first progress report opens the window at once, so the user sees it while pages are laid
    // out.
    if (!m_offen)
        m_offen = Neu();
    m_offen->SetProgress(pages, percent);
}

void TDruckFenster::Vorschau(std::shared_ptr<const report::TRenderedDocument> document, const report::TPrintOptions &druck)
{
    // A progress window that is still open is reused. Clearing `m_offen` means the next rendering
    // opens its own window instead of replacing this document.
    TPreviewForm *form = m_offen ? m_offen.data() : Neu();
    m_offen.clear();
    form->SetDocument(std::move(document), druck);
    form->raise();
    form->activateWindow();
}

void TDruckFenster::VorschauAbgebrochen()
{
    // The QPointer is already null if the user closed the window during layout.
    if (m_offen)
        m_offen->close();
    m_offen.clear();
}

// ---------------------------------------------------------------- the program's printing

TDruckumgebung::TDruckumgebung(std::function<QSqlDatabase()> db, TSetupdat &setup, TKirmoConsts &konstanten,
                               IUserDialogs &dialoge, std::unique_ptr<report::TPrinterAccess> drucker)
    : m_drucker(drucker ? std::move(drucker) : report::SystemPrinters())
{
    // The printer choice reports its notes as information dialogs.
    m_wahl = std::make_unique<TDruckerwahl>(*m_drucker, [&dialoge](const QString &text) {
        dialoge.MessageDlg(text, MsgType::Information);
    });
    m_vorschau.drucker = m_wahl.get();
    m_vorschau.dialoge = &dialoge;
    m_vorschau.exportOeffnen = &setup.ExportOeffnen;
    m_vorschau.exportVorgabe = &konstanten.ExportDateiVorgabe;
    // The export dialog starts at the last export, before any in the export folder.
    m_vorschau.letzterExport = [&setup] {
        const QString letzter = ReadSetupIni(QStringLiteral("FILENAMES"), QStringLiteral("LASTEXPORTPATH"), QString());
        // The last export path wins. Only when it is empty and an export folder is configured does
        // the folder, with a trailing slash added if missing, become the starting point. When both
        // are empty, the empty result is returned.
        if (!letzter.isEmpty() || setup.Exportverzeichnis.trimmed().isEmpty())
            return letzter;
        QString ordner = NativeStoredPath(setup.Exportverzeichnis);
        return ordner.endsWith(QLatin1Char('/')) ? ordner : ordner + QLatin1Char('/');
    };
    // A failed write only warns, and the callback returns nothing, so the export goes ahead.
    m_vorschau.letzterExportSetzen = [&dialoge](const QString &name) {
        if (const TSchreibErgebnis e = WriteSetupIni(QStringLiteral("FILENAMES"), QStringLiteral("LASTEXPORTPATH"), name);
            !e)
            dialoge.MessageDlg(QStringLiteral("Der Pfad dieses Exports kann nicht für den nächsten Export vermerkt "
                                              "werden; der Export selbst folgt.\n") + e.Text(),
                               MsgType::Warning, mbOK);
    };
    m_fenster = std::make_unique<TDruckFenster>(m_vorschau);
    // This is created last because it takes references to `m_wahl` and `m_fenster`.
    m_printIt = std::make_unique<TFormPrintIt>(std::move(db), setup, *m_wahl, dialoge, *m_fenster);
}

} // namespace orvo
