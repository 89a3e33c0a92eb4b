#pragma once
// "Neuer Report": the report wizard. Its pages bind the choices of
// TReportExpert; arriving at the last page generates the list on the
// designer's report, "Vorschau..." shows it, "Beenden" keeps it as a changed
// design, "Abbrechen" keeps what was generated, unchanged.
//
// The designer runs it through its wizard hook:
//   designer.Designer().WizardStarten = [&](TReportDesigner &d, const TWizardKontext &k) {
//       return RunReportWizard(d, k, Veranstaltungstitel(db), vorschau, dialoge, &designer);
//   };
// A caller that wants the wizard sets WizardMode, the context Wizard and
// StartWizardOnActivate on the designer before it shows it.
#include "platform/dialogs.h"
#include "platform/report/reportmodel.h"
#include "shared/report/reportexpert.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QStackedWidget;

namespace orvo {

class TReportDesigner;

class TQRExpertBaseFormAL : public QDialog {
    Q_OBJECT
public:
    TQRExpertBaseFormAL(TReportExpert &expert, report::TReport &report, IUserDialogs &dialoge, QWidget *parent = nullptr);

    // "Vorschau...": shows the generated report; hidden without one.
    void SetVorschau(std::function<void(const report::TReport &)> vorschau);
    // Chooses a font of page "Fonts and lines" (the font dialog by default).
    std::function<bool(report::TFontSpec &)> SchriftWaehlen;

    enum { SeiteDatenfelder, SeitePapier, SeiteOptionen, SeiteSchriften, SeiteFertig, SeitenAnzahl };
    int Seite() const;
    // "Weiter >>" (+1) and "<< Zurück" (-1); page "Paper size" is passed over.
    void Blaettern(int richtung);
    // Reads the controls into the choices and generates the report.
    void Erzeugen();
    // The page after `seite` in that direction (the paper page is passed over).
    static int Folgeseite(int seite, int richtung);

    QStackedWidget *Seiten = nullptr;
    QPushButton *Zurueck = nullptr, *Weiter = nullptr, *Beenden = nullptr, *Abbrechen = nullptr, *Hilfe = nullptr;
    // "Datafields"
    QComboBox *RangFormat = nullptr, *NamensFormat = nullptr, *ErgebnisFormat = nullptr;
    QSpinBox *RangBreite = nullptr, *NamensBreite = nullptr, *ErgebnisBreite = nullptr;
    QGroupBox *ErgebnisPanel = nullptr;
    QCheckBox *Trennlinie = nullptr;
    QLabel *Muster = nullptr;
    QFrame *MusterLinie = nullptr;
    // "Paper size"
    QDoubleSpinBox *RandLinks = nullptr, *RandRechts = nullptr, *RandOben = nullptr, *RandUnten = nullptr;
    QLabel *Papier = nullptr;
    // "Special options"
    QLineEdit *Veranstaltung = nullptr, *Disziplin = nullptr;
    QCheckBox *Startnr = nullptr, *Vereinsname = nullptr, *Preisgeld = nullptr, *Deckergebnisse = nullptr;
    QSpinBox *StartnrBreite = nullptr, *VereinBreite = nullptr, *PreisBreite = nullptr, *DeckAnzahl = nullptr;
    QLabel *AusblendenLabel = nullptr, *TeilerPunkte = nullptr;
    QComboBox *Grenze = nullptr;
    // "Fonts and lines"
    QLabel *TitelSchrift = nullptr, *KopfSchrift = nullptr, *HauptSchrift = nullptr, *ZusatzSchrift = nullptr;
    // "Finish"
    QPushButton *VorschauKnopf = nullptr;

    // Opens the font choice of a sample label and shows the result on it.
    void SchriftAendern(QLabel *muster);

protected:
    bool eventFilter(QObject *objekt, QEvent *event) override;

private:
    void aufbauen();
    void inSteuerelemente();
    void ausSteuerelementen();
    void anzeigen();
    report::TFontSpec &schriftVon(QLabel *muster);

    TReportExpert &m_expert;
    report::TReport &m_report;
    IUserDialogs &m_dialoge;
    std::function<void(const report::TReport &)> m_vorschau;
    bool m_binden = false;
};

// Runs the wizard on the designer's report: clears its title and script,
// takes the page from it, shows the wizard modally. True on "Beenden" (the
// report is then marked changed); on "Abbrechen" the report generated so far
// stays, marked unchanged. A generated script replaces the designer's.
bool RunReportWizard(TReportDesigner &designer, const TWizardKontext &kontext, const QString &veranstaltungstitel,
                     std::function<void(const report::TReport &)> vorschau, IUserDialogs &dialoge,
                     QWidget *parent = nullptr);

} // namespace orvo
