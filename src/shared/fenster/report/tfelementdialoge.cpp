/*
 * Dialogs of the report designer that edit one element or one band. Each constructor copies the
 * current values into widgets, and Uebernehmen writes the widgets back into the element or band
 * passed to it. TDatenfeldWahl pairs a dataset combo with a field combo and refills the fields
 * from the TFeldQuelle whenever the dataset changes; the element dialogs place its two combos in
 * their own layouts. The barcode and target-picture dialogs hold a property object built with Aus,
 * change that copy and write it back with In. The standard element dialog shows only the rows that
 * suit the element's kind, and its Uebernehmen copies only widgets not hidden, so values of other
 * kinds stay untouched.
 */
#include "shared/fenster/report/tfelementdialoge.h"

#include "shared/report/reportdesigner.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFontDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QVBoxLayout>

namespace orvo {

using report::TElementKind;
using report::TReportElement;

namespace {

// OK, Abbrechen (and Hilfe) at the bottom of a dialog.
QDialogButtonBox *Knoepfe(QDialog *d, QPushButton *&ok, QPushButton *&abbrechen, QPushButton **hilfe = nullptr)
{
    // The box is a child of d, so the dialog owns and deletes it; the caller only places it in a
    // layout.
    auto *box = new QDialogButtonBox(d);
    ok = box->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("OK"));
    abbrechen = box->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
    abbrechen->setObjectName(QStringLiteral("Abbrechen"));
    // A Hilfe button is added only when the caller passes a pointer for it; otherwise *hilfe is
    // not written.
    if (hilfe) {
        *hilfe = box->addButton(QStringLiteral("Hilfe"), QDialogButtonBox::HelpRole);
        (*hilfe)->setObjectName(QStringLiteral("Hilfe"));
    }
    // Only the accept and reject roles are wired here; the Hilfe button's clicks must be connected
    // by the caller.
    QObject::connect(box, &QDialogButtonBox::accepted, d, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, d, &QDialog::reject);
    return box;
}

// With zero decimals, setValue rounds the value, and the range clamps it: 12.6 shows as 13, -4 as
// 0 and 6200 as 5000 with the default max.
QDoubleSpinBox *Zahl(QWidget *parent, double wert, double max = 5000)
{
    auto *s = new QDoubleSpinBox(parent);
    s->setRange(0, max);
    s->setDecimals(0);
    s->setValue(wert);
    return s;
}

QString Fenstertitel(const QString &titel, const QString &datensatz)
{
    // With datensatz "Kunden" the title becomes titel, " - ", kMeldungDatenfeld, a space and
    // "Kunden"; an empty dataset leaves the plain title.
    return datensatz.isEmpty() ? titel : titel + QStringLiteral(" - ") + kMeldungDatenfeld + QLatin1Char(' ') + datensatz;
}

} // namespace

// ---------------------------------------------------------------- data-set and field lists

TDatenfeldWahl::TDatenfeldWahl(QWidget *parent, const TFeldQuelle &quelle, const QString &datensatz, const QString &feld)
    : m_quelle(quelle)
{
    Datensatz = new QComboBox(parent);
    Datensatz->setObjectName(QStringLiteral("Datensatz"));
    Feld = new QComboBox(parent);
    Feld->setObjectName(QStringLiteral("Feld"));
    Feld->setEditable(true);
    Datensatz->addItems(m_quelle.datensaetze);
    // When no dataset is given and the source has exactly one, that one is preselected.
    QString gewaehlt = datensatz;
    if (gewaehlt.isEmpty() && m_quelle.datensaetze.size() == 1)
        gewaehlt = m_quelle.datensaetze.first();
    // A dataset missing from the list (compared without regard to case) is appended, so the
    // element's value can still be shown and kept.
    if (!gewaehlt.isEmpty() && Datensatz->findText(gewaehlt, Qt::MatchFixedString) < 0)
        Datensatz->addItem(gewaehlt);
    // An empty choice gives index -1: nothing is selected and GewaehlterDatensatz returns an empty
    // string.
    Datensatz->setCurrentIndex(gewaehlt.isEmpty() ? -1 : Datensatz->findText(gewaehlt, Qt::MatchFixedString));
    // With fewer than two datasets there is nothing to choose, so the combo is hidden.
    Datensatz->setVisible(Datensatz->count() >= 2);
    // The fields are filled before the signal is connected, so the preselection above does not
    // clear the field passed in.
    FelderFuellen(feld);
    // Picking another dataset reloads its fields and empties the field text; Feld is the
    // connection's context, so the lambda stops firing once Feld is destroyed.
    QObject::connect(Datensatz, &QComboBox::currentTextChanged, Feld, [this] { FelderFuellen(QString()); });
}

