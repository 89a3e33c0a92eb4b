#include "core/fenster/reports/druckumgebung.h"

#include "core/settings/setupdat.h"
#include "platform/dialogs.h"
#include "shared/kirmoconsts.h"
#include "shared/kirmotools.h"

#include <QApplication>

namespace orvo {

// ---------------------------------------------------------------- window side

void TDruckFenster::Information(const QString &text)
{
    MessageDlg(text, MsgType::Information);
}

void TDruckFenster::Fehler(const QString &text)
{
    MessageDlg(text, MsgType::Error);
}

TPreviewForm *TDruckFenster::Neu()
{
    QWidget *modal = QApplication::activeModalWidget();
    auto *form = new TPreviewForm(m_umgebung, modal);
    if (modal)
        form->setWindowFlag(Qt::Window);
    form->showMaximized();
    m_letzte = form;
    return form;
}

void TDruckFenster::VorschauFortschritt(int pages, int percent)
{
    if (!m_offen)
        m_offen = Neu();
    m_offen->SetProgress(pages, percent);
}

void TDruckFenster::Vorschau(std::shared_ptr<const report::TRenderedDocument> document, const report::TPrintOptions &druck)
{
    TPreviewForm *form = m_offen ? m_offen.data() : Neu();
    m_offen.clear();
    form->SetDocument(std::move(document), druck);
    form->raise();
    form->activateWindow();
}

void TDruckFenster::VorschauAbgebrochen()
{
    if (m_offen)
        m_offen->close();
    m_offen.clear();
}

// ---------------------------------------------------------------- the program's printing

TDruckumgebung::TDruckumgebung(std::function<QSqlDatabase()> db, TSetupdat &setup,
                               std::unique_ptr<report::TPrinterAccess> drucker)
    : m_drucker(drucker ? std::move(drucker) : report::SystemPrinters())
{
    m_wahl = std::make_unique<TDruckerwahl>(*m_drucker, [](const QString &text) { MessageDlg(text, MsgType::Information); });
    m_vorschau.drucker = m_wahl.get();
    m_vorschau.exportOeffnen = &setup.ExportOeffnen;
    m_vorschau.exportVorgabe = &ExportDateiVorgabe;
    m_vorschau.letzterExport = [] { return ReadSetupIni(QStringLiteral("FILENAMES"), QStringLiteral("LASTEXPORTPATH"), QString()); };
    m_vorschau.letzterExportSetzen = [](const QString &name) {
        WriteSetupIni(QStringLiteral("FILENAMES"), QStringLiteral("LASTEXPORTPATH"), name);
    };
    m_vorschau.fehler = [](const QString &text) { MessageDlg(text, MsgType::Error); };
    m_fenster = std::make_unique<TDruckFenster>(m_vorschau);
    m_printIt = std::make_unique<TFormPrintIt>(std::move(db), setup, *m_wahl, *m_fenster);
}

} // namespace orvo
