#pragma once
// What the member program owns and hands to its parts: the dialogs, the
// settings object, the shared constants, the data module, the main window
// and the help window, the start-up rows and the menu handlers. One object
// per program run (apps/mitglieder); each part of the program registers its
// rows and handlers and creates its windows when first opened.
//
//   class TBeitragsBereich : public TMitgliederBereich {
//   public:
//       void Registrieren(TMitgliederKontext &k) override {
//           k.SetzeMenueHandler(mgmenue::Beitragsstufen, [this, &k] { stufen(k).exec(); });
//       }
//       ...
//   };
#include "core/startup/startupsequence.h"
#include "members/fenster/druckmenue.h"
#include "members/programmstart.h"
#include "members/setupdaten.h"
#include "platform/dialogs.h"
#include "shared/kirmoconsts.h"

#include <QSqlDatabase>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class QWidget;

namespace orvo {

class TDM;
class TFMG;
class TFHilfe;
class TFsetup;

// The creation order of the member program: the data module, the main
// window, then its windows; rows without a creator are windows created when
// first opened (or not part of this version).
const std::vector<TStartupStep> &MitgliederStartTabelle();

struct TMitgliederKontext {
    explicit TMitgliederKontext(IUserDialogs &dialoge);
    ~TMitgliederKontext();
    TMitgliederKontext(const TMitgliederKontext &) = delete;
    TMitgliederKontext &operator=(const TMitgliederKontext &) = delete;

    // How everything asks and tells the user.
    IUserDialogs &Dialoge;
    // The program's settings (creditor account, e-mail, sport year, database
    // path), loaded by the settings row of the start-up.
    tSetupdaten Setupdaten;
    // Work folder and the first-start flag.
    TKirmoConsts Konstanten;
    // The rows of the start-up; each part sets the creators of its rows.
    TStartRegister Start;

    std::unique_ptr<TDM> DM;
    std::unique_ptr<TFMG> FMG;
    std::unique_ptr<TFHilfe> Hilfe;
    std::unique_ptr<TFsetup> Fsetup;

    // The open member database (invalid while none is open).
    QSqlDatabase Verbindung() const;
    std::function<QSqlDatabase()> Verbindungsquelle() const;
    // The parent of the program's windows (the main window once it exists).
    QWidget *Hauptfenster() const;

    // The handler of a main-menu entry (mgmenue, members/fenster/fmg.h); the
    // entry shows once it has one.
    void SetzeMenueHandler(const QString &eintrag, std::function<void()> handler);
    // The handler of a main-window button (mgknopf, members/fenster/fmg.h);
    // the button shows once it has one.
    void SetzeKnopfHandler(const QString &knopf, std::function<void()> handler);
    // Puts the handlers on the main window (when it is created).
    void MenueAnwenden();

    // The self-restart: the program's own file started anew, this run ended.
    TProgrammStarter Starter = DetachedStarter();
    std::function<void()> Beenden;
    bool Neustart();

    // Run in order when the main window first shows on a connected database
    // (one-time conversions of the database); one that returns true has
    // requested the program's restart and the rest do not run.
    std::vector<std::function<bool()>> BeimErstenZeigen;
    void ErstesZeigen();

    // Services one part offers the others; empty while it has not registered.
    // "Datenbank verkleinern/reparieren" of the settings.
    std::function<void()> DatenbankVerkleinern;
    // The preview of a report design of qrdesigns by its id (the print part).
    std::function<void(int qrdId)> DesignVorschau;
    // The same as a modal preview: returns once the user has closed it.
    std::function<void(int qrdId)> DesignVorschauAbwarten;
    // The designs of a print group for a drop-down (the print part; an empty
    // group is told to the user).
    std::function<std::vector<TDesignEintrag>(const QString &gruppe)> DesignsDerGruppe;
    // Both as the print drop-downs take them (empty while not offered).
    TDruckquelle Druckquelle() const { return TDruckquelle{DesignsDerGruppe, DesignVorschau}; }

private:
    std::map<QString, std::function<void()>> m_menue;
    std::map<QString, std::function<void()>> m_knoepfe;
};

class TMitgliederBereich {
public:
    virtual ~TMitgliederBereich() = default;
    virtual void Registrieren(TMitgliederKontext &k) = 0;
};

} // namespace orvo