void TDatenfeldWahl::FelderFuellen(const QString &feld)
{
    // The field list stays empty when the source has no felder function; since Feld is editable,
    // setCurrentText still shows a name that is not in the list.
    Feld->clear();
    if (m_quelle.felder)
        Feld->addItems(m_quelle.felder(Datensatz->currentText()));
    Feld->setCurrentText(feld);
}

QString TDatenfeldWahl::GewaehlterDatensatz() const { return Datensatz->currentText(); }
// Only the field name is trimmed; the dataset is returned as it stands in the combo.
QString TDatenfeldWahl::GewaehltesFeld() const { return Feld->currentText().trimmed(); }

void TDatenfeldWahl::Sperren(bool gesperrt)
{
    // The barcode dialog's Uebernehmen reads the enabled state back to decide whether dataset and
    // field are written.
    Datensatz->setEnabled(!gesperrt);
    Feld->setEnabled(!gesperrt);
}

// ---------------------------------------------------------------- barcode

TMyBarEditForm::TMyBarEditForm(const TReportElement &element, const TFeldQuelle &quelle, QWidget *parent)
    : QDialog(parent), m_e(TBarcodeEigenschaften::Aus(element))
{
    setObjectName(QStringLiteral("MyBarEditForm"));
    // Font values live in members, not widgets, because only the font dialog below changes them.
    m_schrift = m_e.FontName;
    m_groesse = m_e.FontSize;
    // Bold and italic are taken from the element only when its font is set; otherwise they start
    // as false.
    m_fett = element.fontSet && element.font.bold;
    m_kursiv = element.fontSet && element.font.italic;

    Daten = new TDatenfeldWahl(this, quelle, element.dataset, element.field);
    // Dataset and field are locked when Gesperrt reports TSperre::BlockChange for the element.
    Daten->Sperren(Gesperrt(element, TSperre::BlockChange));
    // The title uses the dataset Daten ended up with, which may be the sole dataset preselected
    // there.
    setWindowTitle(Fenstertitel(QStringLiteral("Code-39-Barcode"), Daten->GewaehlterDatensatz()));

    Vortext = new QLineEdit(m_e.Text, this);
    Vortext->setObjectName(QStringLiteral("Vortext"));
    BarLabel = new QLineEdit(m_e.BarLabel, this);
    BarLabel->setObjectName(QStringLiteral("BarLabel"));
    Nachtext = new QLineEdit(m_e.NachText, this);
    Nachtext->setObjectName(QStringLiteral("Nachtext"));
    ShowText = new QCheckBox(QStringLiteral("ShowText"), this);
    ShowText->setChecked(m_e.ShowText);
    ShowLabel = new QCheckBox(QStringLiteral("ShowLabel"), this);
    ShowLabel->setChecked(m_e.ShowLabel);
    Modul = new QComboBox(this);
    Modul->setObjectName(QStringLiteral("Modul"));
    for (int i = 1; i <= 6; ++i)
        Modul->addItem(QString::number(i));
    // Modul values above 6 show as the last entry: Modul 9 gives min(9, 6) - 1 = 5, the entry "6".
    Modul->setCurrentIndex(std::min(m_e.Modul, 6) - 1);
    Barcodetyp = new QComboBox(this);
    Barcodetyp->setObjectName(QStringLiteral("Barcodetyp"));
    // The entries follow the enum order, so a combo index equals the TBarcodeType value;
    // Uebernehmen casts the index back.
    for (int i = 0; i < kBarcodeTypen; ++i)
        Barcodetyp->addItem(BarcodeTypName(static_cast<TBarcodeType>(i)));
    Barcodetyp->setCurrentIndex(static_cast<int>(m_e.Typ));
    BarlabelZeigt = new QComboBox(this);
    BarlabelZeigt->setObjectName(QStringLiteral("BarlabelZeigt"));
    BarlabelZeigt->addItems({QStringLiteral("0  = Userfef. Label"), QStringLiteral("1 = Datenfeld als Label"),
                             QStringLiteral("2 = Text als Label"), QStringLiteral("3 = Nachtext als Label"),
                             QStringLiteral("4 = Text + Datenfeld + Nachtext als Label")});
    // A UseBarlabel outside 0 to 4 is shown as mode 0.
    BarlabelZeigt->setCurrentIndex(m_e.UseBarlabel >= 0 && m_e.UseBarlabel <= 4 ? m_e.UseBarlabel : 0);
    // Only mode 0 takes a label typed by the user; any other mode empties BarLabel and locks it,
    // so Uebernehmen then stores an empty label.
    auto labelSperren = [this] {
        const bool frei = BarlabelZeigt->currentIndex() == 0;
        if (!frei)
            BarLabel->clear();
        BarLabel->setEnabled(frei);
    };
    // Run once for the loaded mode; with a mode other than 0 this clears the label read from the
    // element.
    labelSperren();
    connect(BarlabelZeigt, &QComboBox::currentIndexChanged, this, labelSperren);
    Schriftart = new QPushButton(QStringLiteral("Schriftart..."), this);
    // The font dialog starts from the stored values; on cancel ok stays false and nothing changes.
    connect(Schriftart, &QPushButton::clicked, this, [this] {
        QFont f(m_schrift);
        f.setPointSizeF(m_groesse);
        f.setBold(m_fett);
        f.setItalic(m_kursiv);
        bool ok = false;
        const QFont neu = QFontDialog::getFont(&ok, f, this, QStringLiteral("Schriftart"));
        if (ok) {
            m_schrift = neu.family();
            m_groesse = neu.pointSizeF();
            m_fett = neu.bold();
            m_kursiv = neu.italic();
        }
    });

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Datenmenge:"), Daten->Datensatz);
    form->addRow(QStringLiteral("Datenfeld:"), Daten->Feld);
    // Before the dialog is shown isVisible is false for every child, so in effect the row is
    // hidden whenever there are fewer than two datasets.
    if (!Daten->Datensatz->isVisible() && Daten->Datensatz->count() < 2)
        form->setRowVisible(Daten->Datensatz, false);
    form->addRow(QStringLiteral("Vortext"), Vortext);
    form->addRow(QStringLiteral("Nachtext"), Nachtext);
    form->addRow(QStringLiteral("BarLabel"), BarLabel);
    form->addRow(QStringLiteral("Barcodetyp:"), Barcodetyp);
    form->addRow(QStringLiteral("Modul"), Modul);
    form->addRow(QStringLiteral("Barlabel zeigt:"), BarlabelZeigt);
    auto *zeile = new QHBoxLayout;
    zeile->addWidget(ShowText);
    zeile->addWidget(ShowLabel);
    zeile->addStretch();
    zeile->addWidget(Schriftart);
    form->addRow(zeile);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    // The Hilfe button is stored in HilfeKnopf but gets no connection here.
    layout->addWidget(Knoepfe(this, OK, Abbrechen, &HilfeKnopf));
}

