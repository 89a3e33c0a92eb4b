#pragma once
// The discipline editor "Diziplinen-Definition": a check list of its pages
// with summaries on the left, one page at a time on the right. The rules
// live in TDisziplinEditor; this window binds its controls to it.
#include "platform/dialogs.h"
#include "core/disciplines/disziplin.h"

#include <QDialog>
#include <QPointer>
#include <QSqlDatabase>

#include <array>
#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTableWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace orvo {

class TFReportvorlagen;
class TReportDesignerFormAl;

class TFDisziDetDef : public QDialog {
    Q_OBJECT
public:
    TFDisziDetDef(std::function<QSqlDatabase()> verbindung, IUserDialogs &dialoge, QWidget *parent = nullptr);

    // Loads the discipline and shows the editor modally. True when the list
    // must reload (saved, or saved under a new name).
    bool DisziplinBearbeiten(int id);

    bool Laden(int id);
    TDisziplinEditor &Editor() { return *m_editor; }

    // Handlers.
    void Aktualisieren();
    bool Speichern();
    bool SpeichernUnter();
    void Abbrechen();
    void SeiteZeigen(int katalogEintrag);
    void SchiessartenAuswaehlen();
    void Einstellungen();
    void SortmodusGewaehlt(int modus);

    // Chooses the shooting types; the default opens the selection dialog.
    using TSchiessartWahl = std::function<bool(QList<int> &ids)>;
    void SetSchiessartWahl(TSchiessartWahl wahl) { m_schiessartWahl = std::move(wahl); }

    // The program's report designer and template library: the pages of the
    // print definitions show once they are set.
    void SetDruckwerkzeuge(std::function<TReportDesignerFormAl &()> designer,
                           std::function<TFReportvorlagen &()> vorlagen);

    // Print-definition page: the type letter of the clicked check-list
    // caption, its rows, and the buttons' handlers.
    const QString &DruckTyp() const { return m_druckTyp; }
    int DruckZeile() const;   // index in Editor().Druckdefinitionen of the selected row; -1
    void DruckNeu();
    // Edits the selected row's design in the designer: with the wizard
    // context (checked first), with the wizard started at once, or plain
    // (the grid's edit button). False when it did not open.
    bool DruckBearbeiten(bool mitKontext, bool assistent);
    void DruckVorlage();
    void DruckLoeschen();
    // Prize page.
    bool PreisZeileBuchen();   // posts the prize row being edited; false when refused
    void PreisLoeschen();
    void PreisSumme();

    // Controls (named after their captions).
    QTreeWidget *CheckListe = nullptr;
    QPlainTextEdit *Memo = nullptr;
    QStackedWidget *Seiten = nullptr;
    QLabel *TitelLabel = nullptr;
    std::array<QRadioButton *, 9> Sortierung{};
    QCheckBox *Ringsumme = nullptr;
    QLineEdit *RingsummeAnzahl = nullptr;
    QCheckBox *NurBeste = nullptr;
    QCheckBox *Teilersumme = nullptr;
    QLineEdit *TeilersummeAnzahl = nullptr;
    QCheckBox *Durchschnitt = nullptr;
    QLineEdit *DurchschnittAnzahl = nullptr;
    QCheckBox *Mannschaft = nullptr;
    QCheckBox *Finale = nullptr;
    QLineEdit *Finalisten = nullptr;
    QCheckBox *LpBlattl = nullptr;
    QLineEdit *LpBlattlTeiler = nullptr;
    QCheckBox *Auflage = nullptr;
    QLabel *TeilergrenzeLabel = nullptr;
    QLineEdit *Teilergrenze = nullptr;
    QLabel *BezugsTeilerLabel = nullptr;
    QLineEdit *BezugsTeiler = nullptr;
    QLabel *SonderLabel = nullptr;
    QLineEdit *Sonderprogramm = nullptr;
    QPushButton *EinstellungenKnopf = nullptr;
    QListWidget *Schiessarten = nullptr;
    QCheckBox *AlleKlassen = nullptr;
    QListWidget *Klassen = nullptr;
    QCheckBox *Mindestanzahl = nullptr;
    QLineEdit *MindestanzahlWert = nullptr;
    QRadioButton *Mannschaftsmeldung = nullptr;
    QRadioButton *Vereinsverteilung = nullptr;
    QLineEdit *TeilnehmerProMannschaft = nullptr;
    QLineEdit *MannschaftenProVerein = nullptr;
    QLabel *DruckUeberschrift = nullptr;
    QTableWidget *DruckGrid = nullptr;
    QPushButton *DruckNeuKnopf = nullptr, *DruckBearbeitenKnopf = nullptr, *DruckAssistentKnopf = nullptr,
                *DruckVorlageKnopf = nullptr, *DruckLoeschenKnopf = nullptr, *DruckHilfeKnopf = nullptr;
    QToolButton *DruckGridBearbeiten = nullptr;
    QTableWidget *PreisGrid = nullptr;
    QPushButton *PreisLoeschenKnopf = nullptr, *PreisSummeKnopf = nullptr;
    QToolButton *PreisSummeWerkzeug = nullptr;
    QLabel *PreisSummeText = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;

public:
    void reject() override;

private:
    IUserDialogs &m_dialoge;
    void aufbauen();
    void inSteuerelemente();
    void ausSteuerelementen();
    void sichtbarkeit();
    void geaendert();
    bool schliessenFragen();
    void eintraegeZeigen();
    void druckSeiteAufbauen(QWidget *w);
    void preisSeiteAufbauen(QWidget *w);
    void druckGridFuellen();
    void druckZelleGeaendert(int zeile, int spalte);
    void preisGridFuellen();
    // Takes over what is typed in an open cell of the prize or print grid.
    void offeneZellenUebernehmen();
    bool designerOeffnen(int index, bool mitKontext, bool assistent);

    std::function<QSqlDatabase()> m_verbindung;
    std::unique_ptr<TDisziplinEditor> m_editor;
    TSchiessartWahl m_schiessartWahl;
    std::vector<QTreeWidgetItem *> m_items;   // catalogue entries 10 .. 29
    std::vector<TZusammenfassung> m_zusammenfassung;
    // The entry whose explanation the memo shows (the last one the mouse
    // entered); kept current when the values change.
    std::optional<std::size_t> m_memoEintrag;
    bool m_binden = false;
    bool m_druckBinden = false;
    QString m_druckTyp = QStringLiteral("L");
    int m_preisZeile = -1;       // the prize row being edited
    std::function<TReportDesignerFormAl &()> m_designer;
    std::function<TFReportvorlagen &()> m_vorlagen;
    bool m_fertig = false;       // saved or cancelled: closing asks nothing
    bool m_neuLaden = false;
};

} // namespace orvo
