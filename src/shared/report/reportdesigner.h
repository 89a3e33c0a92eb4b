#pragma once
// The report designer without its window: the report being edited and where
// it is saved (a caller's database field or a file), the file history and
// the settings of "QRDESIGN.INI", the unsaved-change questions, zoom, and
// the editing operations on the model (placing, selecting, moving, sizing,
// aligning, ordering, deleting, the element clipboard and undo).
//
// Positions are design pixels of the model; the window converts its mouse
// positions by the zoom before it calls in here.
#include "platform/dateischreiber.h"
#include "platform/dialogs.h"
#include "platform/report/reportmodel.h"

#include <QByteArray>
#include <QPointF>
#include <QRectF>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace orvo {

inline const QString kMeldungReportNichtGespeichert =
    QStringLiteral("Der aktuelle Report wurde noch nicht gespeichert! Trotzdem fortfahren?");
inline const QString kMeldungReportSpeichern = QStringLiteral("Report %1 speichern?");
inline const QString kMeldungDatenfeld = QStringLiteral("Datenfeld");

// A database field a caller binds the designer to: how its stored design is
// read (a null array for NULL) and how "Speichern" writes it.
struct TDesignFeld {
    std::function<QByteArray()> laden;
    std::function<bool(const QByteArray &bytes, QString *fehler)> speichern;
};

// What the callers of the wizard hand over (the wizard fills the designer's
// report from it).
struct TWizardKontext {
    QString WizardTitle;
    QString WizardSortCode;
    QString WizardListType;
    bool WizardTeamList = false;
    bool WizardFinal = false;
    bool WizardTenths = false;
    int WizardTeamSize = 0;
    int WizardSeriesCount = 0;
};

// The element locks, read by name from every element's properties.
enum class TSperre { BlockDelete, BlockMove, BlockResize, BlockEdit, BlockChange };
QString SperrName(TSperre sperre);
bool Gesperrt(const report::TReportElement &element, TSperre sperre);
void SetSperre(report::TReportElement &element, TSperre sperre, bool an);

class TReportDesigner {
public:
    static constexpr int kRaster = 4;            // grid in design pixels
    static constexpr int kHistorieImSpeicher = 20;
    static constexpr int kHistorieInDatei = 5;

    // `iniDatei`: "QRDESIGN.INI" of the program folder; read at once.
    TReportDesigner(QString iniDatei, IUserDialogs &dialoge);

    // ---- settings ("QRDESIGN.INI", section General)
    QString ReportFileExtension = QStringLiteral(".QR2");   // at most 10 characters
    bool UndoEnabled = true;
    bool SaveBackupFiles = false;
    bool SaveImagesInReportFile = true;
    QString Helpfile;
    const QStringList &HistoryList() const { return m_historie; }
    // The first five entries to section History in one write; the writer's
    // result (false when the file cannot be written; the history then stays
    // as it was on disk).
    TSchreibErgebnis HistorieSchreiben() const;

    // ---- the report and its target
    report::TReport &Report() { return m_report; }
    const report::TReport &Report() const { return m_report; }
    // Binds the designer to a caller's field and loads its design (a NULL or
    // empty field gives an empty report). The binding replaces any earlier
    // one: "Speichern" writes only this caller's field.
    void FeldBinden(TDesignFeld feld);
    // Back to editing files (no field bound).
    void FeldLoesen();
    bool FeldGebunden() const { return m_feld.has_value(); }
    QString ReportFileName() const { return m_dateiname; }
    // The window caption: "Report" and the file name when a file is edited.
    QString Caption() const;
    // A new empty report in place of the old one (no question).
    void ClearReport();
    // Unsaved changes: the report differs from what was last loaded or saved.
    bool Geaendert() const;

    // ---- "Datei"
    // "Neu": asks when unsaved; in wizard mode the wizard fills the report.
    bool Neu();
    // "Laden": from the bound field, else the open dialog.
    bool Laden();
    // "Laden von QR2-File": always the open dialog; a bound field stays bound.
    bool LadenVonDatei();
    // Loads a file (a history entry); on failure the previous report stays
    // and the message is shown.
    bool DateiLaden(const QString &datei);
    bool Speichern();
    // "Speichern unter": always to a file; while a field is bound the field
    // keeps its own state (closing still asks when it differs).
    bool SpeichernUnter();
    // Asks "Report ... speichern?" when unsaved: true when the window may
    // close (No, or Yes and saved); false on Cancel or a cancelled save.
    bool SchliessenErlaubt();
    // Called when the window closes: history written (a failure is told),
    // wizard mode cleared.
    void Geschlossen();
    // The "Report not saved" question when there are unsaved changes; true
    // when the caller may go on.
    bool VerwerfenErlaubt();