TMyBarEditForm::~TMyBarEditForm() = default;

void TMyBarEditForm::Uebernehmen(TReportElement &element) const
{
    // Working on a copy of m_e keeps every property the dialog does not show at the value Aus
    // read.
    TBarcodeEigenschaften e = m_e;
    e.Typ = static_cast<TBarcodeType>(Barcodetyp->currentIndex());
    e.Text = Vortext->text();
    e.BarLabel = BarLabel->text();
    e.NachText = Nachtext->text();
    e.ShowText = ShowText->isChecked();
    e.ShowLabel = ShowLabel->isChecked();
    e.FontName = m_schrift;
    e.FontSize = m_groesse;
    // The combo's index 0 stands for Modul 1, hence the + 1.
    e.SetModul(Modul->currentIndex() + 1);
    e.UseBarlabel = BarlabelZeigt->currentIndex();
    // Bold and italic are set on the element after In, so they take precedence over whatever In
    // writes to the font.
    e.In(element);
    element.font.bold = m_fett;
    element.font.italic = m_kursiv;
    // A locked selection leaves the element's dataset and field unchanged.
    if (Daten->Datensatz->isEnabled()) {
        element.dataset = Daten->GewaehlterDatensatz();
        element.field = Daten->GewaehltesFeld();
    }
}

// ---------------------------------------------------------------- target picture

