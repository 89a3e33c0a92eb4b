#pragma once
// The club's home teams, kept in "RWSetup.ini" beside "setupRW.ini": one
// section per team, named by a decimal number, with the team's names, class,
// group, league, team size, shot counts, machine configuration and the
// shooters entitled to start ("T1" .. "T50": name;pass number;remark).
#include "platform/dateischreiber.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace orvo::liga {

inline constexpr int kStarterZeilen = 50;            // entries T1 .. T50
inline constexpr int kSichtbareStarterZeilen = 49;   // rows the editor shows
inline constexpr int kBemerkungImWettkampf = 10;     // remark characters a match takes
inline const QString kUnbenannt = QStringLiteral("unbenannt");

// "RWSetup.ini" in a folder.
QString HomeTeamsFileName(const QString &folder);

// The key of starter row n ("T1" .. "T50").
QString StarterSchluessel(int zeile);

struct TStarterZeile {
    QString Name;
    QString Passnr;
    QString Bemerkung;

    bool operator==(const TStarterZeile &) const = default;
};

// An entry "name;pass number;remark": the name up to the first ";", the pass
// number up to the second, the remark whole after it. nullopt for an entry
// without ";".
std::optional<TStarterZeile> StarterZeileAusEintrag(const QString &eintrag);
QString StarterEintrag(const TStarterZeile &zeile);

// A team as the editor shows it; counts as typed.
struct THeimmannschaft {
    QString MannIdent;
    QString Bezeichnung = kUnbenannt;
    QString Klasse = QStringLiteral("S");
    QString Gruppe;
    QString Liga;
    QString Mannschaftstaerke = QStringLiteral("4");
    QString OMannschafts = QStringLiteral("0");
    QString Schussanzahl = QStringLiteral("40");
    QString SchussanzahlSerie = QStringLiteral("10");
    bool Sortieren = false;
    QString Einstellkommando;
    std::array<TStarterZeile, kStarterZeilen> Starter{};   // rows 1 .. 50 at index 0 .. 49

    bool operator==(const THeimmannschaft &) const = default;
};

// The choices of the two shot-count boxes.
const QStringList &SchussanzahlWerte();        // 20, 30, 40, 50, 60
const QStringList &SchussanzahlSerieWerte();   // 5, 10, 12, 15

// The editor's checks in their order; the first failing one's message, or
// nothing when the team may be saved.
std::optional<QString> HeimmannschaftPruefen(const THeimmannschaft &m);

class THeimmannschaften {
public:
    explicit THeimmannschaften(QString fileName);
    const QString &FileName() const { return m_fileName; }

    struct TEintrag {
        QString Sektion;
        QString Bezeichnung;   // "unbenannt" when the section has none
    };
    // Every section in file order.
    QList<TEintrag> Liste() const;

    // The team of a section (missing keys give the editor's defaults; an
    // entry without ";" gives an empty row).
    THeimmannschaft Laden(const QString &sektion) const;
    // Writes the team's keys in their order, in one step; rows without a
    // name remove their key. False (the file as it was, the result says why)
    // when the file could not be written.
    TSchreibErgebnis Speichern(const QString &sektion, const THeimmannschaft &m) const;
    TSchreibErgebnis Loeschen(const QString &sektion) const;

    // The section for a new team: the last section's number plus 1 ("1"
    // without sections). When that is no number or names an existing
    // section, one above the highest numbered section.
    QString NeueSektion() const;

private:
    QString m_fileName;
};

// The home-team editor without its window: the team being edited, its
// section and the editor's flags.
class THeimmannschaftEditor {
public:
    explicit THeimmannschaftEditor(const THeimmannschaften &dateien) : m_dateien(dateien) {}

    THeimmannschaft Mannschaft;
    QString Sektion;
    bool Geaendert = false;
    bool NichtEingestellt = false;   // a new team whose machine was not set yet
    bool Offen = false;              // a team is being edited (fields shown)
    bool Loeschbar = false;          // an existing team ("Löschen")

    // "Neue Mannschaft": a new section; name "unbenannt", rows emptied, 40
    // shots in series of 10; the other fields and the configuration stay.
    void NeueMannschaft();
    // "Mannschaft ändern" after the chooser.
    void MannschaftOeffnen(const QString &sektion);

    // "&Speichern": the checks, then the keys. The message of a failed check
    // or of a failed write; nothing when saved.
    std::optional<QString> Speichern();
    // "Löschen" after the question; the message of a failed write, nothing
    // when the team is gone.
    std::optional<QString> Loeschen();
    // The machine configuration after the device dialog.
    void KalvoEinstellung(const QString &kommando, bool dialogGeaendert);
    // Fields hidden (after closing or deleting).
    void Schliessen();

    // "Wollen Sie die Mannschaft <name> wirklich löschen?"
    QString LoeschFrage() const;

private:
    static QString NichtGeschrieben(const TSchreibErgebnis &fehler);

    const THeimmannschaften &m_dateien;
};

} // namespace orvo::liga
