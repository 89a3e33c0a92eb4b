/*
 * Sets up the league program's MDI main window: its menus and tool bar are actions that either
 * work on the active match window or call commands handed in from outside (TWettkampfBefehle and
 * the On... hooks). Which match actions are visible depends on which of those commands are set,
 * and BefehleAktualisieren enables them after each change of windows or of a window's state. The
 * recent-files entries in the "Datei" menu come from the settings and are rebuilt when the
 * commands change, when a path is added and whenever the window is activated. Closing asks each
 * match window in turn, saves the recent list and may ask for confirmation, using the time of the
 * last activation change.
 */
#include "league/fenster/mainform.h"

#include "league/fenster/wettkampffenster.h"
#include "league/hilfethemen.h"
#include "platform/dialogs.h"
#include "shared/fenster/images.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QToolBar>

namespace orvo::liga {

namespace {

// Milliseconds since the first call; the static timer starts on that call, so the values count
// only from then on.
qint64 MonotoneZeit()
{
    static QElapsedTimer uhr;
    if (!uhr.isValid())
        uhr.start();
    return uhr.elapsed();
}

// A recent entry shows its path as it is: "&" would otherwise mark an accelerator.
QString MenueText(const QString &pfad)
{
    // Example: "C:/A&B/x.rw" becomes "C:/A&&B/x.rw", which the menu shows as "C:/A&B/x.rw".
    QString t = pfad;
    return t.replace(QLatin1Char('&'), QLatin1String("&&"));
}

} // namespace

// The settings and the dialog service are held by reference and must outlive the window; the MDI
// area is made here and becomes the central widget.
TMainForm::TMainForm(tSetupdaten &einstellungen, QString einstellungsDatei, IUserDialogs &dialoge, QWidget *parent)
    : QMainWindow(parent), m_einstellungen(einstellungen), m_einstellungsDatei(std::move(einstellungsDatei)),
      m_dialoge(dialoge), m_mdi(new QMdiArea(this))
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(kHauptfensterTitel);
    setWindowIcon(TFImages::Icon(QStringLiteral("falkett")));
    m_mdi->setObjectName(QStringLiteral("MDIArea"));
    m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_mdi);

    // Creates a named action parented to the window; a shortcut is set only when one is given.
    auto aktion = [this](const char *name, const char *text, QKeySequence kurz = {}) {
        auto *a = new QAction(QString::fromUtf8(text), this);
        a->setObjectName(QString::fromLatin1(name));
        if (!kurz.isEmpty())
            a->setShortcut(kurz);
        return a;
    };
    FileNew1 = aktion("FileNew1", "&Neuer Rundenwettkampf", QKeySequence(Qt::CTRL | Qt::Key_N));
    FileNew1->setIcon(TFImages::Icon(QStringLiteral("neu")));
    FileOpen1 = aktion("FileOpen1", "Ö&ffnen", QKeySequence(Qt::CTRL | Qt::Key_O));
    // The tool bar shows text beside icons, and an action's icon text is the one it shows there.
    FileOpen1->setIconText(QStringLiteral("Öffnen eines RW"));
    FileOpen1->setIcon(TFImages::Icon(QStringLiteral("oeffnen")));
    Schlieen1 = aktion("Schlieen1", "S&chließen");
    FileSave1 = aktion("FileSave1", "&Speichern", QKeySequence(Qt::CTRL | Qt::Key_S));
    FileSave1->setIcon(TFImages::Icon(QStringLiteral("speichern")));
    FileSaveAs1 = aktion("FileSaveAs1", "Speichern &unter...");
    ExportOnlinemelder1 = aktion("ExportOnlinemelder1", "Export Onlinemelder");
    Senden = aktion("Senden", "E-Mail senden");
    Senden->setIconText(QStringLiteral("Email"));
    Filedrucken = aktion("Filedrucken", "Drucken", QKeySequence(Qt::CTRL | Qt::Key_P));
    Filedrucken->setIcon(TFImages::Icon(QStringLiteral("drucken")));
    FileExit1 = aktion("FileExit1", "&Beenden");
    Gastmannschaft = aktion("Gastmannschaft", "Gastmannschaft");
    Kopfdaten = aktion("Kopfdaten", "Kopfdaten");
    Sortieren = aktion("Sortieren", "Sortieren");
    Heimmannschaften = aktion("Heimmannschaften", "Heimmannschaften");
    Heimmannschaften->setIcon(TFImages::Icon(QStringLiteral("computer")));
    Optionen1 = aktion("Optionen1", "Optionen");
    WindowCascade1 = aktion("WindowCascade1", "Ü&berlappend");
    WindowTileHorizontal1 = aktion("WindowTileHorizontal1", "Hori&zontal anordnen");
    WindowTileVertical1 = aktion("WindowTileVertical1", "&Vertikal anordnen");
    WindowMinimizeAll1 = aktion("WindowMinimizeAll1", "&Alle verkleinern");
    ActionHileOnline = aktion("ActionHileOnline", "Hilfe", QKeySequence(Qt::Key_F1));
    ActionHileOnline->setIcon(TFImages::Icon(QStringLiteral("hilfe")));
    BedienungdesHilfesystems1 = aktion("BedienungdesHilfesystems1", "Bedienung des Hilfesystems");
    HelpAbout1 = aktion("HelpAbout1", "&Info...");

    Datei1 = menuBar()->addMenu(QStringLiteral("&Datei"));
    Datei1->setObjectName(QStringLiteral("Datei1"));
    Datei1->addActions({FileNew1, FileOpen1, Schlieen1});
    Datei1->addSeparator();
    Datei1->addActions({FileSave1, FileSaveAs1});
    Datei1->addSeparator();
    Datei1->addActions({ExportOnlinemelder1, Senden, Filedrucken});
    Datei1->addSeparator();
    Datei1->addAction(FileExit1);
    Wettkampf1 = menuBar()->addMenu(QStringLiteral("Wettkampf"));
    Wettkampf1->setObjectName(QStringLiteral("Wettkampf1"));
    Wettkampf1->addActions({Kopfdaten, Gastmannschaft, Sortieren});
    Einstellungen1 = menuBar()->addMenu(QStringLiteral("Einstellungen"));
    Einstellungen1->setObjectName(QStringLiteral("Einstellungen1"));
    Einstellungen1->addActions({Heimmannschaften, Optionen1});
    Fenster1 = menuBar()->addMenu(QStringLiteral("&Fenster"));
    Fenster1->setObjectName(QStringLiteral("Fenster1"));
    Fenster1->addActions({WindowCascade1, WindowTileHorizontal1, WindowTileVertical1, WindowMinimizeAll1});
    Hilfe1 = menuBar()->addMenu(QStringLiteral("&Hilfe"));
    Hilfe1->setObjectName(QStringLiteral("Hilfe1"));
    Hilfe1->addActions({ActionHileOnline, BedienungdesHilfesystems1});
    Hilfe1->addSeparator();
    Hilfe1->addAction(HelpAbout1);

    ToolBar1 = addToolBar(QStringLiteral("Werkzeuge"));
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    ToolBar1->addActions({FileNew1, FileOpen1, FileSave1, Filedrucken, Kopfdaten, Gastmannschaft, Sortieren,
                          Heimmannschaften, ActionHileOnline});

    // Wraps a member function of the match window so the action runs it on the active window and
    // does nothing when none is active.
    auto aktiv = [this](void (TWettkampfFenster::*befehl)()) {
        return [this, befehl] {
            if (TWettkampfFenster *k = AktivesKind())
                (k->*befehl)();
        };
    };
    connect(FileNew1, &QAction::triggered, this, &TMainForm::NeuerWettkampf);
    connect(FileOpen1, &QAction::triggered, this, [this] {
        if (m_befehle.Oeffnen)
            m_befehle.Oeffnen();
    });
    // Closing goes through the window's own close question.
    connect(Schlieen1, &QAction::triggered, this, [this] {
        if (TWettkampfFenster *k = AktivesKind())
            k->CanCloseChild();
    });
    connect(FileSave1, &QAction::triggered, this, aktiv(&TWettkampfFenster::SaveCompetition));
    connect(FileSaveAs1, &QAction::triggered, this, aktiv(&TWettkampfFenster::SaveCompetitionAs));
    connect(ExportOnlinemelder1, &QAction::triggered, this, aktiv(&TWettkampfFenster::ExportOnlineReport));
    connect(Senden, &QAction::triggered, this, aktiv(&TWettkampfFenster::MailCompetition));
    connect(Filedrucken, &QAction::triggered, this, aktiv(&TWettkampfFenster::PrintProtocol));
    connect(FileExit1, &QAction::triggered, this, &QWidget::close);
    // The guest team uses an active window or creates one, announced first; the header data does
    // the same without the message.
    connect(Gastmannschaft, &QAction::triggered, this, [this] {
        if (TWettkampfFenster *k = AktivOderNeu(true))
            k->EditGuestTeam();
    });
    connect(Kopfdaten, &QAction::triggered, this, [this] {
        if (TWettkampfFenster *k = AktivOderNeu(false))
            k->EditHeader();
    });
    connect(Sortieren, &QAction::triggered, this, aktiv(&TWettkampfFenster::SortTeams));
    connect(Heimmannschaften, &QAction::triggered, this, [this] {
        if (OnHeimmannschaften)
            OnHeimmannschaften();
    });
    connect(Optionen1, &QAction::triggered, this, [this] {
        if (OnOptionen)
            OnOptionen();
    });
    // Maximized windows are restored first, since a maximized window keeps filling the area and is
    // not cascaded.
    connect(WindowCascade1, &QAction::triggered, this, [this] {
        for (QMdiSubWindow *w : m_mdi->subWindowList())
            if (w->isMaximized())
                w->showNormal();
        m_mdi->cascadeSubWindows();
    });
    connect(WindowTileHorizontal1, &QAction::triggered, this, [this] { Anordnen(Qt::Horizontal); });
    connect(WindowTileVertical1, &QAction::triggered, this, [this] { Anordnen(Qt::Vertical); });
    connect(WindowMinimizeAll1, &QAction::triggered, this, [this] {
        for (QMdiSubWindow *w : m_mdi->subWindowList())
            w->showMinimized();
    });
    // Two help calls in order: first the program's topic, then the contents.
    connect(ActionHileOnline, &QAction::triggered, this, [this] {
        // The program's topic, then the contents of its help.
        m_dialoge.ShowHelpTopic(kHilfeProgramm);
        m_dialoge.ShowHelpTopic(kHilfeInhalt);
    });
    connect(BedienungdesHilfesystems1, &QAction::triggered, this,
            [this] { m_dialoge.ShowHelpTopic(kHilfeBedienung); });
    connect(HelpAbout1, &QAction::triggered, this, [this] {
        if (OnInfo)
            OnInfo();
    });
    // Activating another sub window enables or disables the commands for it.
    connect(m_mdi, &QMdiArea::subWindowActivated, this, &TMainForm::BefehleAktualisieren);

    // The match actions are shown or hidden and enabled for the commands as they stand at
    // construction; SetWettkampfBefehle repeats this.
    WettkampfBefehlZeigen();
    BefehleAktualisieren();
}