TSchussbildEditForm::TSchussbildEditForm(const TReportElement &element, const TFeldQuelle &quelle, QWidget *parent)
    : QDialog(parent), m_e(TSchussbildEigenschaften::Aus(element))
{
    setObjectName(QStringLiteral("SchussbildEditForm"));
    // No field is passed: this dialog uses only the dataset, and the field combo is hidden below.
    Daten = new TDatenfeldWahl(this, quelle, element.dataset, QString());
    setWindowTitle(Fenstertitel(QStringLiteral("Schussbild-Einstellungen"), Daten->GewaehlterDatensatz()));
    Spiegel = new QPushButton(this);
    Spiegel->setObjectName(QStringLiteral("Spiegel"));
    Schussloch = new QPushButton(this);
    Schussloch->setObjectName(QStringLiteral("Schussloch"));
    FarbeZeigen(Spiegel, m_e.Colorspiegel);
    FarbeZeigen(Schussloch, m_e.Colorschuss);
    // The chosen color goes into the dialog's own m_e, which Uebernehmen copies; an invalid color
    // means the color dialog was cancelled.
    auto farbeWaehlen = [this](QPushButton *knopf, bool spiegel) {
        const QColor neu = QColorDialog::getColor(spiegel ? m_e.Colorspiegel : m_e.Colorschuss, this);
        if (!neu.isValid())
            return;
        (spiegel ? m_e.Colorspiegel : m_e.Colorschuss) = neu;
        FarbeZeigen(knopf, neu);
    };
    connect(Spiegel, &QPushButton::clicked, this, [this, farbeWaehlen] { farbeWaehlen(Spiegel, true); });
    connect(Schussloch, &QPushButton::clicked, this, [this, farbeWaehlen] { farbeWaehlen(Schussloch, false); });
    Strichbreite = new QSpinBox(this);
    Strichbreite->setObjectName(QStringLiteral("Strichbreite"));
    Strichbreite->setRange(0, 100);
    Strichbreite->setValue(m_e.strichbreite);
    ZoomBisZuRing = new QSpinBox(this);
    ZoomBisZuRing->setObjectName(QStringLiteral("ZoomBisZuRing"));
    ZoomBisZuRing->setRange(1, 10);
    // The spin box shows 11 - Zoom: Zoom 3 is shown as ring 8 and written back as 11 - 8 = 3; a
    // Zoom outside 1 to 10 is clamped by the range and so changes on saving.
    ZoomBisZuRing->setValue(11 - m_e.Zoom);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Datenmenge:"), Daten->Datensatz);
    // The dataset row appears only when there are at least two datasets to choose from.
    form->setRowVisible(Daten->Datensatz, Daten->Datensatz->count() >= 2);
    Daten->Feld->hide();
    form->addRow(QStringLiteral("Spiegel"), Spiegel);
    form->addRow(QStringLiteral("Schussloch"), Schussloch);
    form->addRow(QStringLiteral("Strichbreite"), Strichbreite);
    form->addRow(QStringLiteral("Zoom bis zu Ring"), ZoomBisZuRing);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(Knoepfe(this, OK, Abbrechen, &HilfeKnopf));
}

TSchussbildEditForm::~TSchussbildEditForm() = default;

void TSchussbildEditForm::FarbeZeigen(QPushButton *knopf, const QColor &farbe)
{
    // The button shows the color as its #rrggbb name, on the color itself.
    knopf->setText(farbe.name());
    // Dark colors (lightness below 128) get white text and the others black, so the name stays
    // legible.
    knopf->setStyleSheet(QStringLiteral("background-color: %1; color: %2").arg(farbe.name(), farbe.lightness() < 128 ? "white" : "black"));
}

void TSchussbildEditForm::Uebernehmen(TReportElement &element) const
{
    TSchussbildEigenschaften e = m_e;
    e.strichbreite = Strichbreite->value();
    e.Zoom = 11 - ZoomBisZuRing->value();
    e.In(element);
    // An empty choice keeps the element's dataset instead of erasing it.
    if (!Daten->GewaehlterDatensatz().isEmpty())
        element.dataset = Daten->GewaehlterDatensatz();
}

// ---------------------------------------------------------------- standard elements

