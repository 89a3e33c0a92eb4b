/*
 * Fills a shot sheet from shots, renders it and shows it in a report preview window, returning
 * only once that window is gone. PrintShotPictures prepares the sheet and hands it to
 * SchussblattVorschau, which renders it, takes printer and paper bin from the environment's
 * printer choice, zooms out to the preview zoom and waits in a local event loop.
 */
#include "shared/fenster/schussblatt/schussblattvorschau.h"

#include "platform/dialogs.h"
#include "shared/fenster/preview/tpreviewform.h"
#include "shared/preview/druckerwahl.h"

#include <QAction>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

namespace orvo {

bool PrintShotPictures(TFormQR3x20 &blatt, const TSchussArray &schuesse, int zeilen, TVorschauUmgebung &umgebung,
                       QWidget *parent)
{
    blatt.Vorbereiten(schuesse, zeilen);
    return SchussblattVorschau(blatt, umgebung, parent);
}

bool SchussblattVorschau(const TFormQR3x20 &blatt, TVorschauUmgebung &umgebung, QWidget *parent)
{
    QString fehler;
    auto dokument = blatt.Rendern(&fehler);
    if (!dokument) {
        // Without dialogs in the environment a failed layout is reported only through the false
        // result.
        if (umgebung.dialoge)
            umgebung.dialoge->MessageDlg(QStringLiteral("Das Schußbild kann nicht erstellt werden: %1").arg(fehler),
                                         MsgType::Error);
        return false;
    }
    report::TPrintOptions druck;
    druck.documentName = dokument->title;
    if (umgebung.drucker) {
        druck.printerName = umgebung.drucker->Aktuell();
        druck.paperBin = umgebung.drucker->AktuellerSchacht();
    }

    QPointer<TPreviewForm> form = new TPreviewForm(umgebung, parent);
    // With a parent the preview would otherwise sit inside it as a child widget; the flag makes it
    // a window of its own.
    if (parent)
        form->setWindowFlag(Qt::Window);
    form->setWindowModality(Qt::ApplicationModal);
    form->SetDocument(std::make_shared<const report::TRenderedDocument>(std::move(*dokument)), druck);
    // Zooms out step by step until at or below 80 %; the enabled check ends the loop when no
    // smaller step exists.
    while (form->Model().Zoom() > kSchussblattVorschauZoom && form->Zoomout->isEnabled())
        form->Zoomout->trigger();
    if (const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        form->setGeometry(screen->availableGeometry());
    form->showMaximized();
    // Modal: the caller goes on when the preview has closed (it frees itself).
    QEventLoop schleife;
    QObject::connect(form, &QObject::destroyed, &schleife, &QEventLoop::quit);
    // If the form were already destroyed, no destroyed signal would come to quit the loop and it
    // would never return.
    if (form)
        schleife.exec();
    return true;
}

} // namespace orvo
