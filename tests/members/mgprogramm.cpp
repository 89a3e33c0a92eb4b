/*
 * Puts the member program together for the tests and drives its windows. The constructor gives the
 * context hooks that record launched programs and quit calls instead of performing them. It then
 * registers all parts on that context. MitDatenbankStarten prepares a fresh database, names it in
 * the cleared registry, and runs the startup steps. The click helpers poll with a timer for a
 * modal window, because a modal window blocks the click call until it closes. The key helpers send
 * input to whatever editor is open on a grid.
 */
#include "mgprogramm.h"

#include "members/dm.h"
#include "members/mitgliederdb.h"
#include "mgfixture.h"
#include "platform/registrystore.h"
#include "shared/erststart.h"
#include "members/fenster/fmg.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTest>
#include <QTimer>

using namespace orvo;

namespace mgtest {

Programm::Programm()
{
    // Launches are recorded and always reported as successful, so no real process starts.
    k.Starter = [this](const QString &programm, const QStringList &) {
        gestartet << programm;
        return true;
    };
    k.Beenden = [this] { ++beendet; };
    kern.Registrieren(k);
    stammdaten.Registrieren(k);
    importe.Registrieren(k);
    bank.Registrieren(k);
    reports.Registrieren(k);
    abrechnung.Registrieren(k);
}

void Programm::Starten()
{
    RunStartupSequence(k.Start.Schritte(), [](const QString &) {});
}

QString Programm::MitDatenbankStarten(const std::function<void(const QSqlDatabase &)> &vorbereiten)
{
    // The registry is cleared first, so the only path in it is the one written below.
    RegistryLeeren();
    const QString pfad = NeueDatenbank();
    if (vorbereiten) {
        // The direct connection lives in this block only, so it is removed before the program
        // opens the file.
        TDirekt d(pfad);
        vorbereiten(d.db());
    }
    TRegistryStore reg;
    EXPECT_TRUE(reg.OpenKey(kProductKey, true));
    reg.WriteString(kMGPfadDaten, pfad);
    Starten();
    EXPECT_TRUE(k.DM->Verbunden());
    return pfad;
}

bool Programm::FensterZeigen(const std::function<void(const QSqlDatabase &)> &vorbereiten)
{
    MitDatenbankStarten(vorbereiten);
    // Without a connection the main window is not shown at all.
    if (!k.DM->Verbunden())
        return false;
    k.FMG->show();
    QApplication::setActiveWindow(k.FMG.get());
    return QTest::qWaitForWindowExposed(k.FMG.get());
}

namespace {

// Runs `ausloesen`; the first modal window that opens goes to `imFenster`
// and is closed afterwards.
void MitModal(const std::function<void()> &ausloesen, QString *modal, const TImFenster &imFenster)
{
    // The timer also fires inside the nested event loop of a modal window that the click opens.
    // That is where the window is handled, since the click does not return until the window
    // closes.
    QTimer warten;
    warten.setInterval(10);
    QObject::connect(&warten, &QTimer::timeout, [&] {
        // Only the first modal window is handled; the timer stops at once.
        if (QWidget *w = QApplication::activeModalWidget()) {
            warten.stop();
            // A QPointer is used because `imFenster` may close and delete the window, and a plain
            // pointer would then dangle.
            QPointer<QWidget> fenster(w);
            if (modal)
                *modal = w->windowTitle();
            if (imFenster)
                imFenster(w);
            if (fenster && fenster->isVisible())
                fenster->close();
        }
    });
    // Without `modal` or `imFenster`, no timer runs, and the wait below ends at once.
    if (modal || imFenster)
        warten.start();
    ausloesen();
    // Waits up to 200 × 10 ms = 2 s for a modal window that opens after `ausloesen` returns. The
    // loop ends early once the timer has stopped.
    for (int i = 0; i < 200 && warten.isActive(); ++i)
        QTest::qWait(10);
}

} // namespace

bool MenueKlicken(QMainWindow &fenster, const QString &menue, const QString &eintrag, QString *modal,
                  const TImFenster &imFenster)
{
    QMenuBar *leiste = fenster.menuBar();
    // The entry is found by object name anywhere under the window and must be visible.
    QAction *a = fenster.findChild<QAction *>(eintrag);
    if (!a || !a->isVisible())
        return false;
    if (menue.isEmpty()) {
        if (!leiste->actions().contains(a))
            return false;
        MitModal([&] { QTest::mouseClick(leiste, Qt::LeftButton, {}, leiste->actionGeometry(a).center()); }, modal,
                 imFenster);
        return true;
    }
    // "MenueExtras/MenueDatenImport": a menu of a menu.
    const QStringList pfad = menue.split(u'/');
    QMenu *m = nullptr;
    for (const QString &name : pfad) {
        // Every level is looked up under the menu bar by name, not under the previous menu. A
        // hidden level fails the whole path.
        auto *naechstes = leiste->findChild<QMenu *>(name);
        if (!naechstes || !naechstes->menuAction()->isVisible())
            return false;
        if (!m)
            QTest::mouseClick(leiste, Qt::LeftButton, {}, leiste->actionGeometry(naechstes->menuAction()).center());
        else
            QTest::mouseClick(m, Qt::LeftButton, {}, m->actionGeometry(naechstes->menuAction()).center());
        // Waits up to 100 × 10 ms = 1 s for the submenu to pop up.
        for (int i = 0; i < 100 && !naechstes->isVisible(); ++i)
            QTest::qWait(10);
        if (!naechstes->isVisible())
            return false;
        m = naechstes;
    }
    if (!m->actions().contains(a))
        return false;
    MitModal([&] { QTest::mouseClick(m, Qt::LeftButton, {}, m->actionGeometry(a).center()); }, modal, imFenster);
    // The click counts as made only when the menu closed afterwards.
    return !m->isVisible();
}

bool KnopfKlicken(QAbstractButton *knopf, const TImFenster &imFenster)
{
    if (!knopf || !knopf->isVisible() || !knopf->isEnabled())
        return false;
    MitModal([&] { QTest::mouseClick(knopf, Qt::LeftButton); }, nullptr, imFenster);
    return true;
}

QWidget *OffenerEditor(QAbstractItemView *gitter)
{
    // The editor is the first visible line edit or combo box that is a direct child of the
    // viewport.
    for (QWidget *w : gitter->viewport()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (w->isVisible() && (qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w)))
            return w;
    return nullptr;
}

namespace {

QWidget *Ziel(QAbstractItemView *gitter)
{
    QWidget *editor = OffenerEditor(gitter);
    return editor ? editor : gitter;
}

} // namespace

void Tippen(QAbstractItemView *gitter, const QString &text)
{
    // The target is looked up again for each character, because the first key may have opened an
    // editor.
    for (const QChar c : text)
        QTest::keyClicks(Ziel(gitter), QString(c));
}

void Taste(QAbstractItemView *gitter, Qt::Key taste)
{
    QTest::keyClick(Ziel(gitter), taste);
    // Return closes the cell editor through a queued call.
    QCoreApplication::processEvents();
}

} // namespace mgtest