TMainForm::~TMainForm() = default;

qint64 TMainForm::Jetzt() const
{
    // A test can set Uhr to control the time; otherwise the monotone clock is used.
    return Uhr ? Uhr() : MonotoneZeit();
}

void TMainForm::SetWettkampfBefehle(TWettkampfBefehle befehle)
{
    // A new set of commands changes which actions are visible and whether recent entries exist, so
    // both are rebuilt.
    m_befehle = std::move(befehle);
    WettkampfBefehlZeigen();
    RebuildRecentMenu();
    BefehleAktualisieren();
}

void TMainForm::WettkampfBefehlZeigen()
{
    // The "Neu" command decides whether this window works with matches at all; without it the
    // match actions and the "Wettkampf" menu stay hidden.
    const bool wettkampf = bool(m_befehle.Neu);
    for (QAction *a : {FileNew1, Schlieen1, FileSave1, FileSaveAs1, ExportOnlinemelder1, Gastmannschaft, Kopfdaten,
                       Sortieren})
        a->setVisible(wettkampf);
    FileOpen1->setVisible(bool(m_befehle.Oeffnen));
    Senden->setVisible(wettkampf && m_befehle.Email);
    Filedrucken->setVisible(wettkampf && m_befehle.Drucken);
    Wettkampf1->menuAction()->setVisible(wettkampf);
}

