/*
 * Dialog for editing home teams: a form of team fields and a grid of shooter rows, driven by menu
 * and toolbar actions. The team data and its flags (Offen, Geaendert, Loeschbar, NichtEingestellt)
 * live in m_editor. FelderSetzen copies m_editor.Mannschaft into the widgets, and FelderLesen
 * copies them back before every save or delete. m_laden is raised while the code itself fills
 * widgets, so the change handlers do not mark the team as changed. Before another team is opened
 * or the dialog closes, unsaved changes are offered for saving, and a failed save keeps the
 * current team open.
 */
#include "league/fenster/feinstellung.h"

#include "league/hilfethemen.h"
#include "league/ligakommando.h"
#include "platform/dialogs.h"
#include "shared/fenster/images.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace orvo::liga {

namespace {

const QColor kMannschaftsfarbe(0, 128, 0);

} // namespace

TFEinstellung::TFEinstellung(const THeimmannschaften &dateien, const QString &vereinsname, IUserDialogs &dialoge,
                             QWidget *parent)
    : QDialog(parent), m_editor(dateien), m_dialoge(dialoge), m_vereinsname(vereinsname)
{
    setObjectName(QStringLiteral("FEinstellung"));
    setWindowTitle(QStringLiteral("Heimmannschaften festlegen"));

    // Each action is also added to the dialog with a window-wide shortcut context, so its key
    // works wherever the focus is inside the dialog.
    auto aktion = [this](const char *name, const QString &text, QKeySequence kurz = {}) {
        auto *a = new QAction(text, this);
        a->setObjectName(QString::fromLatin1(name));
        if (!kurz.isEmpty())
            a->setShortcut(kurz);
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
        return a;
    };
    NeueMannschaft1 = aktion("NeueMannschaft1", QStringLiteral("Neue Mannschaft"), QKeySequence(Qt::CTRL | Qt::Key_N));
    NeueMannschaft1->setIcon(TFImages::Icon(QStringLiteral("neu")));
    MannschaftAendern1 =
        aktion("MannschaftAendern1", QStringLiteral("Mannschaft ändern"), QKeySequence(Qt::CTRL | Qt::Key_O));
    MannschaftAendern1->setIcon(TFImages::Icon(QStringLiteral("oeffnen")));
    Speichern1 = aktion("Speichern1", QStringLiteral("&Speichern"), QKeySequence(Qt::CTRL | Qt::Key_S));
    Speichern1->setIcon(TFImages::Icon(QStringLiteral("speichern")));
    Loeschen1 = aktion("Loeschen1", QStringLiteral("Löschen"));
    Loeschen1->setIcon(TFImages::Icon(QStringLiteral("loeschen")));
    KalvoEinstellung = aktion("KalvoEinstellung", QStringLiteral("Ringlesegerät einstellen"));
    KalvoEinstellung->setIcon(TFImages::Icon(QStringLiteral("computer")));
    Schliessen1 = aktion("Schliessen1", QStringLiteral("Schließen"));
    InhaltundIndex1 = aktion("InhaltundIndex1", QStringLiteral("&Inhalt und Index"));
    HilfezumaktuellenFenster1 =
        aktion("HilfezumaktuellenFenster1", QStringLiteral("Hilfe zum aktuellen Fenster  F1"), QKeySequence(Qt::Key_F1));

    auto *menu = new QMenuBar(this);
    QMenu *datei = menu->addMenu(QStringLiteral("&Datei"));
    datei->addActions({NeueMannschaft1, MannschaftAendern1, Speichern1, Loeschen1});
    datei->addSeparator();
    datei->addAction(Schliessen1);
    QMenu *einstellungen = menu->addMenu(QStringLiteral("&Einstellungen"));
    einstellungen->addAction(KalvoEinstellung);
    QMenu *hilfe = menu->addMenu(QStringLiteral("&Hilfe"));
    hilfe->addActions({InhaltundIndex1, HilfezumaktuellenFenster1});
    auto *werkzeuge = new QToolBar(this);
    werkzeuge->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    werkzeuge->addActions({NeueMannschaft1, MannschaftAendern1, Speichern1, Loeschen1, KalvoEinstellung});

    Felder = new QWidget(this);
    Felder->setObjectName(QStringLiteral("Felder"));
    auto *raster = new QGridLayout;
    // Line edits report only textEdited, which fires for typing and not for setText, so loading a
    // team never marks it as changed.
    auto edit = [this](const char *name, int laenge) {
        auto *e = new QLineEdit(Felder);
        e->setObjectName(QString::fromLatin1(name));
        e->setMaxLength(laenge);
        connect(e, &QLineEdit::textEdited, this, &TFEinstellung::Geaendert);
        return e;
    };
    LabelMannschaftsname = new QLabel(QStringLiteral("Mannschaftsname:"), Felder);
    // The label only reacts to clicks through eventFilter, which this installs.
    LabelMannschaftsname->setCursor(Qt::PointingHandCursor);
    LabelMannschaftsname->installEventFilter(this);
    EditMannschaftsname = edit("EditMannschaftsname", 60);
    LabelVerein = new QLabel(Felder);
    LabelVerein->setObjectName(QStringLiteral("LabelVerein"));
    auto *nameZeile = new QHBoxLayout;
    nameZeile->addWidget(LabelVerein);
    nameZeile->addWidget(EditMannschaftsname, 1);
    raster->addWidget(LabelMannschaftsname, 0, 0);
    raster->addLayout(nameZeile, 0, 1, 1, 5);
    EditIdent = edit("EditIdent", 20);
    raster->addWidget(new QLabel(QStringLiteral("Mannschafts-Ident.-Nr."), Felder), 1, 0);
    raster->addWidget(EditIdent, 1, 1);
    EditKlasse = edit("EditKlasse", 40);   // as the match takes it
    EditGruppe = edit("EditGruppe", 30);
    EditLiga = edit("EditLiga", 40);
    raster->addWidget(new QLabel(QStringLiteral("Klasse"), Felder), 2, 0);
    raster->addWidget(EditKlasse, 2, 1);
    raster->addWidget(new QLabel(QStringLiteral("Gruppe"), Felder), 2, 2);
    raster->addWidget(EditGruppe, 2, 3);
    raster->addWidget(new QLabel(QStringLiteral("Liga"), Felder), 2, 4);
    raster->addWidget(EditLiga, 2, 5);
    EditMannschaftswertung = edit("EditMannschaftswertung", 2);
    EditOhneWertung = edit("EditOhneWertung", 2);
    // textChanged, unlike textEdited, also fires when FelderSetzen loads a team, so the row
    // colours follow both loading and typing.
    connect(EditMannschaftswertung, &QLineEdit::textChanged, this, &TFEinstellung::ZeilenFaerben);
    raster->addWidget(new QLabel(QStringLiteral("Mannschaftswertung"), Felder), 3, 0);
    raster->addWidget(EditMannschaftswertung, 3, 1);
    raster->addWidget(new QLabel(QStringLiteral("Ohne Mannschaftswertung"), Felder), 3, 2);
    raster->addWidget(EditOhneWertung, 3, 3);
    CheckSortieren = new QCheckBox(QStringLiteral("Sortieren ermöglichen"), Felder);
    CheckSortieren->setObjectName(QStringLiteral("CheckSortieren"));
    connect(CheckSortieren, &QCheckBox::clicked, this, &TFEinstellung::Geaendert);
    raster->addWidget(CheckSortieren, 3, 4, 1, 2);
    ComboSchuss = new QComboBox(Felder);
    ComboSchuss->setObjectName(QStringLiteral("ComboSchuss"));
    ComboSchuss->addItems(SchussanzahlWerte());
    ComboSerie = new QComboBox(Felder);
    ComboSerie->setObjectName(QStringLiteral("ComboSerie"));
    ComboSerie->addItems(SchussanzahlSerieWerte());
    // activated fires only when the user picks an item, not when setCurrentIndex is called.
    connect(ComboSchuss, &QComboBox::activated, this, &TFEinstellung::Geaendert);
    connect(ComboSerie, &QComboBox::activated, this, &TFEinstellung::Geaendert);
    raster->addWidget(new QLabel(QStringLiteral("Schuss pro Schütze"), Felder), 4, 0);
    raster->addWidget(ComboSchuss, 4, 1);
    raster->addWidget(new QLabel(QStringLiteral("Schuss pro Serie"), Felder), 4, 2);
    raster->addWidget(ComboSerie, 4, 3);
    raster->setColumnStretch(5, 1);

    StringGrid1 = new QTableWidget(kStarterZeilen, 3, Felder);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setHorizontalHeaderLabels(
        {QStringLiteral("Name, Vorname"), QStringLiteral("Paßnummer"), QStringLiteral("Bemerkung")});
    // The name column is as wide as 39 'n' characters in the grid's font.
    StringGrid1->setColumnWidth(0, StringGrid1->fontMetrics().horizontalAdvance(QString(39, QLatin1Char('n'))) / 1);
    StringGrid1->setColumnWidth(1, 110);
    StringGrid1->horizontalHeader()->setStretchLastSection(true);
    StringGrid1->verticalHeader()->setDefaultSectionSize(StringGrid1->fontMetrics().height() + 6);
    // Entry T50 is kept in a row that is not shown.
    StringGrid1->setRowHidden(kStarterZeilen - 1, true);
    // Selected cells keep white background and black text instead of the selection colours.
    StringGrid1->setStyleSheet(QStringLiteral("QTableWidget { selection-background-color: white; "
                                              "selection-color: black; }"));
    // Every cell gets an item up front, so item(r, c) is never null in FelderSetzen, FelderLesen
    // or ZeilenFaerben.
    for (int r = 0; r < kStarterZeilen; ++r)
        for (int c = 0; c < 3; ++c)
            StringGrid1->setItem(r, c, new QTableWidgetItem);
    // itemChanged also fires for setText and setForeground, which is why loading is ignored here.
    connect(StringGrid1, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (m_laden)
            return;
        // The fields of an entry are separated by ";".
        if (item->column() < 2 && item->text().contains(QLatin1Char(';'))) {
            QString t = item->text();
            item->setText(t.replace(QLatin1Char(';'), QLatin1Char(',')));
        }
        Geaendert();
    });

    auto *felderLayout = new QVBoxLayout(Felder);
    felderLayout->setContentsMargins(0, 0, 0, 0);
    felderLayout->addLayout(raster);
    felderLayout->addWidget(StringGrid1, 1);

    Hinweis = new QLabel(QStringLiteral("Legen Sie mit \u201ENeue Mannschaft\u201C eine Heimmannschaft an oder "
                                        "öffnen Sie eine mit \u201EMannschaft ändern\u201C."),
                         this);
    Hinweis->setObjectName(QStringLiteral("Hinweis"));
    Hinweis->setAlignment(Qt::AlignCenter);
    Hinweis->setWordWrap(true);

    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(menu);
    layout->addWidget(werkzeuge);
    layout->addWidget(Felder, 1);
    layout->addWidget(Hinweis, 1);

    connect(NeueMannschaft1, &QAction::triggered, this, &TFEinstellung::NeueMannschaft);
    connect(MannschaftAendern1, &QAction::triggered, this, &TFEinstellung::MannschaftAendern);
    connect(Speichern1, &QAction::triggered, this, &TFEinstellung::Speichern);
    connect(Loeschen1, &QAction::triggered, this, &TFEinstellung::Loeschen);
    connect(KalvoEinstellung, &QAction::triggered, this, &TFEinstellung::KalvoEinstellungExecute);
    connect(Schliessen1, &QAction::triggered, this, &TFEinstellung::reject);
    // Shows the program topic first, then the contents.
    connect(InhaltundIndex1, &QAction::triggered, this, [this] {
        m_dialoge.ShowHelpTopic(kHilfeProgramm);
        m_dialoge.ShowHelpTopic(kHilfeInhalt);
    });
    connect(HilfezumaktuellenFenster1, &QAction::triggered, this,
            [this] { m_dialoge.ShowHelpTopic(kHilfeHeimmannschaft); });

    resize(900, 640);
    // The initial state comes from whatever m_editor was built with.
    FelderSetzen();
    ZustandZeigen();
}