    // "Report kopieren" / "Report einfügen" (only while a field is bound):
    // the field's stored design as bytes for the clipboard; pasting stores
    // the bytes into the field and reloads. Bytes that are no design are
    // refused with a message and nothing is stored.
    std::optional<QByteArray> ReportKopieren() const;
    bool ReportEinfuegen(const QByteArray &bytes);

    // ---- zoom in percent
    int Zoom() const { return m_zoom; }
    void Normalgroesse() { m_zoom = 100; }
    void Vergroessern();
    void Verkleinern();

    // ---- wizard hooks
    bool WizardMode = false;
    bool StartWizardOnActivate = false;
    TWizardKontext Wizard;
    // The wizard: fills the designer's report; false when the user cancelled.
    std::function<bool(TReportDesigner &, const TWizardKontext &)> WizardStarten;
    // On activation of the window (also with Tag 99): runs "Neu" once.
    void Aktiviert(int tag = 0);
    // The wizard's verdict on its report: unchanged (nothing to save when
    // the window closes) or changed (closing asks to save it).
    void AlsUnveraendertMarkieren() { GespeichertMerken(); }
    void AlsGeaendertMarkieren() { m_gespeichert.clear(); }

    // The columns a query of the design gives on this connection (read
    // without rows, its parameters bound as NULL); empty when it cannot run.
    QStringList Abfragespalten(const QSqlDatabase &db, const QString &abfrage) const;

    // ---- editing
    static double Raster(double v);
    // The band at a height of the band display (bands stacked in order,
    // heights in design pixels); -1 outside.
    int BandAn(double y, double *bandOben = nullptr) const;
    double BandOben(int bandIndex) const;
    // Places an element of a palette kind (3..12, 16 and the registered
    // add-on kinds) on the band at the position (snapped); nullptr for
    // another kind.
    report::TReportElement *Platzieren(int kind, int bandIndex, QPointF pos);
    // Inserts a band of a palette kind (2 band, 13 sub-detail, 14 group,
    // 15 child); nullptr for another kind.
    report::TReportBand *BandEinfuegen(int kind);

    // The selection: element names.
    QStringList Auswahl;
    void AlleWaehlen();
    QString ElementAn(QPointF reportPos) const;   // topmost element under a position of the band display
    report::TReportElement *Element(const QString &name);
    int BandVon(const QString &elementName) const;

    // Moves the selection (locked elements stay), snapped to the grid when
    // `raster`; true when something moved.
    bool Verschieben(double dx, double dy, bool raster);
    bool GroesseAendern(double dw, double dh, bool raster);
    enum class TAusrichtung { Links, Rechts, Oben, Unten, HMitte, VMitte };
    bool Ausrichten(TAusrichtung a);
    bool NachVorne();
    bool NachHinten();
    // Deletes the selection; elements with BlockDelete stay (named in the
    // message).
    bool Loeschen();
    // The selection as bytes for the clipboard, and pasted onto a band (new
    // names, moved by one grid step).
    QByteArray Kopieren() const;
    bool Einfuegen(const QByteArray &bytes, int bandIndex);

    // Undo: the state before the last change.
    bool KannRueckgaengig() const { return UndoEnabled && !m_undo.empty(); }
    bool Rueckgaengig();
    // Records the state before a change the window makes itself (property
    // dialogs); the operations above record their own.
    void VorAenderung();

private:
    bool LadenAus(const QByteArray &bytes);
    bool Ordnen(bool vorne);
    bool InDateiSpeichern(const QString &datei);
    std::optional<QString> DateiWaehlen(bool speichern);
    void HistorieAufnehmen(const QString &datei);
    void GespeichertMerken();
    void EinstellungenLesen();

    QString m_iniDatei;
    IUserDialogs &m_dialoge;
    report::TReport m_report;
    QByteArray m_gespeichert;     // the bytes as last loaded or saved
    std::optional<TDesignFeld> m_feld;
    QString m_dateiname;
    QString m_ordner;
    QStringList m_historie;
    int m_zoom = 100;
    std::vector<report::TReport> m_undo;
};

} // namespace orvo
