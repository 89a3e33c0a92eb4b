#pragma once
// A shooting type (row of Wettk) with the option rows of WK_option that its
// editor owns: loading, checking, saving, and the one-line summaries of the
// editor's check list. No widgets; the window TFSchiessartDef binds to it.
//
//   TSchiessartEditor ed(db, dialoge);
//   if (!ed.Laden(dpId)) return;        // message shown
//   ed.Werte.gesamtschuss = "40";
//   ed.Werte.preis = "2,50";
//   if (ed.Speichern()) ...              // checked first, one transaction
//
// Option rows written (Option, Wert_str, Wert_int, Wert_float):
//   T_Mark   "J"                        teilers are only marked
//   Kaliber  calibre name, ring counting (0 touch, 1 hole centre)
//   Klasse   class Kurzb, Kennzahl      one per allowed class; "keine", -1
//   ZKomb    partner title, its DP_ID   required combinations; "keine", -1
//   VKomb    partner title, its DP_ID   forbidden combinations; "keine", -1
//   Preis    price of a target in Wert_float
//   Nachkauf re-buy limit in Wert_int
// Other option rows of the type (PUNKT, nkbollet, ...) are never touched.
#include "platform/dialogs.h"
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace orvo {

// A check box with three states: never touched (no rows), off ("keine"), on.
enum class TDreiZustand { Grau, Aus, An };

enum class TRingart { Keine, Ganze, Zehntel };

struct TKlassenWahl {
    int kennzahl = 0;
    QString kurzb;
    bool angehakt = false;
    bool operator==(const TKlassenWahl &) const = default;
};

struct TPartner {
    int dpId = 0;
    QString bezeichnung;
    bool operator==(const TPartner &) const = default;
};

// The values of the editor's controls, as the user sees them (numbers as
// typed text, checked on save).
struct TSchiessartWerte {
    QString bezeichnung;
    TRingart ringart = TRingart::Keine;
    bool teilermessung = false;
    QString teilergrenze = QStringLiteral("250");
    bool teilerNurMarkieren = false;
    QString scheibentyp;              // display name of the target type, empty = none
    QString waffe;
    QString kaliber;                  // calibre name (target types above index 7)
    int ringberechnung = 0;           // 0 "Ringberührung", 1 "Schusslochmittelpunkt"
    QString maxGSerien = QStringLiteral("unbegrenzt");
    QString zwischensumme = QStringLiteral("10"); // shots per series
    QString proSpiegel = QStringLiteral("1");     // shots per target card
    QString gesamtschuss = QStringLiteral("40");  // shots of a total series
    QString scheibenKZ;
    TDreiZustand klassenCheck = TDreiZustand::Grau;
    std::vector<TKlassenWahl> klassen;
    TDreiZustand zKombCheck = TDreiZustand::Grau;
    std::vector<TPartner> zKomb;
    TDreiZustand vKombCheck = TDreiZustand::Grau;
    std::vector<TPartner> vKomb;
    QString preis;
    QString nachkauf;

    bool operator==(const TSchiessartWerte &) const = default;
};

// Choices of the editor's combo boxes.
QStringList TeilergrenzeAuswahl();   // 100 .. 4000
QStringList MaxGSerienAuswahl();     // "unbegrenzt", 1 .. 50
QStringList ZwischensummeAuswahl();  // 1, 4, 5, 10, 12, 15
QStringList ProSpiegelAuswahl();     // 1, 2, 5, 10, 15
QStringList GesamtschussAuswahl();   // 1 .. 120
// The target types a shooting type may use (the first 12 display names).
QStringList SchiessartScheibentypen();
// True for target types after the eighth (large-bore targets with calibre).
bool ScheibentypMitKaliber(const QString &scheibentyp);

// Teilermessung as stored: "", "Ring", "ZR", "Blattl", "RingBlattl", "ZRBlattl".
QString TeilermessungText(TRingart ringart, bool teilermessung);
void TeilermessungLesen(const QString &text, TRingart &ringart, bool &teilermessung);

inline constexpr int kUnbegrenzteSerien = 10000;
inline constexpr int kBezeichnungLaenge = 30;

// Checks the title of a shooting type (trimmed): not empty, at most 30
// characters. The error text, or nullopt when it is fine.
std::optional<QString> BezeichnungPruefen(const QString &bezeichnung);

// One item of the check list: summary, check mark and explanation.
struct TZusammenfassung {
    QString text;
    bool markiert = false;
    QString erklaerung;
};

class TSchiessartEditor {
public:
    TSchiessartEditor(QSqlDatabase db, IUserDialogs &dialoge);

    // Loads a shooting type with its option rows and the class list. False
    // (message "Datensatz wurde nicht gefunden") when the row is missing.
    bool Laden(int dpId);
    int DpId() const { return m_dpId; }

    TSchiessartWerte Werte;

    // True when anything differs from what was loaded or last saved.
    bool Geaendert() const { return Werte != m_gespeichert; }
    // The title was edited: saving then asks copy or rename.
    bool BezeichnungGeaendert() const;
    // Choice of the radio group " Speichern unter ": true = "Kopie mit neuer
    // Bezeichnung" (default), false = "Bezeichnung umbenennen".
    bool KopieMitNeuerBezeichnung = true;

    // The first reason why the values cannot be saved; nullopt when they can.
    std::optional<QString> Pruefen() const;

    // Checks everything, then writes the Wettk row and all its option rows in
    // one transaction. A refused or failed save shows its message and changes
    // nothing stored. After a copy DpId() is the new row.
    bool Speichern();
    // Saves every setting into a new row named `name`; the loaded row stays.
    bool SpeichernUnter(const QString &name);

    // Rebuilds a combination list from DP_IDs (ids without a row dropped).
    void PartnerSetzen(bool vorgeschrieben, const QList<int> &ids);
    QList<int> PartnerIds(bool vorgeschrieben) const;

    // The summaries of the check list items 0 .. 9 (separators empty).
    std::vector<TZusammenfassung> Zusammenfassung() const;

    // Error texts.
    static QString NichtGefunden() { return QStringLiteral("Datensatz wurde nicht gefunden"); }

private:
    IUserDialogs &m_dialoge;
    bool speichernIn(std::optional<int> ziel, bool neueZeile);
    std::vector<TPartner> partnerLaden(const QString &option) const;

    QSqlDatabase m_db;
    int m_dpId = 0;
    TSchiessartWerte m_gespeichert;
};

} // namespace orvo
