#pragma once
// "Report Preview": one window per preview of a rendered report. The user
// pages, zooms, prints all or the page shown, picks the printer, and
// exports the report as PDF, RTF or text. The window frees itself when it
// is closed.
#include "shared/preview/previewmodel.h"

#include <QMainWindow>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QCheckBox;
class QLabel;
class QProgressBar;
class QScrollArea;

namespace orvo {

class IUserDialogs;
class TDruckerwahl;

// What the program hands to every preview.
struct TVorschauUmgebung {
    TDruckerwahl *drucker = nullptr;            // printing and the program's current printer
    IUserDialogs *dialoge = nullptr;            // messages, the save dialog, the help
    QString *exportOeffnen = nullptr;           // "1": open exported files (changed in memory)
    QString *exportVorgabe = nullptr;           // proposal of the next export
    std::function<QString()> letzterExport;     // the last export's file name
    std::function<void(const QString &)> letzterExportSetzen;
    std::function<void(const QString &)> oeffnen;   // opens an exported file (the desktop's opener)
    // The printer dialog (the desktop's when empty): the printer chosen.
    std::function<std::optional<QString>(QWidget *, const QString &drucker)> druckerWaehlen;
};

class TSeitenAnsicht;

class TPreviewForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TPreviewForm(TVorschauUmgebung &umgebung, QWidget *parent = nullptr);
    ~TPreviewForm() override;

    // While the pages are laid out.
    void SetProgress(int pages, int percent);
    // The finished document and where "Drucken" prints it.
    void SetDocument(std::shared_ptr<const report::TRenderedDocument> document, const report::TPrintOptions &druck);

    const TPreviewModel &Model() const { return m_model; }

    QAction *PrevClose, *Zoomin, *Zoomout, *Printsetup, *Drucken, *ExportrepPDF, *ExportrepRTF, *ExportrepTXT;
    QAction *FirstPage, *Lastpage, *Prevpage, *NextPage;
    QAction *MenuSchliessen, *AktuelleSeiteDrucken, *Hilfe;
    QCheckBox *ExportOeffnen;
    QLabel *StatusSeite, *StatusSeiten;
    QProgressBar *Fortschritt;
    TSeitenAnsicht *Ansicht;

private:
    void Aktualisieren();
    void DruckenMit(const report::TPrintOptions &optionen);
    void Druckereinrichtung();
    void Exportieren(int kind);

    TVorschauUmgebung &m_umgebung;
    TPreviewModel m_model;
    QScrollArea *m_scroll;
};

// The page shown, painted at the zoom of the preview.
class TSeitenAnsicht : public QWidget {
    Q_OBJECT
public:
    explicit TSeitenAnsicht(const TPreviewModel &model, QWidget *parent = nullptr);
    // Sets the size for the page and zoom and repaints.
    void Anpassen();
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double Massstab() const;
    const TPreviewModel &m_model;
};

} // namespace orvo
