/*
 * Builds the database tool's main window with a menu and four tabs (compaction, backup, restore,
 * paths), and drives the TDatenbankTool runs from each tab's buttons. The edits are filled from
 * the tool on the first show. Backup and restore run on the GUI thread: the progress callback
 * pumps events so "Abbruch" can set m_weiter, which the tool reads back as the callback's answer,
 * while m_laeuft blocks a second start and any close. User edits of the paths set
 * m_pfadeGeaendert, and closeEvent offers to store them. With a command-line tab, the window
 * closes after a backup or restore run started there.
 */
#include "maintenance/fenster/tform1.h"

#include "maintenance/fenster/tformrestoredir.h"
#include "platform/paths.h"
#include "platform/sanduhr.h"
#include "shared/dateiversion.h"
#include "shared/help.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace orvo {

namespace {

// Both spellings of the extension are listed so the filter matches either case where the file
// dialog compares names case-sensitively.
const QString kArchivFilter = QStringLiteral("Sicherung DMB (*.Bak *.bak);;Alle Dateien (*)");
const QString kMdbFilter = QStringLiteral("Access-Dateien (*.mdb)");

// Returns an unparented label; the layout it is added to takes ownership.
QLabel *Hinweis(const QString &text)
{
    auto *l = new QLabel(text);
    l->setWordWrap(true);
    return l;
}

} // namespace

