// The report designer with a design of 50 elements (texts, data fields,
// calculated fields, shapes, barcodes, target pictures on four bands):
// from the design's bytes until the band display has painted once, then
// "Alles markieren" and a move of the whole selection with its repaint.
// Run by hand (QT_QPA_PLATFORM=offscreen); prints the times.
#include "platform/dialogs.h"
#include "platform/report/reportxml.h"
#include "shared/fenster/report/tfreportdesigner.h"
#include "shared/report/reportelemente.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>

#include <cstdio>

using namespace orvo;

namespace {

QByteArray Design(IUserDialogs &dialoge)
{
    TReportDesigner d(QString(), dialoge);
    for (int b = 0; b < 4; ++b)
        d.BandEinfuegen(2);
    const int arten[] = {3, 4, 5, 7, 103, 104};
    for (int i = 0; i < 50; ++i) {
        const int art = arten[i % 6];
        d.Platzieren(art, i % 4, QPointF(40 + (i * 37) % 500, 8 + (i % 3) * 12));
    }
    for (auto &band : d.Report().bands)
        band.height = 140;
    return report::ReportToXml(d.Report());
}

double Ms(QElapsedTimer &t) { return static_cast<double>(t.nsecsElapsed()) / 1e6; }

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    RegisterReportElements();
    TStderrDialogs dialoge;
    QTemporaryDir dir;
    const QByteArray bytes = Design(dialoge);
    int elemente = 0;
    const auto geladen = report::ReportFromXml(bytes);
    for (const auto &b : geladen->bands)
        elemente += static_cast<int>(b.elements.size());
    std::printf("Design: %lld Bytes, %d Elemente auf 4 Bändern\n", static_cast<long long>(bytes.size()), elemente);
    for (int lauf = 1; lauf <= 3; ++lauf) {
        QElapsedTimer t;
        t.start();
        TReportDesignerFormAl form(dir.filePath(QStringLiteral("QRDESIGN.INI")), {}, dialoge);
        TDesignFeld feld;
        feld.laden = [&bytes] { return bytes; };
        feld.speichern = [](const QByteArray &, QString *) { return true; };
        form.Designer().FeldBinden(std::move(feld));
        form.Aktualisieren();
        QImage bild(form.Flaeche->size(), QImage::Format_RGB32);
        form.Flaeche->render(&bild);
        const double oeffnen = Ms(t);

        t.restart();
        form.AllesMarkieren->trigger();
        const bool bewegt = form.Designer().Verschieben(4, 4, true);
        form.Aktualisieren();
        form.Flaeche->render(&bild);
        const double bewegen = Ms(t);
        std::printf("Lauf %d: Öffnen bis zum ersten Bild %.1f ms; alles markieren und verschieben %.1f ms%s\n", lauf, oeffnen,
                    bewegen, bewegt ? "" : " (nichts bewegt!)");
    }
    return 0;
}