QMdiSubWindow *TMainForm::KindHinzufuegen(TWettkampfFenster *fenster)
{
    // WA_DeleteOnClose deletes the sub window, and with it the match window, when it is closed.
    QMdiSubWindow *sub = m_mdi->addSubWindow(fenster);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    connect(fenster, &TWettkampfFenster::ZustandGeaendert, this, &TMainForm::BefehleAktualisieren);
    // Queued, so the update runs after the destruction has finished rather than while the dying
    // window is still being torn down.
    connect(sub, &QObject::destroyed, this, &TMainForm::BefehleAktualisieren, Qt::QueuedConnection);
    // A new match window opens maximized and active, and the commands are updated for it.
    sub->showMaximized();
    m_mdi->setActiveSubWindow(sub);
    BefehleAktualisieren();
    return sub;
}

TWettkampfFenster *TMainForm::AktivesKind() const
{
    QMdiSubWindow *sub = m_mdi->activeSubWindow();
    // Null when no sub window is active or its widget is not a match window.
    return sub ? qobject_cast<TWettkampfFenster *>(sub->widget()) : nullptr;
}

QList<TWettkampfFenster *> TMainForm::Kinder() const
{
    QList<TWettkampfFenster *> kinder;
    for (QMdiSubWindow *sub : m_mdi->subWindowList())
        if (auto *k = qobject_cast<TWettkampfFenster *>(sub->widget()))
            kinder << k;
    return kinder;
}

