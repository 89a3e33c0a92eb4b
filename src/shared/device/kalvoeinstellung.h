#pragma once
// Rules of the device settings dialog, without widgets: what the controls
// show for a record (FormShow), and how the record and the controls change
// when the user touches a control (RMUpdate).
#include "platform/dialogs.h"
#include "shared/device/rmeinstellung.h"
#include "shared/help.h"

#include <QList>
#include <QString>

namespace orvo {

inline constexpr int kDialogScheibentypen = 11;   // the dialog offers the types 0 to 10
inline const QString kKaliberFest = QStringLiteral("Fest");
inline const QString kTeilergrenzeAus = QStringLiteral("-----");
inline const QString kZwischensummeKeine = QStringLiteral("Keine");
inline const QString kMeldungNurKR20KR30 = QStringLiteral("Voreinstellung ist nur KR20 und KR30 möglich.");
// The league program's reminder for block-protocol machines (type 3 and above).
inline const QString kMeldungAmGeraetEinstellen =
    QStringLiteral("Nehmen Sie die Einstellungen auch auf Ihrem Ringlesegerät vor.");
inline const QString kHilfeRinglesenOhneSpeichern = HelpId("EERinglesenohnespeichern");

// The state of the dialog's setting controls.
struct TKalvoeinstellungAnzeige {
    int Scheibe = 0;                 // ticked target radio button (0..10), -1 none
    bool KaliberAktiv = false;       // calibre box is a drop-down of the 16 names; else shows "Fest"
    int Kaliber = -1;                // selected calibre, -1 none
    bool RingberechnungAktiv = false;
    int Ringberechnung = 0;          // 0 ring touch, 1 hole centre
    int Ringe = 0;                   // 0 whole, 1 tenths, 2 none
    int Teiler = 0;                  // 0 none, 1 tenths, 2 hundredths
    bool TeilergrenzeAktiv = false;  // limit box enabled, its label black (else grey)
    QString Teilergrenze;            // text of the limit box
    QString Serie;                   // text of "Serie:"
    QList<int> ProScheibeWerte;      // items of "Pro Scheibe:"
    int ProScheibeIndex = -1;        // selected item
    QString ProScheibe;              // text of "Pro Scheibe:"
    QString Zwischensumme;           // text of "Zwischensumme"
    bool KeinAufdruck = false;
    bool TeilerMarkieren = false;
    QString Bezeichnung;             // imprint text box
    QString Kommando;                // the preview of the configuration string

    bool operator==(const TKalvoeinstellungAnzeige &) const = default;
};

struct TRMUpdateErgebnis {
    TRMEinstellung Einstellung;
    TKalvoeinstellungAnzeige Anzeige;
    QString Fehler;                  // a conversion error to show; empty when none
};

// The controls for a record, as the dialog shows it when it opens. The form
// of the string is the program's: in the league program's form the preview
// is the league's string and the imprint box does not reach the record (the
// imprint comes only from the record the dialog was opened with).
TKalvoeinstellungAnzeige AnzeigeAusEinstellung(const TRMEinstellung &einstellung, int geraetetyp,
                                               TKommandoForm form = TKommandoForm::Standard);

// Which target radio buttons are enabled for a machine type.
QList<bool> ScheibenAuswahlAktiv(int geraetetyp);

// One update after a control changed: the new record and what the controls
// show afterwards, from the previous record, the controls and the machine type.
TRMUpdateErgebnis RMUpdate(const TRMEinstellung &vorher, const TKalvoeinstellungAnzeige &anzeige, int geraetetyp,
                           TKommandoForm form = TKommandoForm::Standard);

// Whether the dialog may open for a machine type. Block-protocol machines
// (type 3 and above) cannot be preset: the first refusal of a program run
// tells the user, later ones are silent. The program keeps one for its run.
class TKalvoeinstellungHinweis {
public:
    bool KalvoeinstellungMoeglich(int geraetetyp, IUserDialogs &dialoge);

private:
    bool m_meldungGezeigt = false;
};

} // namespace orvo
