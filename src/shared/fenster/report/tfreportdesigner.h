#pragma once
// "Report": the report designer window. It binds the menus, the element
// palette, the band display and the property dialogs to TReportDesigner;
// one instance is owned by a program and used by every caller, each binding
// it to its own field (TReportDesigner::FeldBinden) before it shows it.
#include "shared/report/reportdesigner.h"

#include "platform/report/reportdocument.h"
#include "platform/report/reportengine.h"

#include <QDialog>

#include <functional>
#include <memory>

class QAction;
class QActionGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QScrollArea;
class QStatusBar;
class QTimer;
class QToolBar;

namespace orvo {

class IUserDialogs;
class TDesignerFlaeche;

// What the program hands to its designer.
struct TDesignerUmgebung {
    // Prepares an engine for "Vorschau" and "Drucken": the database, the
    // program's datasets, parameters.
    std::function<void(report::TReportEngine &)> vorbereiten;
    // The preview handler (the program's preview window); without one the
    // designer's "Vorschau" is hidden.
    std::function<void(std::shared_ptr<const report::TRenderedDocument>, const report::TPrintOptions &)> vorschau;
    // The names of the program's datasets a design may use, with their
    // columns (offered in "Datenbanken..." and the field lists).
    std::function<std::vector<std::pair<QString, QStringList>>()> datenmengen;
    // The connection the design's queries run on (their field lists).
    std::function<QSqlDatabase()> datenbank;
};

class TReportDesignerFormAl : public QDialog {
    Q_OBJECT
public:
    TReportDesignerFormAl(const QString &iniDatei, TDesignerUmgebung umgebung, IUserDialogs &dialoge, QWidget *parent = nullptr);
    ~TReportDesignerFormAl() override;

    TReportDesigner &Designer() { return m_logik; }

    // Menus and actions, named as the user sees them.
    QMenu *MenuDatei, *MenuBearbeiten, *MenuAnsicht, *MenuReport, *MenuHilfe, *MenuNeuElement, *MenuAusrichten;
    QAction *DateiNeu, *DateiLaden, *DateiLadenQR2, *DateiSpeichern, *DateiSpeichernUnter, *DateiVorschau, *DateiDrucken,
        *DateiDruckereinrichtung, *DateiEnde;
    QAction *Rueckgaengig, *Ausschneiden, *Kopieren, *Einfuegen, *Loeschen, *AllesMarkieren, *ReportKopieren,
        *ReportEinfuegen, *NachVorne, *NachHinten, *Eigenschaften;
    QAction *AnsichtWerkzeuge, *AnsichtStatus, *AnsichtFeldliste, *Normalgroesse, *Vergroessern, *Verkleinern,
        *AnsichtRahmen, *AnsichtBandnamen;
    QAction *Reportoptionen, *Datenbanken, *Script;
    QAction *Hilfe, *HilfeDetail, *Information;
    QToolBar *Palette;
    QLineEdit *Elementtext;
    QComboBox *Elementliste;
    QLabel *StatusPosition;
    TDesignerFlaeche *Flaeche;

    // The palette button of an element or band kind (2 .. 16, 103, 104).
    QAction *PaletteKnopf(int kind) const;
    // The kind the next click places (0: none) and whether it stays.
    int Einfuegeart() const { return m_einfuegeart; }
    void SetEinfuegeart(int kind, bool bleibt);
    // Places the chosen kind at a position of the band display (design
    // pixels of the report); true when something was placed.
    bool KlickZumPlatzieren(QPointF reportPos);

    // Opens the property dialog of the selected element (the add-on's own
    // dialog for barcode and target picture); true when something changed.
    bool EigenschaftenBearbeiten();
    bool BandBearbeiten(int bandIndex);

    // Fills menus, palette, element list and status after a change.
    void Aktualisieren();
    // "Vorschau" of the report as it stands (also the wizard's "Vorschau...").
    void VorschauZeigen();
    // Datasets a caller offers while one of its designs is edited (a
    // discipline's print definition and rankings): offered to "Vorschau" and
    // "Drucken" and listed with their columns. An empty list clears them.
    void SetDatenmengen(std::vector<std::shared_ptr<report::TReportDataset>> datenmengen);

    // Frames around the elements (grey, dotted) and band names.
    bool ElementRahmen() const { return m_rahmen; }
    bool Bandnamen() const { return m_bandnamen; }

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void reject() override;

private:
    void MenuesAnlegen();
    void PaletteAnlegen();
    void HistorieMenue();
    void Geaendert();
    void Drucken(bool vorschau);
    void ElementtextGeaendert(const QString &text);
    void ReportoptionenBearbeiten();
    void DatenbankenBearbeiten();
    void ScriptBearbeiten();
    QStringList Datensaetze() const;
    QStringList Felder(const QString &datensatz) const;

    TReportDesigner m_logik;
    TDesignerUmgebung m_umgebung;
    std::vector<std::shared_ptr<report::TReportDataset>> m_datenmengen;
    IUserDialogs &m_dialoge;
    QScrollArea *m_scroll;
    QStatusBar *m_status;
    QList<QAction *> m_historie;
    QAction *m_historieTrenner = nullptr;
    QActionGroup *m_paletteGruppe = nullptr;
    QTimer *m_listenKlick = nullptr;   // a click on the element list opens it once it is no double click
    int m_einfuegeart = 0;
    bool m_einfuegenBleibt = false;
    bool m_rahmen = false;
    bool m_bandnamen = true;
    bool m_fuellen = false;
    QString m_drucker;
};

// The band display: the report's bands stacked, with their elements drawn
// as the design shows them, at the designer's zoom.
class TDesignerFlaeche : public QWidget {
    Q_OBJECT
public:
    TDesignerFlaeche(TReportDesignerFormAl &form, TReportDesigner &logik, QWidget *parent = nullptr);
    void Anpassen();
    QSize sizeHint() const override;
    // Widget position <-> design pixels of the band display.
    QPointF ZuReport(QPointF widget) const;
    QPointF ZuWidget(QPointF report) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    double Faktor() const;
    TReportDesignerFormAl &m_form;
    TReportDesigner &m_logik;
    enum class TZiehen { Nichts, Verschieben, Groesse } m_ziehen = TZiehen::Nichts;
    QPointF m_start;
    QPointF m_bisher;
    bool m_vorgemerkt = false;
};

} // namespace orvo