void TMainForm::BefehleAktualisieren()
{
    TWettkampfFenster *aktiv = AktivesKind();
    const bool vorhanden = !Kinder().isEmpty();
    Schlieen1->setEnabled(aktiv != nullptr);
    // Save needs an active window with changes; Save As, mail, print, guest team and header only
    // need some match window to exist.
    FileSave1->setEnabled(aktiv && aktiv->Geaendert());
    FileSaveAs1->setEnabled(vorhanden);
    Senden->setEnabled(vorhanden);
    Filedrucken->setEnabled(vorhanden);
    Gastmannschaft->setEnabled(vorhanden);
    Kopfdaten->setEnabled(vorhanden);
    // Sorting also needs the active window to allow it.
    Sortieren->setEnabled(vorhanden && aktiv && aktiv->SortierenErlaubt());
}

void TMainForm::NeuerWettkampf()
{
    if (m_befehle.Neu)
        m_befehle.Neu();
}

// The active window if there is one; otherwise a new one from "Neu", or null when no such command
// is set.
TWettkampfFenster *TMainForm::AktivOderNeu(bool ankuendigen)
{
    if (TWettkampfFenster *k = AktivesKind())
        return k;
    if (!m_befehle.Neu)
        return nullptr;
    if (ankuendigen)
        m_dialoge.ShowMessage(QStringLiteral("Ein neuer Wettbewerb wird angelegt"));
    return m_befehle.Neu();
}

// Only visible windows that are not minimized are arranged; with none, nothing happens.
void TMainForm::Anordnen(Qt::Orientation richtung)
{
    QList<QMdiSubWindow *> fenster;
    for (QMdiSubWindow *w : m_mdi->subWindowList())
        if (w->isVisible() && !w->isMinimized())
            fenster << w;
    if (fenster.isEmpty())
        return;
    const QRect flaeche = m_mdi->viewport()->rect();
    const int n = int(fenster.size());
    for (int i = 0; i < n; ++i) {
        QMdiSubWindow *w = fenster[i];
        if (w->isMaximized())
            w->showNormal();
        // Horizontal: strips one above the other; vertical: columns side by side.
        if (richtung == Qt::Horizontal) {
            // Each edge is computed from i * size / n so the strips meet without gaps: for a
            // height of 601 and three windows the edges are 0, 200, 400 and 601.
            const int oben = flaeche.height() * i / n;
            const int unten = flaeche.height() * (i + 1) / n;
            w->setGeometry(0, oben, flaeche.width(), unten - oben);
        } else {
            const int links = flaeche.width() * i / n;
            const int rechts = flaeche.width() * (i + 1) / n;
            w->setGeometry(links, 0, rechts - links, flaeche.height());
        }
    }
}

