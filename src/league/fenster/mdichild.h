#pragma once
// The match window: one league match, home team left and guest team right,
// each in a grid of its places with their series and totals; the header in
// the status bar. It starts a match from a home team, loads and saves the
// match file, exports the file for the online reporting service, edits the
// guest team and the header and sorts the teams.
#include "league/fenster/wettkampffenster.h"
#include "league/heimmannschaften.h"
#include "league/setupdaten.h"
#include "league/wettkampf.h"
#include "platform/dialogs.h"

#include <QFont>
#include <QSet>

#include <functional>

class QLabel;
class QTimer;
class QStackedWidget;
class QStatusBar;
class QTableWidget;

namespace orvo {
class TFormRinglesen;
struct TVorschauUmgebung;
}

namespace orvo::liga {

class TFGast;

// What a match window uses of the program.
struct TWettkampfUmgebung {
    const tSetupdaten &Einstellungen;
    const THeimmannschaften &Heimmannschaften;
    IUserDialogs &Dialoge;
    TFGast &Gast;
    // The folder the export dialog used last (shared by every match window).
    QString &ExportOrdner;
    // A saved match enters its path in the recent list.
    std::function<void(const QString &pfad)> HistorieEintragen;
    // What the protocol previews receive (printers made on first use).
    std::function<TVorschauUmgebung &()> Vorschau;
    // The program's reading window (made on first use), for captures from the machine.
    std::function<TFormRinglesen &()> Ringlesen;
    // Shows the e-mail window for a saved match file.
    std::function<void(const QString &datei)> EmailSenden;
    // Whether another match window than `fenster` holds the file at `pfad`.
    std::function<bool(const QString &pfad, const TWettkampfFenster *fenster)> InAnderemFenster;
};

inline constexpr int kStatusPanels = 9;
// The smallest size in points in which team names and totals are shown
// where a row is high enough for it.
inline constexpr qreal kLesbarPt = 8;

// How a cell's text is drawn: its font and the text shown.
struct TZellenBild {
    QFont Schrift;
    QString Text;
    bool Umbruch = false;   // broken into lines between its words
};

class TMDIChild : public TWettkampfFenster {
    Q_OBJECT
public:
    explicit TMDIChild(TWettkampfUmgebung umgebung, QWidget *parent = nullptr);

    // "%3.1f" (tenth rings) or "%3.0f".
    void SetAnzeigeformat(const QString &format);
    // Chooses the home team and its starters; false when the choice was
    // cancelled (the window then closes itself).
    bool NewCompetition();
    // Reads the match file; false (after the message) when it cannot be read.
    bool LoadCompetition(const QString &pfad);

    const TWettkampf &Wettkampf() const { return m_w; }
    bool Geschlossen() const { return m_geschlossen; }
    void SetModified(bool geaendert);
    // Fills one grid and its totals.
    void ShowTeam(bool heim);
    // The font and text a cell of a team grid is drawn with: team names and
    // totals in the grid's size, at least kLesbarPt where the row is high
    // enough, smaller where they would not fit; a team name that does not
    // fit on one line in a readable size is broken between its words where
    // the row is high enough, and shortened only when it does not fit even
    // then; a total and the capture handle "..." of column 0 are never
    // shortened. `serien`: the series line of a shooter's cell instead of
    // his name (empty when the row has no room).
    TZellenBild ZellenBild(const QTableWidget *grid, int zeile, int spalte, bool serien = false) const;
    // A click on the capture handle of a place (1 .. 10): the shooter's shots
    // by hand (series or single shots) or from the machine, by the capture
    // mode of the header. A place without a name does nothing.
    void Erfassen(bool heim, int platz);

    bool Geaendert() const override { return m_geaendert; }
    bool SortierenErlaubt() const override { return m_w.Sortieren; }
    QString Dateiname() const override { return m_dateiname; }
    bool CanCloseChild() override;
    void SaveCompetition() override;
    void SaveCompetitionAs() override;
    void ExportOnlineReport() override;
    // Saves the match, then sends its file; nothing is sent when it was not saved.
    void MailCompetition() override;
    void PrintProtocol() override;
    void EditGuestTeam() override;
    void EditHeader() override;
    void SortTeams() override;

    QTableWidget *StringGrid1 = nullptr;   // home
    QTableWidget *StringGrid2 = nullptr;   // guest
    QStatusBar *StatusBar2 = nullptr;
    QLabel *Panel[kStatusPanels] = {};
    QLabel *KeinWettkampf = nullptr;       // shown until a match is created or loaded

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void GridsZeigen();
    void LayoutGrid(QTableWidget *grid);
    void KopfZeigen();
    bool Speichern(const QString &pfad, bool ersetzen);
    std::optional<QString> SpeicherPfad(bool ordnerSetzen);
    void Beschriften(const QString &pfad);
    // Lays out a protocol and shows its preview; false after a message.
    bool ProtokollZeigen(const QString &design, const QString &titel, bool einzelschuss);
    // The capture handle under a point of a grid's cells: the place, else 0.
    int ErfassungsPlatz(QTableWidget *grid, QPoint punkt) const;
    void VonHandErfassen(TYTeilnehmer &t, bool serien);
    void MaschineErfassen(TYTeilnehmer &t, QTableWidget *grid, int platz);

    TWettkampfUmgebung m_u;
    TWettkampf m_w;
    QString m_dateiname;
    bool m_geaendert = false;
    QSet<int> m_gedrueckt;   // keys pressed in a grid since the last save or load
    bool m_geschlossen = false;
    bool m_offen = false;   // a match was created or loaded
    QStackedWidget *m_seiten = nullptr;
};

} // namespace orvo::liga
