#pragma once
// The property dialogs of the designer: the barcode ("Code-39-Barcode"),
// the target picture ("Schussbild-Einstellungen"), the standard elements
// and the bands. Each shows the element's current values; OK writes them
// back, "Abbrechen" changes nothing.
#include "platform/report/reportmodel.h"
#include "shared/report/barcode.h"
#include "shared/report/schussbild.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace orvo {

// The datasets a design offers and their fields.
struct TFeldQuelle {
    QStringList datensaetze;
    std::function<QStringList(const QString &)> felder;
};

// The data-set and field lists shared by the element dialogs: with fewer
// than two datasets the data-set list is hidden and the only one is taken.
class TDatenfeldWahl {
public:
    TDatenfeldWahl(QWidget *parent, const TFeldQuelle &quelle, const QString &datensatz, const QString &feld);
    QComboBox *Datensatz, *Feld;
    QString GewaehlterDatensatz() const;
    QString GewaehltesFeld() const;
    void Sperren(bool gesperrt);

private:
    void FelderFuellen(const QString &feld);
    TFeldQuelle m_quelle;
};

class TMyBarEditForm : public QDialog {
    Q_OBJECT
public:
    TMyBarEditForm(const report::TReportElement &element, const TFeldQuelle &quelle, QWidget *parent = nullptr);
    ~TMyBarEditForm() override;
    // Writes the dialog's values into the element (after OK).
    void Uebernehmen(report::TReportElement &element) const;

    QLineEdit *Vortext, *BarLabel, *Nachtext;
    QCheckBox *ShowText, *ShowLabel;
    QComboBox *Modul, *Barcodetyp, *BarlabelZeigt;
    QPushButton *Schriftart, *OK, *Abbrechen, *HilfeKnopf;
    TDatenfeldWahl *Daten;

private:
    TBarcodeEigenschaften m_e;
    QString m_schrift;
    double m_groesse;
    bool m_fett, m_kursiv;
};

class TSchussbildEditForm : public QDialog {
    Q_OBJECT
public:
    TSchussbildEditForm(const report::TReportElement &element, const TFeldQuelle &quelle, QWidget *parent = nullptr);
    ~TSchussbildEditForm() override;
    void Uebernehmen(report::TReportElement &element) const;

    QPushButton *Spiegel, *Schussloch, *OK, *Abbrechen, *HilfeKnopf;
    QSpinBox *Strichbreite, *ZoomBisZuRing;
    TDatenfeldWahl *Daten;

private:
    void FarbeZeigen(QPushButton *knopf, const QColor &farbe);
    TSchussbildEigenschaften m_e;
};

// The standard elements: position and size, text, data field, expression,
// mask, font, alignment, frame, name, locks; for a chart its dataset and
// numeric field, bars or line, title, axis captions and colour.
class TElementEditForm : public QDialog {
    Q_OBJECT
public:
    TElementEditForm(const report::TReportElement &element, const TFeldQuelle &quelle, QWidget *parent = nullptr);
    ~TElementEditForm() override;
    // False with the reason when a value cannot be taken.
    bool Uebernehmen(report::TReportElement &element, QString *fehler) const;

    QLineEdit *Name, *Text, *Ausdruck, *Maske, *Schrift;
    QPlainTextEdit *Memo;
    QDoubleSpinBox *Links, *Oben, *Breite, *Hoehe, *Schriftgroesse;
    QComboBox *Ausrichtung, *Systemdaten, *Form;
    QCheckBox *Fett, *Kursiv, *AutoSize, *Umbruch, *RahmenOben, *RahmenUnten, *RahmenLinks, *RahmenRechts, *Sichtbar;
    QPushButton *OK, *Abbrechen;
    TDatenfeldWahl *Daten;
    // Charts
    QComboBox *Darstellung;                  // "Balken", "Linie"
    QLineEdit *ChartTitel, *AchseX, *AchseY;
    QPushButton *ChartFarbe;

private:
    void ChartFarbeZeigen();
    report::TElementKind m_kind;
    QColor m_chartFarbe;
};

class TBandEditForm : public QDialog {
    Q_OBJECT
public:
    TBandEditForm(const report::TReportBand &band, const QStringList &datensaetze, QWidget *parent = nullptr);
    ~TBandEditForm() override;
    void Uebernehmen(report::TReportBand &band) const;

    QLineEdit *Name, *Bedingung, *Gruppe;
    QComboBox *Art, *Datensatz;
    QDoubleSpinBox *Hoehe;
    QCheckBox *NeueSeite, *Zusammenhalten, *LeerDrucken;
    QPushButton *OK, *Abbrechen;
};

// Names of the band types as the dialogs show them.
QString BandArtText(report::TBandType typ);

} // namespace orvo