TElementEditForm::TElementEditForm(const TReportElement &e, const TFeldQuelle &quelle, QWidget *parent)
    : QDialog(parent), m_kind(e.kind), m_chartFarbe(e.chartColor)
{
    setObjectName(QStringLiteral("ElementEditForm"));
    setWindowTitle(QStringLiteral("Eigenschaften von %1").arg(e.name));
    Name = new QLineEdit(e.name, this);
    Name->setObjectName(QStringLiteral("Name"));
    // Position and size pass through Zahl, so they are rounded to whole pixels and clamped to 0 to
    // 5000.
    Links = Zahl(this, e.left);
    Oben = Zahl(this, e.top);
    Breite = Zahl(this, e.width);
    Hoehe = Zahl(this, e.height);
    Text = new QLineEdit(e.text, this);
    Text->setObjectName(QStringLiteral("Text"));
    // Text and Memo both start with e.text; at most one of them is shown, and only that one is
    // written back.
    Memo = new QPlainTextEdit(e.text, this);
    Ausdruck = new QLineEdit(e.expression, this);
    Ausdruck->setObjectName(QStringLiteral("Ausdruck"));
    Maske = new QLineEdit(e.mask, this);
    Daten = new TDatenfeldWahl(this, quelle, e.dataset, e.field);
    const report::TFontSpec f = e.font;
    Schrift = new QLineEdit(f.family, this);
    Schriftgroesse = new QDoubleSpinBox(this);
    Schriftgroesse->setRange(1, 200);
    Schriftgroesse->setValue(f.size);
    Fett = new QCheckBox(QStringLiteral("Fett"), this);
    Fett->setChecked(f.bold);
    Kursiv = new QCheckBox(QStringLiteral("Kursiv"), this);
    Kursiv->setChecked(f.italic);
    Ausrichtung = new QComboBox(this);
    Ausrichtung->addItems({QStringLiteral("Links"), QStringLiteral("Zentriert"), QStringLiteral("Rechts")});
    // Ausrichtung, Systemdaten and Form list their entries in enum order, so Uebernehmen can cast
    // the index straight back.
    Ausrichtung->setCurrentIndex(static_cast<int>(e.alignment));
    Systemdaten = new QComboBox(this);
    Systemdaten->addItems({QStringLiteral("Datum"), QStringLiteral("Uhrzeit"), QStringLiteral("Datum und Uhrzeit"),
                           QStringLiteral("Seitennummer"), QStringLiteral("Seitenanzahl"), QStringLiteral("Reporttitel"),
                           QStringLiteral("Anzahl Datensätze"), QStringLiteral("Datensatznummer")});
    Systemdaten->setCurrentIndex(static_cast<int>(e.systemData));
    Form = new QComboBox(this);
    Form->addItems({QStringLiteral("Rechteck"), QStringLiteral("Abgerundetes Rechteck"), QStringLiteral("Kreis"),
                    QStringLiteral("Waagrechte Linie"), QStringLiteral("Senkrechte Linie"), QStringLiteral("Oben und unten"),
                    QStringLiteral("Links und rechts")});
    Form->setCurrentIndex(static_cast<int>(e.shape));
    AutoSize = new QCheckBox(QStringLiteral("Größe automatisch"), this);
    AutoSize->setChecked(e.autoSize);
    Umbruch = new QCheckBox(QStringLiteral("Zeilenumbruch"), this);
    Umbruch->setChecked(e.wordWrap);
    Sichtbar = new QCheckBox(QStringLiteral("Sichtbar"), this);
    Sichtbar->setChecked(e.visible);
    RahmenOben = new QCheckBox(QStringLiteral("oben"), this);
    RahmenOben->setChecked(e.frame.top);
    RahmenUnten = new QCheckBox(QStringLiteral("unten"), this);
    RahmenUnten->setChecked(e.frame.bottom);
    RahmenLinks = new QCheckBox(QStringLiteral("links"), this);
    RahmenLinks->setChecked(e.frame.left);
    RahmenRechts = new QCheckBox(QStringLiteral("rechts"), this);
    RahmenRechts->setChecked(e.frame.right);
    Darstellung = new QComboBox(this);
    Darstellung->setObjectName(QStringLiteral("Darstellung"));
    Darstellung->addItems({QStringLiteral("Balken"), QStringLiteral("Linie")});
    Darstellung->setCurrentIndex(e.chartKind == report::TChartKind::Line ? 1 : 0);
    ChartTitel = new QLineEdit(e.chartTitle, this);
    ChartTitel->setObjectName(QStringLiteral("ChartTitel"));
    AchseX = new QLineEdit(e.chartXCaption, this);
    AchseX->setObjectName(QStringLiteral("AchseX"));
    AchseY = new QLineEdit(e.chartYCaption, this);
    AchseY->setObjectName(QStringLiteral("AchseY"));
    ChartFarbe = new QPushButton(this);
    ChartFarbe->setObjectName(QStringLiteral("ChartFarbe"));
    ChartFarbeZeigen();
    connect(ChartFarbe, &QPushButton::clicked, this, [this] {
        const QColor neu = QColorDialog::getColor(m_chartFarbe, this, QStringLiteral("Farbe der Werte"));
        if (!neu.isValid())
            return;
        m_chartFarbe = neu;
        ChartFarbeZeigen();
    });

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Name:"), Name);
    auto *lage = new QHBoxLayout;
    for (QWidget *w : {static_cast<QWidget *>(Links), static_cast<QWidget *>(Oben), static_cast<QWidget *>(Breite),
                       static_cast<QWidget *>(Hoehe)})
        lage->addWidget(w);
    form->addRow(QStringLiteral("Links, oben, Breite, Höhe (Pixel):"), lage);
    // The flags choose the rows: a DataField gets dataset, field, mask and font rows; a Shape gets
    // the Form row and no font.
    const bool mitText = m_kind == TElementKind::Label || m_kind == TElementKind::SystemField;
    const bool mitMemo = m_kind == TElementKind::Memo || m_kind == TElementKind::RichText;
    const bool chart = m_kind == TElementKind::Chart;
    const bool mitFeld = m_kind == TElementKind::DataField || m_kind == TElementKind::DbImage || m_kind == TElementKind::DbRichText
                         || chart;
    // Shapes and both image kinds draw no text, so they get no font row.
    const bool mitSchrift = m_kind != TElementKind::Shape && m_kind != TElementKind::Image && m_kind != TElementKind::DbImage;
    if (mitText)
        form->addRow(m_kind == TElementKind::Label ? QStringLiteral("Text:") : QStringLiteral("Vortext:"), Text);
    else
        Text->hide();
    if (mitMemo)
        form->addRow(QStringLiteral("Text:"), Memo);
    else
        Memo->hide();
    if (mitFeld) {
        form->addRow(QStringLiteral("Datenmenge:"), Daten->Datensatz);
        // With a single dataset there is nothing to choose: the row goes.
        form->setRowVisible(Daten->Datensatz, Daten->Datensatz->count() >= 2);
        form->addRow(chart ? QStringLiteral("Datenfeld (Zahlen):") : QStringLiteral("Datenfeld:"), Daten->Feld);
    } else {
        Daten->Datensatz->hide();
        Daten->Feld->hide();
    }
    if (m_kind == TElementKind::Expression)
        form->addRow(QStringLiteral("Ausdruck:"), Ausdruck);
    else
        Ausdruck->hide();
    if (m_kind == TElementKind::DataField || m_kind == TElementKind::Expression || m_kind == TElementKind::SystemField)
        form->addRow(QStringLiteral("Maske:"), Maske);
    else
        Maske->hide();
    if (m_kind == TElementKind::SystemField)
        form->addRow(QStringLiteral("Systemfeld:"), Systemdaten);
    else
        Systemdaten->hide();
    if (m_kind == TElementKind::Shape)
        form->addRow(QStringLiteral("Form:"), Form);
    else
        Form->hide();
    if (chart) {
        form->addRow(QStringLiteral("Darstellung:"), Darstellung);
        form->addRow(QStringLiteral("Titel:"), ChartTitel);
        form->addRow(QStringLiteral("Beschriftung X-Achse:"), AchseX);
        form->addRow(QStringLiteral("Beschriftung Y-Achse:"), AchseY);
        form->addRow(QStringLiteral("Farbe:"), ChartFarbe);
    } else {
        // Hiding matters beyond looks: Uebernehmen checks visibility, so hidden widgets never
        // overwrite the element.
        for (QWidget *w : {static_cast<QWidget *>(Darstellung), static_cast<QWidget *>(ChartTitel), static_cast<QWidget *>(AchseX),
                           static_cast<QWidget *>(AchseY), static_cast<QWidget *>(ChartFarbe)})
            w->hide();
    }
    if (mitSchrift) {
        auto *schrift = new QHBoxLayout;
        schrift->addWidget(Schrift);
        schrift->addWidget(Schriftgroesse);
        schrift->addWidget(Fett);
        schrift->addWidget(Kursiv);
        form->addRow(QStringLiteral("Schrift:"), schrift);
        if (chart) {
            // The chart's texts take family and size; bold and italic are the title's.
            Fett->setToolTip(QStringLiteral("Titel fett"));
            Kursiv->setToolTip(QStringLiteral("Titel kursiv"));
            for (QWidget *w : {static_cast<QWidget *>(Ausrichtung), static_cast<QWidget *>(AutoSize), static_cast<QWidget *>(Umbruch)})
                w->hide();
        } else {
            form->addRow(QStringLiteral("Ausrichtung:"), Ausrichtung);
            auto *optionen = new QHBoxLayout;
            optionen->addWidget(AutoSize);
            optionen->addWidget(Umbruch);
            form->addRow(optionen);
        }
    } else {
        for (QWidget *w : {static_cast<QWidget *>(Schrift), static_cast<QWidget *>(Schriftgroesse), static_cast<QWidget *>(Fett),
                           static_cast<QWidget *>(Kursiv), static_cast<QWidget *>(Ausrichtung), static_cast<QWidget *>(AutoSize),
                           static_cast<QWidget *>(Umbruch)})
            w->hide();
    }
    // The frame and Sichtbar rows are shown for every kind and always written back.
    auto *rahmen = new QHBoxLayout;
    for (QCheckBox *c : {RahmenOben, RahmenUnten, RahmenLinks, RahmenRechts})
        rahmen->addWidget(c);
    form->addRow(QStringLiteral("Rahmen:"), rahmen);
    form->addRow(Sichtbar);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    // Unlike the barcode and target-picture dialogs, no Hilfe button is made here.
    layout->addWidget(Knoepfe(this, OK, Abbrechen));
}