void TMainForm::RebuildRecentMenu()
{
    // deleteLater defers destruction to the event loop, so a rebuild started from an entry's own
    // triggered handler does not destroy that entry mid-signal.
    for (QAction *a : m_historie) {
        Datei1->removeAction(a);
        a->deleteLater();
    }
    m_historie.clear();
    if (m_historieTrenner) {
        Datei1->removeAction(m_historieTrenner);
        m_historieTrenner->deleteLater();
        m_historieTrenner = nullptr;
    }
    // The entries open matches: they come with the match window.
    if (!m_befehle.HistorieOeffnen)
        return;
    // The separator is kept so the next rebuild can remove it together with the entries.
    m_historieTrenner = Datei1->addSeparator();
    for (const QString &pfad : m_einstellungen.HistorieEintraege()) {
        QAction *a = Datei1->addAction(MenueText(pfad));
        // Entries are named Historie1, Historie2, … in menu order.
        a->setObjectName(QStringLiteral("Historie%1").arg(m_historie.size() + 1));
        // The path itself travels with the entry, whatever the menu makes of its text.
        a->setData(pfad);
        connect(a, &QAction::triggered, this, [this, a] { HistoryClick(a); });
        m_historie << a;
    }
}

void TMainForm::HistoryClick(QAction *eintrag)
{
    // The path is taken from the action's data, not from its escaped text.
    const QString pfad = eintrag->data().toString();
    if (m_befehle.HistorieOeffnen)
        m_befehle.HistorieOeffnen(pfad);
}

void TMainForm::HistorieEintragen(const QString &pfad)
{
    // The menu is rebuilt only when the settings report that the list was changed.
    if (m_einstellungen.HistorieEintragen(pfad))
        RebuildRecentMenu();
}

void TMainForm::FormActivate()
{
    // Activation rebuilds the recent list from the settings and records the time.
    RebuildRecentMenu();
    m_letzteAktivierung = Jetzt();
}

void TMainForm::FormDeactivate()
{
    // Deactivation records the time as well; BeendenFragen compares against it.
    m_letzteAktivierung = Jetzt();
}

void TMainForm::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ActivationChange) {
        if (isActiveWindow())
            FormActivate();
        else
            FormDeactivate();
    }
    QMainWindow::changeEvent(event);
}

bool TMainForm::FormClose()
{
    // Every match window closes first, each with its own save question;
    // Cancel in one keeps the program and that window open.
    QList<QPointer<TWettkampfFenster>> offen;
    // The active window is asked first, then the rest in list order; QPointer turns into null for
    // a window already deleted while the list is worked through.
    if (TWettkampfFenster *aktiv = AktivesKind())
        offen << aktiv;
    for (TWettkampfFenster *k : Kinder())
        if (k != AktivesKind())
            offen << k;
    for (const QPointer<TWettkampfFenster> &k : offen) {
        if (!k)
            continue;
        // A refused close stops at once: the windows asked so far are already closed, the others
        // stay open.
        if (!k->CanCloseChild())
            return false;
        // Pending deferred deletions are processed now, so any window deleted by the previous step
        // is gone before the next is asked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The list is written once the matches are closed: a match saved by its
    // close question is in it.
    if (const TSchreibErgebnis e = SaveRecentFiles(m_einstellungsDatei, m_einstellungen); !e)
        m_dialoge.MessageDlg(QStringLiteral("Die Liste der zuletzt geöffneten Wettkämpfe konnte nicht gespeichert "
                                            "werden.\n%1")
                                 .arg(e.Text()),
                             MsgType::Warning, mbOK);
    // BeendenFragen decides from the current time and the last activation change whether the
    // confirmation is asked; any answer other than Yes keeps the program open.
    if (BeendenFragen(Jetzt(), m_letzteAktivierung)
        && m_dialoge.MessageDlg(QStringLiteral("Programm beenden ?"), MsgType::Confirmation, mbYes | mbNo) != MsgResult::Yes)
        return false;
    return true;
}

void TMainForm::closeEvent(QCloseEvent *event)
{
    // The close event is accepted only when FormClose allows quitting.
    if (FormClose())
        event->accept();
    else
        event->ignore();
}

} // namespace orvo::liga
