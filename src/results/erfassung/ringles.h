#pragma once
// The result capture from a ring-reading machine without its window: the
// selection of shooting types and its combination, the scanner input of
// festival mode, the checks before the machine starts, the machine
// settings of the reading and the save of what was read. TFRingles binds
// its controls to this class.
//
//   TRingles erfassung(verbindung, setupdat, setupdatausw, dialoge);
//   erfassung.AuswahlSetzen({3, 7});                   // runs the combination
//   if (auto start = erfassung.Starten("17", fenster.Geraeteeinstellung)) {
//       fenster.Geraeteeinstellung = start->Einstellung; ...
//   }
//   erfassung.ErgebnisseSpeichern(schuesse, [](const TSpeicherBericht &) { ... });
//
// The reading is saved for the start number, series and selection that
// were checked when it started: a start number typed for the next starter
// while the machine reads does not take the shots.
#include "core/settings/setupdat.h"
#include "platform/dialogs.h"
#include "results/erfassung/ergebnisspeicher.h"
#include "results/erfassung/kombination.h"
#include "shared/device/rmeinstellung.h"
#include "shared/help.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace orvo {

inline const QString kHilfeErfassung = HelpId("EERinglSchusseingabe");

// What the reading window gets for a reading.
struct TLesestart {
    TRMEinstellung Einstellung;
    bool Punktemodus = false;
    double Punktefaktor = 0.0;
    QString Namenszeile;        // start number and name (the starter label)
};

class TRingles {
public:
    TRingles(std::function<QSqlDatabase()> verbindung, const TSetupdat &setupdat, const tSetupdatausw &setupdatausw,
             IUserDialogs &dialoge);
    ~TRingles();

    // --- selection and combination ------------------------------------------
    const QList<int> &Auswahl() const { return m_auswahl; }
    // Takes a new selection and builds its combination (messages shown).
    void AuswahlSetzen(const QList<int> &auswahl);
    // Builds the table and checks the combination; warnings and the refusal
    // are shown in order. True when the reading may start.
    bool KombinationAufbauen();
    bool StartMoeglich() const { return m_startMoeglich; }
    const std::vector<TAuswahlTabellenZeile> &Tabelle() const { return m_kombination.Tabelle; }
    const TKombination &Kombination() const { return m_kombination; }
    // A click on series cell `serie` (1..12) of table row `zeile`.
    void SerieUmschalten(int zeile, int serie);

    // --- scanner (festival mode) --------------------------------------------------
    // Enter in the scanner memo: the lines are read (start number, sheet
    // codes); a refusal goes to FehlerRotAnzeigen. Returns the cleaned lines
    // and the start number for the edit, if a line brought one.
    TScannerErgebnis ScannerEnter(const QStringList &zeilen, const QString &startnummerText);

    // --- start -----------------------------------------------------------------------
    // The checks before the machine starts (starter, series, class, series
    // limit) and the settings of the reading. `bisher` is the reading
    // window's record (hole-centre counting and imprint switch stay).
    // Nothing when the reading must not start (the user was told).
    std::optional<TLesestart> Starten(const QString &startnummerText, const TRMEinstellung &bisher);
    // The starter label: start number, name ("-----" at first).
    const QString &Startername() const { return m_startername; }
    void SetStartername(const QString &text) { m_startername = text; }

    // --- save --------------------------------------------------------------------
    // Saves the shots of the reading started last; `fertig` gets the outcome.
    void ErgebnisseSpeichern(const TSchussArray &schuesse, std::function<void(const TSpeicherBericht &)> fertig);
    TErgebnisSpeicher &Speicher() { return *m_speicher; }
    // The reading the next save stores (start number, series, selection).
    const std::optional<TMaschinenLesung> &Lesung() const { return m_lesung; }

    // Shows a capture error in the red window (set by the window; by default
    // an error message).
    std::function<void(const QString &text)> FehlerRotAnzeigen;

private:
    std::map<int, TSchiessartDaten> ArtenLaden(const QList<int> &ids) const;
    std::optional<int> ArtZuKennung(const QString &code) const;
    bool RegelnPruefen(const QStringList &texte);
    void Fehler(const QString &text);

    std::function<QSqlDatabase()> m_verbindung;
    const TSetupdat &m_setupdat;
    const tSetupdatausw &m_setupdatausw;
    IUserDialogs &m_dialoge;
    std::unique_ptr<TErgebnisSpeicher> m_speicher;
    QList<int> m_auswahl;
    TKombination m_kombination;
    bool m_startMoeglich = false;
    QString m_startername = QStringLiteral("-----");
    std::optional<TMaschinenLesung> m_lesung;
};

} // namespace orvo