// Only the controls are built here; their contents come from the tool in showEvent, once the
// window is shown.
TForm1::TForm1(TDatenbankTool &tool, IUserDialogs &dialoge, std::optional<TToolSeite> schalter, QWidget *parent)
    : QMainWindow(parent), m_tool(tool), m_dialoge(dialoge), m_schalter(schalter)
{
    // Object names let each control be looked up by name with QObject::findChild.
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(Sorvik() ? QStringLiteral("Datenbank-Rekonstruktion und Datensicherung")
                            : QStringLiteral("Mitgliederverwaltung Datenbanktool"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/logo.png")));
    MenueAufbauen();
    // Seite and ZeigeSeite cast between TToolSeite and the tab index, so the addTab order below
    // must follow the enum: compaction, backup, restore, then paths.
    PageControl1 = new QTabWidget;
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->addTab(KomprimierenAufbauen(),
                         Sorvik() ? QStringLiteral("Komprimieren/Reparieren") : QStringLiteral("DB-Rekonstruktion"));
    PageControl1->addTab(SicherungAufbauen(), QStringLiteral("Datensicherung"));
    PageControl1->addTab(WiederherstellenAufbauen(), QStringLiteral("Daten wiederherstellen"));
    PageControl1->addTab(PfadeAufbauen(), Sorvik() ? QStringLiteral("Datenpfade") : QStringLiteral("Datenbank"));
    setCentralWidget(PageControl1);
    // A public member, so it can be replaced after construction; by default it opens
    // TFormRestoreDir with this window as parent.
    OrdnerWaehlen = [this](const QString &start) { return TFormRestoreDir::Waehlen(start, m_dialoge, this); };
    resize(620, 430);
}

void TForm1::MenueAufbauen()
{
    QMenu *datei = menuBar()->addMenu(QStringLiteral("Datei"));
    datei->setObjectName(QStringLiteral("MenueDatei"));
    QAction *sicherung = datei->addAction(QStringLiteral("Datensicherung"));
    sicherung->setObjectName(QStringLiteral("MenueDatensicherung"));
    connect(sicherung, &QAction::triggered, this, [this] { ZeigeSeite(TToolSeite::Datensicherung); });
    QAction *wiederherstellen = datei->addAction(QStringLiteral("Wiederherstellen"));
    wiederherstellen->setObjectName(QStringLiteral("MenueWiederherstellen"));
    connect(wiederherstellen, &QAction::triggered, this, [this] { ZeigeSeite(TToolSeite::Wiederherstellen); });
    datei->addSeparator();
    QAction *beenden = datei->addAction(QStringLiteral("&Beenden"));
    beenden->setObjectName(QStringLiteral("MenueBeenden"));
    // Alt+F4 is given explicitly so the menu entry shows it as its shortcut.
    beenden->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
    connect(beenden, &QAction::triggered, this, &QWidget::close);
    // Lundrik's "Info" menu has no entries.
    if (!Sorvik())
        return;
    QMenu *info = menuBar()->addMenu(QStringLiteral("Info"));
    info->setObjectName(QStringLiteral("MenueInfo"));
    QAction *hilfe = info->addAction(QStringLiteral("Hilfe"));
    hilfe->setObjectName(QStringLiteral("MenueHilfe"));
    connect(hilfe, &QAction::triggered, this, [this] { m_dialoge.ShowHelpTopic(HelpId("Sorvik")); });
    info->addSeparator();
    QAction *version = info->addAction(QStringLiteral("Versions-Info"));
    version->setObjectName(QStringLiteral("MenueVersion"));
    connect(version, &QAction::triggered, this, [this] {
        const auto v = GetFileVersionNumbers(QString());
        // The first three version numbers are shown, e.g. {2, 5, 1, …} gives "Version 2.5.1";
        // without numbers the fixed no-version text is shown.
        m_dialoge.MessageDlg(v ? QStringLiteral("Version %1.%2.%3").arg((*v)[0]).arg((*v)[1]).arg((*v)[2])
                               : kKeineVersionsangabe,
                             MsgType::Information, mbOK);
    });
}

// Puts the edit and a "..." button in one row; the button opens a folder dialog when ordner is
// set, otherwise a save or open dialog by speichern.
QWidget *TForm1::DateiZeile(QLineEdit *edit, const QString &titel, const QString &filter, bool speichern, bool ordner)
{
    auto *zeile = new QWidget;
    auto *l = new QHBoxLayout(zeile);
    l->setContentsMargins(0, 0, 0, 0);
    auto *waehlen = new QToolButton;
    waehlen->setObjectName(edit->objectName() + QStringLiteral("Waehlen"));
    waehlen->setText(QStringLiteral("..."));
    waehlen->setToolTip(titel + QStringLiteral(" auswählen"));
    connect(waehlen, &QToolButton::clicked, this, [this, edit, titel, filter, speichern, ordner] {
        FileRequest anfrage;
        anfrage.caption = titel;
        // The path in the edit; a relative one lies in the suite folder,
        // where the dialog opens when the edit names no folder that exists.
        anfrage.fileName = QDir::fromNativeSeparators(edit->text());
        anfrage.filter = filter;
        const auto datei = ordner ? m_dialoge.FolderName(anfrage)
                           : speichern ? m_dialoge.SaveFileName(anfrage)
                                       : m_dialoge.OpenFileName(anfrage);
        // A cancelled dialog yields no value and leaves the edit as it was.
        if (datei) {
            edit->setText(*datei);
            // setText only emits textChanged, so textEdited is emitted by hand; the path tab
            // listens to it, and a path picked in the dialog then counts as a user change just
            // like typing.
            Q_EMIT edit->textEdited(*datei);
        }
    });
    l->addWidget(edit, 1);
    l->addWidget(waehlen);
    return zeile;
}

QWidget *TForm1::KomprimierenAufbauen()
{
    auto *seite = new QWidget;
    seite->setObjectName(QStringLiteral("TabSheet1"));
    auto *l = new QVBoxLayout(seite);
    if (!Sorvik())
        l->addWidget(Hinweis(QStringLiteral("Die Datenbank wird wieder verkleinert\nund bei Bedarf repariert.")));
    // Filled elsewhere: by FilenameEdit1's textChanged for Sorvik, and by GespeichertenPfadZeigen
    // for Lundrik.
    DatenbankKomprimieren = new QLabel;
    DatenbankKomprimieren->setObjectName(QStringLiteral("DatenbankKomprimieren"));
    DatenbankKomprimieren->setWordWrap(true);
    l->addWidget(DatenbankKomprimieren);
    StatusKomprimieren = new QLabel;
    StatusKomprimieren->setObjectName(QStringLiteral("StatusKomprimieren"));
    l->addWidget(StatusKomprimieren);
    l->addStretch(1);
    StartKomprimieren = new QPushButton(QStringLiteral("Start"));
    StartKomprimieren->setObjectName(QStringLiteral("StartKomprimieren"));
    connect(StartKomprimieren, &QPushButton::clicked, this, &TForm1::KomprimierenStarten);
    auto *k = new QHBoxLayout;
    k->addStretch(1);
    k->addWidget(StartKomprimieren);
    l->addLayout(k);
    return seite;
}

QWidget *TForm1::SicherungAufbauen()
{
    auto *seite = new QWidget;
    seite->setObjectName(QStringLiteral("TabSheet2"));
    // Columns 0–1 hold the texts and rows, column 2 the vertical progress bar; the buttons go in
    // row 9 across all three columns.
    auto *l = new QGridLayout(seite);
    EditSicherung = new QLineEdit;
    EditSicherung->setObjectName(QStringLiteral("EditSicherung"));
    l->addWidget(new QLabel(QStringLiteral("Datensicherungsdatei")), 0, 0, 1, 2);
    l->addWidget(DateiZeile(EditSicherung, QStringLiteral("Datensicherungsdatei"), kArchivFilter, true), 1, 0, 1, 2);
    DiskettenSicherung = new QCheckBox(QStringLiteral("Auf Disketten (1,44 MB je Datenträger)"));
    DiskettenSicherung->setObjectName(QStringLiteral("DiskettenSicherung"));
    l->addWidget(DiskettenSicherung, 2, 0, 1, 2);
    VorherKomprimieren = new QCheckBox(Sorvik() ? QStringLiteral("Vorher komprimieren")
                                                : QStringLiteral("Vorher DB-Rekonstruktion"));
    VorherKomprimieren->setObjectName(QStringLiteral("VorherKomprimieren"));
    // Compaction before a backup is on by default; SicherungStarten still skips it when the
    // database file does not exist.
    VorherKomprimieren->setChecked(true);
    l->addWidget(VorherKomprimieren, 3, 0, 1, 2);
    l->addWidget(Hinweis(Sorvik() ? QStringLiteral("Um die Datensicherung klein zu halten empfehlen wir\n"
                                                   "vorher die Komprierung aufzurufen.")
                                  : QStringLiteral("Um die Datensicherung klein zu halten empfehlen wir\n"
                                                   "vorher die DB-Rekonstruktion aufzurufen.")),
                 4, 0, 1, 2);
    l->addWidget(Hinweis(QStringLiteral("Die Daten werden auf Disketten oder auf einer\nFestplatte gesichert")), 5, 0, 1, 2);
    DateiSicherung = new QLabel;
    DateiSicherung->setObjectName(QStringLiteral("DateiSicherung"));
    ProzentSicherung = new QLabel;
    ProzentSicherung->setObjectName(QStringLiteral("ProzentSicherung"));
    l->addWidget(DateiSicherung, 6, 0);
    l->addWidget(ProzentSicherung, 7, 0);
    FortschrittSicherung = new QProgressBar;
    FortschrittSicherung->setObjectName(QStringLiteral("FortschrittSicherung"));
    FortschrittSicherung->setOrientation(Qt::Vertical);
    FortschrittSicherung->setRange(0, 100);
    FortschrittSicherung->setValue(0);
    // The bar spans rows 2 to 8 in column 2, beside the checkboxes, hints and progress labels.
    l->addWidget(FortschrittSicherung, 2, 2, 7, 1);
    StartSicherung = new QPushButton(QStringLiteral("Start"));
    StartSicherung->setObjectName(QStringLiteral("StartSicherung"));
    connect(StartSicherung, &QPushButton::clicked, this, &TForm1::SicherungStarten);
    Abbruch = new QPushButton(QStringLiteral("Abbruch"));
    Abbruch->setObjectName(QStringLiteral("Abbruch"));
    // Only usable while a backup runs; SicherungStarten enables it and disables it again
    // afterwards.
    Abbruch->setEnabled(false);
    connect(Abbruch, &QPushButton::clicked, this, &TForm1::SicherungAbbrechen);
    auto *k = new QHBoxLayout;
    k->addStretch(1);
    k->addWidget(StartSicherung);
    k->addWidget(Abbruch);
    l->addLayout(k, 9, 0, 1, 3);
    l->setColumnStretch(0, 1);
    // Row 8 is empty and takes the extra height, keeping the buttons at the bottom.
    l->setRowStretch(8, 1);
    return seite;
}

QWidget *TForm1::WiederherstellenAufbauen()
{
    auto *seite = new QWidget;
    seite->setObjectName(QStringLiteral("TabSheet3"));
    // The restore tab has no cancel button; its bar spans rows 2 to 6, row 6 stretches, and the
    // buttons sit in row 7.
    auto *l = new QGridLayout(seite);
    EditWiederherstellung = new QLineEdit;
    EditWiederherstellung->setObjectName(QStringLiteral("EditWiederherstellung"));
    l->addWidget(new QLabel(QStringLiteral("Verzeichnis und Name der gesicherten Daten:")), 0, 0, 1, 2);
    l->addWidget(DateiZeile(EditWiederherstellung, QStringLiteral("Gesicherte Daten"), kArchivFilter, false), 1, 0, 1, 2);
    NachherKomprimieren = new QCheckBox(Sorvik() ? QStringLiteral("Mit anschließender Komprimierung")
                                                 : QStringLiteral("Mit anschließender Rekonstruktion"));
    NachherKomprimieren->setObjectName(QStringLiteral("NachherKomprimieren"));
    // Compaction after a restore is on by default; it only runs after a complete restore onto an
    // existing file.
    NachherKomprimieren->setChecked(true);
    l->addWidget(NachherKomprimieren, 2, 0, 1, 2);
    auto *warnung = new QLabel(QStringLiteral("Achtung!! Es wird der Zustand zum Zeitpunkt der Datensicherung\n"
                                              "wiederhergestellt und die akutellen Daten werden überschrieben!!"));
    warnung->setObjectName(QStringLiteral("Warnung"));
    warnung->setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold;"));
    l->addWidget(warnung, 3, 0, 1, 2);
    DateiWiederherstellung = new QLabel;
    DateiWiederherstellung->setObjectName(QStringLiteral("DateiWiederherstellung"));
    ProzentWiederherstellung = new QLabel;
    ProzentWiederherstellung->setObjectName(QStringLiteral("ProzentWiederherstellung"));
    l->addWidget(DateiWiederherstellung, 4, 0);
    l->addWidget(ProzentWiederherstellung, 5, 0);
    FortschrittWiederherstellung = new QProgressBar;
    FortschrittWiederherstellung->setObjectName(QStringLiteral("FortschrittWiederherstellung"));
    FortschrittWiederherstellung->setOrientation(Qt::Vertical);
    FortschrittWiederherstellung->setRange(0, 100);
    FortschrittWiederherstellung->setValue(0);
    l->addWidget(FortschrittWiederherstellung, 2, 2, 5, 1);
    StartWiederherstellung = new QPushButton(QStringLiteral("Start"));
    StartWiederherstellung->setObjectName(QStringLiteral("StartWiederherstellung"));
    connect(StartWiederherstellung, &QPushButton::clicked, this, &TForm1::WiederherstellungStarten);
    auto *k = new QHBoxLayout;
    k->addStretch(1);
    k->addWidget(StartWiederherstellung);
    l->addLayout(k, 7, 0, 1, 3);
    l->setColumnStretch(0, 1);
    l->setRowStretch(6, 1);
    return seite;
}

QWidget *TForm1::PfadeAufbauen()
{
    auto *seite = new QWidget;
    seite->setObjectName(QStringLiteral("TabSheet4"));
    auto *l = new QVBoxLayout(seite);
    FilenameEdit1 = new QLineEdit;
    // The object name differs by tool, so a lookup by name must use the variant of the running
    // tool.
    FilenameEdit1->setObjectName(Sorvik() ? QStringLiteral("FilenameEdit1") : QStringLiteral("FilenameEditPfad"));
    // Sorvik works on the database of this edit, Lundrik on the stored one.
    if (Sorvik())
        connect(FilenameEdit1, &QLineEdit::textChanged, this, [this](const QString &pfad) {
            DatenbankKomprimieren->setText(QStringLiteral("Datenbank: ") + pfad);
        });
    // textEdited fires only for user input (and the emit in DateiZeile), so filling the edits from
    // code never marks the paths as changed.
    connect(FilenameEdit1, &QLineEdit::textEdited, this, [this] {
        m_pfadeGeaendert = true;
        if (!Sorvik())
            PfadKnopf->setEnabled(true);
    });
    if (Sorvik()) {
        l->addWidget(new QLabel(QStringLiteral("Schieß-Datenbank")));
        l->addWidget(DateiZeile(FilenameEdit1, QStringLiteral("Schieß-Datenbank"), kMdbFilter, false));
        FilenameEdit2 = new QLineEdit;
        FilenameEdit2->setObjectName(QStringLiteral("FilenameEdit2"));
        connect(FilenameEdit2, &QLineEdit::textEdited, this, [this] { m_pfadeGeaendert = true; });
        l->addWidget(new QLabel(QStringLiteral("Teilnehmerdatenbank")));
        l->addWidget(DateiZeile(FilenameEdit2, QStringLiteral("Teilnehmerdatenbank"), kMdbFilter, false));
        PfadKnopf = new QPushButton(QStringLiteral("Verbindungen testen u. übernehmen"));
    } else {
        l->addWidget(new QLabel(QStringLiteral("Mitgliederdatenbank")));
        l->addWidget(DateiZeile(FilenameEdit1, QStringLiteral("Mitgliederdatenbank"), kMdbFilter, false));
        PfadKnopf = new QPushButton(QStringLiteral("Übernehmen"));
        // Lundrik's button stays disabled until the path is edited, and is disabled again once the
        // path has been stored.
        PfadKnopf->setEnabled(false);
    }
    PfadKnopf->setObjectName(QStringLiteral("PfadKnopf"));
    connect(PfadKnopf, &QPushButton::clicked, this, &TForm1::PfadeUebernehmen);
    auto *k = new QHBoxLayout;
    k->addWidget(PfadKnopf);
    k->addStretch(1);
    l->addLayout(k);
    l->addStretch(1);
    return seite;
}

// ---------------------------------------------------------------- state

TToolSeite TForm1::Seite() const
{
    // Valid only while the tab order matches TToolSeite.
    return static_cast<TToolSeite>(PageControl1->currentIndex());
}

void TForm1::ZeigeSeite(TToolSeite seite)
{
    PageControl1->setCurrentIndex(static_cast<int>(seite));
}

void TForm1::showEvent(QShowEvent *event)
{
    // The base handler runs first so the window is shown before it is positioned and filled.
    QMainWindow::showEvent(event);
    // The edits are filled once, when the window opens: coming back from a
    // dialog keeps what the user typed.
    if (m_gefuellt)
        return;
    m_gefuellt = true;
    // Centres the window on its screen's free area; e.g. with a free area of 0,0–1919,1079 and a
    // 620×430 window, the centres are (959,539) and (309,214), so the window moves to (650,325).
    if (const QScreen *bildschirm = screen())
        move(bildschirm->availableGeometry().center() - rect().center());
    EditsFuellen();
}

void TForm1::EditsFuellen()
{
    // The backup and restore edits both start with the archive name the tool has stored.
    const QString archiv = m_tool.Archivname();
    const bool disketten = DiskettenName(archiv);
    EditSicherung->setText(QDir::toNativeSeparators(disketten ? NativeStoredPath(archiv) : archiv));
    EditWiederherstellung->setText(EditSicherung->text());
    DiskettenSicherung->setChecked(disketten);
    FilenameEdit1->setText(QDir::toNativeSeparators(m_tool.Datenbankpfad()));
    if (Sorvik())
        FilenameEdit2->setText(QDir::toNativeSeparators(m_tool.Mitgliederpfad()));
    else
        GespeichertenPfadZeigen();
    // The window starts with no pending path change, so closing it right away asks nothing.
    m_pfadeGeaendert = false;
    // The command-line tab is selected only after filling, so the filling cannot change the
    // visible tab.
    if (m_schalter)
        ZeigeSeite(*m_schalter);
    if (Sorvik()) {
        // Each problem found in Sorvik's paths gets its own error dialog, shown once the window is
        // already visible.
        for (const QString &meldung : m_tool.PfadePruefen())
            m_dialoge.MessageDlg(meldung, MsgType::Error, mbOK);
    }
}

void TForm1::GespeichertenPfadZeigen()
{
    DatenbankKomprimieren->setText(QStringLiteral("Datenbank: ") + QDir::toNativeSeparators(m_tool.Datenbankpfad()));
}

void TForm1::Leeren(QLabel *datei, QLabel *prozent, QProgressBar *balken)
{
    datei->clear();
    prozent->clear();
    balken->setValue(0);
}

bool TForm1::Fortschritt(QLabel *datei, QLabel *prozent, QProgressBar *balken, const QString &name, int wert)
{
    datei->setText(QDir::toNativeSeparators(name));
    // E.g. wert 42 shows "42%" and sets the bar, whose range is 0..100, to 42.
    prozent->setText(QString::number(wert) + QLatin1Char('%'));
    balken->setValue(wert);
    // The window stays alive (and "Abbruch" clickable) while the run goes on.
    QApplication::processEvents();
    return m_weiter;
}

// ---------------------------------------------------------------- actions

bool TForm1::Komprimieren(const QString &pfad)
{
    // The compaction tab is shown even when a backup or restore calls this, so its status text is
    // visible.
    ZeigeSeite(TToolSeite::Komprimieren);
    StartKomprimieren->setEnabled(false);
    StatusKomprimieren->setText(QStringLiteral("Kombrimieren / Reparieren läuft"));
    // Paints the status text before the blocking call; the TSanduhr lives only for that call.
    QApplication::processEvents();
    bool ok = false;
    {
        TSanduhr sanduhr;
        ok = m_tool.Komprimieren(pfad);
    }
    StatusKomprimieren->setText(ok ? QStringLiteral("Fertig !") : QStringLiteral("Nicht durchgeführt"));
    // The button is enabled again whether or not the compaction succeeded.
    StartKomprimieren->setEnabled(true);
    return ok;
}

void TForm1::KomprimierenStarten()
{
    // Sorvik compacts the database of the path tab; Lundrik the stored one.
    Komprimieren(Sorvik() ? QDir::fromNativeSeparators(FilenameEdit1->text()) : m_tool.Datenbankpfad());
}

void TForm1::SicherungStarten()
{
    // Events are pumped during a run, so a second start can arrive; it is ignored.
    if (m_laeuft)
        return;
    const QString archiv = QDir::fromNativeSeparators(EditSicherung->text().trimmed());
    // The archive name is stored before anything runs, so it is kept even when the compaction or
    // backup then fails.
    m_tool.ArchivnameMerken(QDir::toNativeSeparators(archiv));
    const QString datenbank = Sorvik() ? QDir::fromNativeSeparators(FilenameEdit1->text()) : m_tool.Datenbankpfad();
    // A database path that is not an existing file skips compaction and goes straight to the
    // backup; only a failed compaction stops it.
    if (VorherKomprimieren->isChecked() && QFileInfo(datenbank).isFile() && !Komprimieren(datenbank)) {
        // No backup was made: what an earlier run left on the tab must not
        // stand as this one's result.
        Leeren(DateiSicherung, ProzentSicherung, FortschrittSicherung);
        DateiSicherung->setText(QStringLiteral("Datensicherung ist fehlgeschlagen"));
        return;
    }
    ZeigeSeite(TToolSeite::Datensicherung);
    StartSicherung->setEnabled(false);
    Abbruch->setEnabled(true);
    // Reset so that an "Abbruch" from an earlier run does not cancel this one.
    m_weiter = true;
    m_laeuft = true;
    // The database is copied before the first progress comes: the result of
    // the last run must not stand meanwhile.
    Leeren(DateiSicherung, ProzentSicherung, FortschrittSicherung);
    QApplication::processEvents();
    TLaufErgebnis ergebnis;
    {
        TSanduhr sanduhr;
        ergebnis = m_tool.Sichern(datenbank, archiv, DiskettenSicherung->isChecked(), [this](const QString &datei, int prozent) {
            return Fortschritt(DateiSicherung, ProzentSicherung, FortschrittSicherung, datei, prozent);
        });
    }
    // Cleared before the result is shown, so the close below is not refused by closeEvent.
    m_laeuft = false;
    if (ergebnis == TLaufErgebnis::Komplett) {
        DateiSicherung->setText(QStringLiteral("Datensicherung ist komplett"));
        // Sorvik's restore reads the stored archive name, as the backup just
        // wrote it.
        if (Sorvik())
            EditWiederherstellung->setText(QDir::toNativeSeparators(archiv));
    } else if (ergebnis == TLaufErgebnis::Abgebrochen)
        DateiSicherung->setText(QStringLiteral("Datensicherung wurde abgebrochen"));
    else
        DateiSicherung->setText(QStringLiteral("Datensicherung ist fehlgeschlagen"));
    StartSicherung->setEnabled(true);
    Abbruch->setEnabled(false);
    // Closes only when the window was started on the backup tab, whatever the run's result.
    if (m_schalter == TToolSeite::Datensicherung)
        close();
}

void TForm1::SicherungAbbrechen()
{
    // Only sets the flag; the tool stops when the next progress callback returns false, and the
    // run's end then shows "abgebrochen".
    m_weiter = false;
    DateiSicherung->setText(QStringLiteral("Achtung!! Datensicherung ist nicht komplett"));
}

void TForm1::WiederherstellungStarten()
{
    if (m_laeuft)
        return;
    const QString archiv = QDir::fromNativeSeparators(EditWiederherstellung->text().trimmed());
    const QString bisher = Sorvik() ? QDir::fromNativeSeparators(FilenameEdit1->text()) : m_tool.Datenbankpfad();
    QString ordner;
    if (Sorvik()) {
        const QFileInfo info(bisher);
        // The folder dialog opens at the path itself when it is a folder, otherwise at the file's
        // folder, e.g. "C:/Daten/schiess.mdb" opens at "C:/Daten".
        const auto gewaehlt = OrdnerWaehlen(info.isDir() ? bisher : info.absolutePath());
        if (!gewaehlt)
            return;
        ordner = *gewaehlt;
        m_tool.ArchivnameMerken(QDir::toNativeSeparators(archiv));
    } else {
        // Lundrik restores into the folder of its stored database and does not store the archive
        // name.
        ordner = QFileInfo(bisher).absolutePath();
    }
    StartWiederherstellung->setEnabled(false);
    // Reset so that a cancel flag left from a backup does not stop the restore.
    m_weiter = true;
    m_laeuft = true;
    // What the last run left on the tab must not stand for this one.
    Leeren(DateiWiederherstellung, ProzentWiederherstellung, FortschrittWiederherstellung);
    QApplication::processEvents();
    QString datenbank;
    TLaufErgebnis ergebnis;
    {
        TSanduhr sanduhr;
        ergebnis = m_tool.Wiederherstellen(
            archiv, ordner,
            [this](const QString &datei, int prozent) {
                return Fortschritt(DateiWiederherstellung, ProzentWiederherstellung, FortschrittWiederherstellung, datei,
                                   prozent);
            },
            &datenbank);
    }
    m_laeuft = false;
    const bool ok = ergebnis == TLaufErgebnis::Komplett;
    DateiWiederherstellung->setText(ok ? QStringLiteral("Wiederherstellung ist komplett")
                                       : QStringLiteral("Wiederherstellung ist nicht komplett"));
    QString pfad = bisher;
    if (Sorvik()) {
        if (ok) {
            pfad = m_tool.DatenpfadNachWiederherstellung(bisher, datenbank);
            FilenameEdit1->setText(QDir::toNativeSeparators(pfad));
            // setText does not emit textEdited, so the change flag is set here, and only when the
            // path really moved; closing then offers to store it.
            m_pfadeGeaendert = pfad != bisher;
        }
    }
    // pfad is still the old path unless Sorvik's restore succeeded; the compaction needs a
    // complete restore, the ticked box and an existing file.
    if (ok && NachherKomprimieren->isChecked() && QFileInfo(pfad).isFile())
        Komprimieren(pfad);
    StartWiederherstellung->setEnabled(true);
    // Lundrik asks the user to check the database name after every restore, complete or not.
    if (!Sorvik())
        m_dialoge.MessageDlg(QStringLiteral("Kontrollieren Sie bitte den Datenbank-Namen und ändern diesen bei Bedarf ab"),
                             MsgType::Information, mbOK);
    if (m_schalter == TToolSeite::Wiederherstellen)
        close();
}

void TForm1::PfadeUebernehmen()
{
    if (Sorvik()) {
        // Sorvik's result is not checked: the change flag below is cleared either way.
        m_tool.PfadeUebernehmen(QDir::fromNativeSeparators(FilenameEdit1->text().trimmed()),
                                QDir::fromNativeSeparators(FilenameEdit2->text().trimmed()));
    } else if (m_tool.MitgliederpfadUebernehmen(QDir::fromNativeSeparators(FilenameEdit1->text().trimmed()))) {
        PfadKnopf->setEnabled(false);
        // The buttons now work on the path just stored.
        GespeichertenPfadZeigen();
    } else {
        // When Lundrik's path is refused, the change flag stays set and the button stays enabled.
        return;
    }
    m_pfadeGeaendert = false;
}

void TForm1::closeEvent(QCloseEvent *event)
{
    if (m_laeuft) {
        // No close while a backup or restore runs; the events pumped by the progress callback
        // could otherwise close the window under the run.
        event->ignore();
        return;
    }
    // Asks only when a path was changed; "Yes" stores the paths, "No" drops them.
    if (m_pfadeGeaendert &&
        m_dialoge.MessageDlg(QStringLiteral("Sie haben die Datenpfade geändert! Wollen Sie diese übernehmen?"),
                             MsgType::Warning, mbYes | mbNo) == MsgResult::Yes)
        PfadeUebernehmen();
    // Cleared so a later close does not ask again; the window closes whether or not storing
    // succeeded.
    m_pfadeGeaendert = false;
    QMainWindow::closeEvent(event);
}

} // namespace orvo