TElementEditForm::~TElementEditForm() = default;

bool TElementEditForm::Uebernehmen(TReportElement &e, QString *fehler) const
{
    // The name is checked before anything is written, so a rejected name leaves the element
    // unchanged; fehler must then point to a string.
    const QString name = Name->text().trimmed();
    static const QRegularExpression bezeichner(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    // "_Preis2" passes the pattern, while "1abc" (leading digit) and "Preis netto" (space) are
    // rejected.
    if (!bezeichner.match(name).hasMatch()) {
        *fehler = QStringLiteral("\"%1\" ist kein gültiger Elementname (Buchstaben, Ziffern und _, am Anfang keine Ziffer).").arg(name);
        return false;
    }
    e.name = name;
    e.left = Links->value();
    e.top = Oben->value();
    // Zahl allows 0, but width and height are kept at least 1 pixel.
    e.width = std::max(1.0, Breite->value());
    e.height = std::max(1.0, Hoehe->value());
    // isVisibleTo(this) is false only for widgets hidden in the constructor, so this holds whether
    // or not the dialog is on screen; Text and Memo are never both shown.
    if (Text->isVisibleTo(this))
        e.text = Text->text();
    if (Memo->isVisibleTo(this))
        e.text = Memo->toPlainText();
    // The field combo's visibility is checked, since the dataset row may be hidden when there is a
    // single dataset while its combo still holds that dataset.
    if (Daten->Feld->isVisibleTo(this)) {
        e.dataset = Daten->GewaehlterDatensatz();
        e.field = Daten->GewaehltesFeld();
    }
    if (Ausdruck->isVisibleTo(this))
        e.expression = Ausdruck->text();
    if (Maske->isVisibleTo(this))
        e.mask = Maske->text();
    if (Systemdaten->isVisibleTo(this))
        e.systemData = static_cast<report::TSystemData>(Systemdaten->currentIndex());
    if (Form->isVisibleTo(this))
        e.shape = static_cast<report::TShapeKind>(Form->currentIndex());
    if (Schrift->isVisibleTo(this)) {
        report::TFontSpec f = e.font;
        // An empty family keeps the previous one.
        f.family = Schrift->text().trimmed().isEmpty() ? f.family : Schrift->text().trimmed();
        f.size = Schriftgroesse->value();
        f.bold = Fett->isChecked();
        f.italic = Kursiv->isChecked();
        // fontSet is raised only when a value really changed, such as size 10 to 12; an unchanged
        // font leaves the flag as it was, and nothing here clears it.
        if (!(f == e.font)) {
            e.font = f;
            e.fontSet = true;
        }
    }
    if (Ausrichtung->isVisibleTo(this))
        e.alignment = static_cast<report::TAlign>(Ausrichtung->currentIndex());
    if (AutoSize->isVisibleTo(this))
        e.autoSize = AutoSize->isChecked();
    if (Umbruch->isVisibleTo(this))
        e.wordWrap = Umbruch->isChecked();
    // Chart values are chosen by the element's kind rather than by visibility, since their widgets
    // are shown exactly for charts.
    if (m_kind == TElementKind::Chart) {
        e.chartKind = Darstellung->currentIndex() == 1 ? report::TChartKind::Line : report::TChartKind::Bar;
        e.chartTitle = ChartTitel->text();
        e.chartXCaption = AchseX->text();
        e.chartYCaption = AchseY->text();
        e.chartColor = m_chartFarbe;
    }
    e.frame.top = RahmenOben->isChecked();
    e.frame.bottom = RahmenUnten->isChecked();
    e.frame.left = RahmenLinks->isChecked();
    e.frame.right = RahmenRechts->isChecked();
    e.visible = Sichtbar->isChecked();
    return true;
}

void TElementEditForm::ChartFarbeZeigen()
{
    // Same display as TSchussbildEditForm::FarbeZeigen: color name as text, white on dark colors,
    // black otherwise.
    ChartFarbe->setText(m_chartFarbe.name());
    ChartFarbe->setStyleSheet(QStringLiteral("background-color: %1; color: %2")
                                  .arg(m_chartFarbe.name(), m_chartFarbe.lightness() < 128 ? "white" : "black"));
}

// ---------------------------------------------------------------- bands

QString BandArtText(report::TBandType typ)
{
    using report::TBandType;
    // Returns the German caption of a band type; a value outside the cases below falls through to
    // an empty string.
    switch (typ) {
    case TBandType::Title: return QStringLiteral("Titel");
    case TBandType::PageHeader: return QStringLiteral("Seitenkopf");
    case TBandType::ColumnHeader: return QStringLiteral("Spaltenkopf");
    case TBandType::GroupHeader: return QStringLiteral("Gruppenkopf");
    case TBandType::Detail: return QStringLiteral("Detail");
    case TBandType::SubDetail: return QStringLiteral("Subdetail");
    case TBandType::Child: return QStringLiteral("Childband");
    case TBandType::GroupFooter: return QStringLiteral("Gruppenfuß");
    case TBandType::Summary: return QStringLiteral("Zusammenfassung");
    case TBandType::PageFooter: return QStringLiteral("Seitenfuß");
    }
    return {};
}

TBandEditForm::TBandEditForm(const report::TReportBand &band, const QStringList &datensaetze, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("BandEditForm"));
    setWindowTitle(QStringLiteral("Band %1").arg(band.name));
    Name = new QLineEdit(band.name, this);
    Art = new QComboBox(this);
    // The loop runs from 0 up to PageFooter, so a combo index equals the TBandType value;
    // Uebernehmen casts it back the same way.
    for (int i = 0; i <= static_cast<int>(report::TBandType::PageFooter); ++i)
        Art->addItem(BandArtText(static_cast<report::TBandType>(i)));
    Art->setCurrentIndex(static_cast<int>(band.type));
    Hoehe = Zahl(this, band.height);
    Bedingung = new QLineEdit(band.printCondition, this);
    Gruppe = new QLineEdit(band.groupExpression, this);
    Datensatz = new QComboBox(this);
    Datensatz->setEditable(true);
    // The empty first entry lets the user choose no dataset; the combo is editable, so a dataset
    // name not in the list still shows via setCurrentText.
    Datensatz->addItem(QString());
    Datensatz->addItems(datensaetze);
    Datensatz->setCurrentText(band.dataset);
    NeueSeite = new QCheckBox(QStringLiteral("Neue Seite davor"), this);
    NeueSeite->setChecked(band.forceNewPage);
    Zusammenhalten = new QCheckBox(QStringLiteral("Mit dem ersten Detail zusammenhalten"), this);
    Zusammenhalten->setChecked(band.keepTogether);
    LeerDrucken = new QCheckBox(QStringLiteral("Auch ohne Daten drucken"), this);
    LeerDrucken->setChecked(band.printIfEmpty);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Name:"), Name);
    form->addRow(QStringLiteral("Bandart:"), Art);
    form->addRow(QStringLiteral("Höhe (Pixel):"), Hoehe);
    form->addRow(QStringLiteral("Druckbedingung:"), Bedingung);
    form->addRow(QStringLiteral("Gruppenausdruck:"), Gruppe);
    form->addRow(QStringLiteral("Datenmenge:"), Datensatz);
    form->addRow(NeueSeite);
    form->addRow(Zusammenhalten);
    form->addRow(LeerDrucken);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(Knoepfe(this, OK, Abbrechen));
}

TBandEditForm::~TBandEditForm() = default;

void TBandEditForm::Uebernehmen(report::TReportBand &band) const
{
    // An empty or blank name keeps the band's old name.
    if (!Name->text().trimmed().isEmpty())
        band.name = Name->text().trimmed();
    band.type = static_cast<report::TBandType>(Art->currentIndex());
    // Like the elements' size, the height is kept at least 1 pixel.
    band.height = std::max(1.0, Hoehe->value());
    band.printCondition = Bedingung->text();
    band.groupExpression = Gruppe->text();
    // Choosing the empty entry, or typing only spaces, clears the band's dataset.
    band.dataset = Datensatz->currentText().trimmed();
    band.forceNewPage = NeueSeite->isChecked();
    band.keepTogether = Zusammenhalten->isChecked();
    band.printIfEmpty = LeerDrucken->isChecked();
}

} // namespace orvo