void TFEinstellung::SetVereinsname(const QString &name)
{
    m_vereinsname = name;
    LabelVerein->setText(name);
}

// Returning true consumes the press, so the label does nothing else with it.
bool TFEinstellung::eventFilter(QObject *watched, QEvent *event)
{
    // A click on the label "Mannschaftsname:" starts a new team.
    if (watched == LabelMannschaftsname && event->type() == QEvent::MouseButtonPress) {
        NeueMannschaft();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Spontaneous show events come from the window system, for example when the window is restored;
// only a show started by the program resets the editor.
void TFEinstellung::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    // Every opening starts without a team.
    m_editor.Schliessen();
    LabelVerein->setText(m_vereinsname);
    StringGrid1->setCurrentCell(0, 0);
    ZustandZeigen();
}

// The form and the hint are never shown together; the actions that need a team follow Offen, and
// deleting also needs Loeschbar.
void TFEinstellung::ZustandZeigen()
{
    Felder->setVisible(m_editor.Offen);
    Hinweis->setVisible(!m_editor.Offen);
    Speichern1->setEnabled(m_editor.Offen);
    Loeschen1->setEnabled(m_editor.Offen && m_editor.Loeschbar);
    KalvoEinstellung->setEnabled(m_editor.Offen);
}

// Target of the user-edit signals; ignored while the code itself fills the widgets.
void TFEinstellung::Geaendert()
{
    if (!m_laden)
        m_editor.Geaendert = true;
}

void TFEinstellung::FelderSetzen()
{
    m_laden = true;
    const THeimmannschaft &m = m_editor.Mannschaft;
    EditMannschaftsname->setText(m.Bezeichnung);
    EditIdent->setText(m.MannIdent);
    EditKlasse->setText(m.Klasse);
    EditGruppe->setText(m.Gruppe);
    EditLiga->setText(m.Liga);
    EditMannschaftswertung->setText(m.Mannschaftstaerke);
    EditOhneWertung->setText(m.OMannschafts);
    // A count that is none of the items leaves the box as it was.
    if (const int i = ComboSchuss->findText(m.Schussanzahl.trimmed()); i >= 0)
        ComboSchuss->setCurrentIndex(i);
    if (const int i = ComboSerie->findText(m.SchussanzahlSerie.trimmed()); i >= 0)
        ComboSerie->setCurrentIndex(i);
    CheckSortieren->setChecked(m.Sortieren);
    for (int r = 0; r < kStarterZeilen; ++r) {
        const TStarterZeile &z = m.Starter[size_t(r)];
        StringGrid1->item(r, 0)->setText(z.Name);
        StringGrid1->item(r, 1)->setText(z.Passnr);
        StringGrid1->item(r, 2)->setText(z.Bemerkung);
    }
    m_laden = false;
    // Called after m_laden is lowered; ZeilenFaerben raises its own guard for the colour changes.
    ZeilenFaerben();
}

void TFEinstellung::FelderLesen()
{
    THeimmannschaft &m = m_editor.Mannschaft;
    m.Bezeichnung = EditMannschaftsname->text();
    m.MannIdent = EditIdent->text();
    m.Klasse = EditKlasse->text();
    m.Gruppe = EditGruppe->text();
    m.Liga = EditLiga->text();
    m.Mannschaftstaerke = EditMannschaftswertung->text();
    m.OMannschafts = EditOhneWertung->text();
    m.Schussanzahl = ComboSchuss->currentText();
    m.SchussanzahlSerie = ComboSerie->currentText();
    m.Sortieren = CheckSortieren->isChecked();
    for (int r = 0; r < kStarterZeilen; ++r) {
        TStarterZeile &z = m.Starter[size_t(r)];
        z.Name = StringGrid1->item(r, 0)->text();
        z.Passnr = StringGrid1->item(r, 1)->text();
        z.Bemerkung = StringGrid1->item(r, 2)->text();
    }
}

// Example: a team size of "3" colours rows 0 to 2 green; text that is not a number leaves every
// row black.
void TFEinstellung::ZeilenFaerben()
{
    // The regular shooters (rows up to the team size) in green.
    bool ok = false;
    const int staerke = EditMannschaftswertung->text().trimmed().toInt(&ok);
    // m_laden is restored rather than cleared, because textChanged can call this from inside
    // FelderSetzen while m_laden is still true.
    const bool vorher = m_laden;
    m_laden = true;
    for (int r = 0; r < kStarterZeilen; ++r)
        for (int c = 0; c < 3; ++c)
            StringGrid1->item(r, c)->setForeground(ok && r < staerke ? kMannschaftsfarbe : QColor(Qt::black));
    m_laden = vorher;
}

// Returns false only when the user chose to save and saving failed. Answering No discards the
// changes and lets the caller go on.
bool TFEinstellung::AktuelleSpeichern()
{
    if (!m_editor.Offen || !m_editor.Geaendert)
        return true;
    if (m_dialoge.MessageDlg(QStringLiteral("Aktuelle Mannschaft speichern?"), MsgType::Confirmation, mbYes | mbNo)
        != MsgResult::Yes)
        return true;
    return Speichern();
}

void TFEinstellung::NeueMannschaft()
{
    if (!AktuelleSpeichern())
        return;
    // The on-screen fields are copied into m_editor.Mannschaft before m_editor.NeueMannschaft
    // runs.
    FelderLesen();
    m_editor.NeueMannschaft();
    FelderSetzen();
    // The new team starts as unchanged, whatever m_editor.NeueMannschaft left in Geaendert.
    m_editor.Geaendert = false;
    ZustandZeigen();
    EditMannschaftsname->setFocus();
    EditMannschaftsname->selectAll();
}

void TFEinstellung::MannschaftAendern()
{
    if (!AktuelleSpeichern())
        return;
    // Without a chooser, or when the chooser returns nullopt, nothing is opened.
    if (!MannschaftWaehlen)
        return;
    const std::optional<QString> sektion = MannschaftWaehlen();
    if (!sektion)
        return;
    m_editor.MannschaftOeffnen(*sektion);
    FelderSetzen();
    ZustandZeigen();
}

void TFEinstellung::Fehler(const QString &text)
{
    m_dialoge.Show({text, MsgType::Error, mbOK, {}, kHilfeHeimmannschaft});
}

bool TFEinstellung::Speichern()
{
    if (!m_editor.Offen)
        return false;
    // If the device was not yet set up, any answer but OK opens the device settings first; saving
    // follows in both cases.
    if (m_editor.NichtEingestellt
        && m_dialoge.MessageDlg(QStringLiteral("Kalvogerät wurde noch nicht eingestellt! Trotzdem speichern? "),
                      MsgType::Confirmation, mbOK | mbCancel)
               != MsgResult::Ok)
        KalvoEinstellungExecute();
    FelderLesen();
    // m_editor.Speichern returns an error text on failure and nullopt on success.
    if (const std::optional<QString> fehler = m_editor.Speichern()) {
        Fehler(*fehler);
        return false;
    }
    ZustandZeigen();
    return true;
}

void TFEinstellung::Loeschen()
{
    if (!m_editor.Offen || !m_editor.Loeschbar)
        return;
    // The fields are read first, so the question and the deletion use what is on screen.
    FelderLesen();
    if (m_dialoge.MessageDlg(m_editor.LoeschFrage(), MsgType::Confirmation, mbYes | mbNo) != MsgResult::Yes)
        return;
    if (const std::optional<QString> fehler = m_editor.Loeschen())
        Fehler(*fehler);
    // The state is refreshed even after an error, since m_editor may have changed Offen or
    // Loeschbar.
    ZustandZeigen();
}

// The stored command is split into a setting for the dialog. A message from the split is shown
// before the dialog opens, and the dialog's result is rebuilt into a command and passed on with
// its Geaendert flag.
void TFEinstellung::KalvoEinstellungExecute()
{
    if (!m_editor.Offen || !KalvoDialog)
        return;
    const TKommandoZerlegung z = KommandoZerlegen(m_editor.Mannschaft.Einstellkommando);
    if (!z.Meldung.isEmpty())
        m_dialoge.MessageDlg(z.Meldung, MsgType::Plain, mbOK);
    const TKalvoErgebnis e = KalvoDialog(z.Einstellung);
    m_editor.KalvoEinstellung(liga::KommandoBauen(e.Einstellung), e.Geaendert);
}

// Returns false only when the user chose to save and saving failed. In every other case the team
// is closed, and unsaved changes are dropped if the user answered No.
bool TFEinstellung::SchliessenErlaubt()
{
    if (m_editor.Offen && m_editor.Geaendert
        && m_dialoge.MessageDlg(QStringLiteral("Einstellung wurde noch nicht gespeichert!!\nSpeichern?"), MsgType::Confirmation,
                      mbYes | mbNo)
               == MsgResult::Yes
        && !Speichern())
        return false;   // a team that could not be saved stays open
    m_editor.Schliessen();
    ZustandZeigen();
    return true;
}

// Escape and the Schliessen action both come here; the dialog stays open when SchliessenErlaubt
// refuses.
void TFEinstellung::reject()
{
    if (SchliessenErlaubt())
        QDialog::reject();
}

} // namespace orvo::liga
