#pragma once
// The evaluation run of the sorting form: evaluates the chosen disciplines
// one after the other by their sort codes, runs the team evaluation where a
// discipline asks for it, and stamps each evaluated discipline with the time
// of the run (Wettb_def.zeitstempel).
//
// Each discipline's new ranking, its team evaluation and its stamp are
// written in one transaction. A discipline that is not evaluated (a
// selection message, an unknown sort code, a sort code or team evaluation
// this version cannot do, a special-sort program that did not start or did
// not finish in time) keeps its ranking and its stamp, gets no team
// evaluation, and is named in a message; the run goes on. An error (1301,
// 1302, a database error) ends the run at that discipline, which keeps its
// ranking and stamp.
//
// Special sort (sort code "sonder"): the program named by the discipline
// option "sonder" is started from the special-sort folder of the suite by
// its bare name, with the discipline id as its only argument, without a
// shell. Before the start the run sets the discipline's zeitstempel to 0,
// the value that means "not yet evaluated"; the program evaluates the
// discipline, writes its Raenge rows and then sets zeitstempel to any other
// value (the current time as "yyyy-MM-ddTHH:mm:ss" is the custom). The run
// polls every 300 ms, at most 51 times; it does not wait inside the logic
// but returns the wait to its caller (Weiter), so that the window stays
// responsive.
#include "platform/dialogs.h"
#include "results/auswertung/disziplinauswerten.h"
#include "results/auswertung/einstellungen.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace orvo {

// What the run does for a discipline with teams.
enum class TMannschaftsSchritt {
    Keiner,                // nothing
    TeilerModus,           // team evaluation in teiler mode
    RingModus,             // team evaluation in ring mode
    MeldungAbwechselnd,    // "Fehler: Eine Mannschafts-Sortierung mit abwechselnd Ring und Blattl ist nicht möglich."
    MeldungNichtMoeglich,  // "Fehler: Eine Mannschafts-Sortierung ist nicht möglich."
};

// One line of the dispatch table.
struct TSortcode {
    QString code;                                   // upper case
    std::optional<TAuswertungsCode> auswertung;     // none: special sort
    TMannschaftsSchritt mannschaft = TMannschaftsSchritt::Keiner;
    int gleichstandSpalte = 0;                      // tie column; -1: the series length
};
const std::vector<TSortcode> &SortcodeTabelle();
// The line of a sort code (compared in upper case, blanks around ignored).
std::optional<TSortcode> SortcodeSuchen(const QString &sortierung);

// The team evaluation of a discipline whose individual ranking has just
// been written (in the same transaction): teiler or ring mode and the tie
// column. It tells the user through the dialogs it is given; an exception
// ends the run and takes the discipline's new ranking with it.
using TMannschaftWertung = std::function<void(const QSqlDatabase &db, int disziplinId, bool teilerModus,
                                              int gleichstandSpalte, IUserDialogs &dialoge)>;
// Starts a program without a shell; false when it could not be started.
using TProgrammStart = std::function<bool(const QString &programm, const QStringList &argumente,
                                          const QString &arbeitsordner)>;

struct TSortierLaufOptionen {
    TAuswertungsUmgebung umgebung;
    std::function<QDateTime()> jetzt;         // the time of the stamps; empty: the clock
    TMannschaftWertung mannschaftWerten;      // empty: teams cannot be evaluated yet
    TProgrammStart programmStarten;           // empty: QProcess::startDetached
    int abfrageAbstandMs = 300;
    int abfragenMax = 51;
};

class TSortierLauf {
public:
    enum class TAusgang { Ausgewertet, NichtAusgewertet, Fehler };

    // `status` shows the progress texts (status bar); messages go to
    // `dialoge` as errors.
    TSortierLauf(QSqlDatabase db, std::vector<int> disziplinen, TSortierLaufOptionen optionen, IUserDialogs &dialoge,
                 TStatusMeldung status = {});

    // One step of the run: one discipline, or one poll of a special-sort
    // program. Returns how long to wait before the next call (0: at once),
    // or nullopt when the run has ended. Between the steps the caller's
    // window stays responsive.
    std::optional<int> Weiter();
    bool Beendet() const { return m_beendet; }

    // How each located discipline ended, in run order.
    const std::vector<std::pair<int, TAusgang>> &Ausgaenge() const { return m_ausgaenge; }

    // The message that names a discipline that was not evaluated.
    static QString NichtAusgewertet(const QString &meldung, const QString &titel);

private:
    struct TDisziplin {
        int id = 0;
        QString titel;
        QString sortierung;
        bool mannschaft = false;
    };

    void Naechste();
    void Auswerten(const TDisziplin &d, const TSortcode &s);
    void SonderStarten(const TDisziplin &d);
    bool SonderAbfragen();
    void Stempeln(int id);
    void Nicht(const TDisziplin &d, const QString &meldung);
    void Melden(const QString &text);
    void Status(const QString &text);
    QDateTime Jetzt() const;

    QSqlDatabase m_db;
    std::vector<int> m_disziplinen;
    std::size_t m_naechste = 0;
    TSortierLaufOptionen m_optionen;
    IUserDialogs &m_dialoge;
    TStatusMeldung m_status;
    bool m_beendet = false;
    std::vector<std::pair<int, TAusgang>> m_ausgaenge;

    // A special-sort program being waited for.
    std::optional<TDisziplin> m_sonder;
    int m_abfragen = 0;
};

// Whether a zeitstempel value says "evaluated" (anything but empty and 0).
bool ZeitstempelGesetzt(const QVariant &wert);

// Texts of the run.
namespace sortiertexte {
QString Laden(const QString &titel);            // "Daten von "<Titel>" werden geladen"
QString Beendet();                              // "Sortierung beendet"
QString UnbekannteMethode();                    // "Fehler: Unbekannte Sortiermethode"
QString MannschaftAbwechselnd();
QString MannschaftNichtMoeglich();
QString SonderZeitlimit();                      // "Sondersortierung fehlerhaft. (Zeitlimit überschritten)"
QString SonderKeinProgramm();
QString SonderNameUngueltig();
QString SonderNichtGefunden(const QString &name, const QString &ordner);
QString SonderNichtGestartet(const QString &name);
QString SortierungNochNicht(const QString &code);
QString MannschaftNochNicht();
QString Abgebrochen(const QString &fehler, const QString &titel);
} // namespace sortiertexte

} // namespace orvo
