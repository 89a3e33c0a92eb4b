#pragma once
// The member program put together as apps/mitglieder does (its parts
// registered on a context with scripted dialogs), and clicks into its windows
// as a user makes them.
#include "members/fenster/programm/abrechnungsbereich.h"
#include "members/fenster/programm/bankbereich.h"
#include "members/fenster/programm/importbereich.h"
#include "members/fenster/programm/mitgliederkern.h"
#include "members/fenster/programm/reportbereich.h"
#include "members/fenster/programm/stammdatenbereich.h"
#include "support/testsupport.h"

#include <QMainWindow>
#include <QSqlDatabase>
#include <QStringList>

#include <functional>

class QAbstractButton;
class QAbstractItemView;

namespace mgtest {

struct Programm {
    Programm();
    void Starten();
    // Starts on a fresh delivered database named in the registry (filled by
    // `vorbereiten` first); its path.
    QString MitDatenbankStarten(const std::function<void(const QSqlDatabase &)> &vorbereiten = {});
    // Starts as above and shows the main window; false when it did not show.
    bool FensterZeigen(const std::function<void(const QSqlDatabase &)> &vorbereiten = {});

    testing_support::ScriptedMessages meldungen;
    orvo::TMitgliederKontext k{meldungen};
    orvo::TMitgliederKern kern;
    orvo::TStammdatenBereich stammdaten;
    orvo::TImportBereich importe;
    orvo::TBankBereich bank;
    orvo::TReportBereich reports;
    orvo::TAbrechnungsBereich abrechnung;
    QStringList gestartet;
    int beendet = 0;
};

// What runs inside a modal window an action opens; the window is closed
// afterwards unless it closed itself.
using TImFenster = std::function<void(QWidget *fenster)>;

// Clicks a menu entry as a user does: the menu's title in the menu bar, then
// the entry in the menu that opens; an empty `menue` clicks an entry of the
// menu bar itself. A modal window the entry opens is handed to `imFenster`,
// its title to `modal`, and closed. False when the menu or entry cannot be
// clicked (hidden, or not there).
bool MenueKlicken(QMainWindow &fenster, const QString &menue, const QString &eintrag, QString *modal = nullptr,
                  const TImFenster &imFenster = {});

// Clicks a button; a modal window it opens is handed to `imFenster` and
// closed. False when the button is hidden or disabled.
bool KnopfKlicken(QAbstractButton *knopf, const TImFenster &imFenster = {});

// The cell editor a grid has open (a line, or the drop-down of a look-up
// column), nullptr when none.
QWidget *OffenerEditor(QAbstractItemView *gitter);
// Keys go where a user's keys go: into the open cell editor, else the grid;
// one at a time, so that the first key typed on a cell opens its editor.
void Tippen(QAbstractItemView *gitter, const QString &text);
void Taste(QAbstractItemView *gitter, Qt::Key taste);

} // namespace mgtest
