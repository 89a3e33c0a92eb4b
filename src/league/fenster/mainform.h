#pragma once
// The league program's main window: an MDI frame whose children are the
// open matches. It carries the menus, the tool bar and the commands, routes
// the file and match commands to the active match window, keeps the recent
// match files in its File menu and decides whether the program may end.
#include "league/setupdaten.h"
#include "platform/dialogs.h"

#include <QMainWindow>

#include <functional>

class QAction;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QToolBar;

namespace orvo::liga {

class TWettkampfFenster;

inline const QString kHauptfensterTitel = QStringLiteral("Pelvane - Rundenwettkampfprogramm  ");
// Milliseconds after an activation of the frame within which closing asks.
inline constexpr qint64 kBeendenFrageFrist = 2000;
// Whether closing asks "Programm beenden ?": only shortly after the frame
// was activated.
inline bool BeendenFragen(qint64 jetzt, qint64 letzteAktivierung)
{
    return jetzt - letzteAktivierung <= kBeendenFrageFrist;
}

// The match commands come with the match window: until they are given, the
// frame shows none of them.
struct TWettkampfBefehle {
    // Creates a match window, asks for its display and starts a new match;
    // the window or nullptr when no match was started.
    std::function<TWettkampfFenster *()> Neu;
    // "Ö&ffnen": asks for a match file and opens it.
    std::function<void()> Oeffnen;
    // A recent-file entry: opens that match file.
    std::function<void(const QString &pfad)> HistorieOeffnen;
    // "E-Mail senden" is offered.
    bool Email = false;
    // "Drucken" is offered.
    bool Drucken = false;
};

class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    // `einstellungen` holds the recent-file list; `einstellungsDatei` is
    // where the list is written when the program ends.
    TMainForm(tSetupdaten &einstellungen, QString einstellungsDatei, IUserDialogs &dialoge,
              QWidget *parent = nullptr);
    ~TMainForm() override;

    // What the frame's own commands open (set by the program).
    std::function<void()> OnHeimmannschaften;
    std::function<void()> OnOptionen;
    std::function<void()> OnInfo;
    // Monotonic milliseconds (tests replace it).
    std::function<qint64()> Uhr;

    void SetWettkampfBefehle(TWettkampfBefehle befehle);

    // Adds a match window as a maximised child and activates it.
    QMdiSubWindow *KindHinzufuegen(TWettkampfFenster *fenster);
    TWettkampfFenster *AktivesKind() const;
    QList<TWettkampfFenster *> Kinder() const;
    QMdiArea *MdiArea() const { return m_mdi; }

    // Builds the File menu's recent entries after "&Beenden" again.
    void RebuildRecentMenu();
    // A saved match: enters its path in the recent list (the menu follows).
    void HistorieEintragen(const QString &pfad);
    // The recent entries now in the File menu.
    QList<QAction *> HistorieAktionen() const { return m_historie; }

    // Enables the commands for the match windows as they are now.
    void BefehleAktualisieren();

    qint64 LetzteAktivierung() const { return m_letzteAktivierung; }

    // The commands (named as the designer named them).
    QAction *FileNew1, *FileOpen1, *Schlieen1, *FileSave1, *FileSaveAs1, *ExportOnlinemelder1, *Senden,
        *Filedrucken, *FileExit1, *Gastmannschaft, *Kopfdaten, *Sortieren, *Heimmannschaften, *Optionen1,
        *WindowCascade1, *WindowTileHorizontal1, *WindowTileVertical1, *WindowMinimizeAll1, *ActionHileOnline,
        *BedienungdesHilfesystems1, *HelpAbout1;
    QMenu *Datei1, *Wettkampf1, *Einstellungen1, *Fenster1, *Hilfe1;
    QToolBar *ToolBar1;

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void FormActivate();
    void FormDeactivate();
    bool FormClose();
    void HistoryClick(QAction *eintrag);
    void NeuerWettkampf();
    // "Kopfdaten" and "Gastmannschaft" start a match when none is active.
    TWettkampfFenster *AktivOderNeu(bool ankuendigen);
    void Anordnen(Qt::Orientation richtung);
    void WettkampfBefehlZeigen();
    qint64 Jetzt() const;

    tSetupdaten &m_einstellungen;
    QString m_einstellungsDatei;
    IUserDialogs &m_dialoge;
    QMdiArea *m_mdi;
    TWettkampfBefehle m_befehle;
    QList<QAction *> m_historie;
    QAction *m_historieTrenner = nullptr;
    qint64 m_letzteAktivierung = 0;
};

} // namespace orvo::liga
