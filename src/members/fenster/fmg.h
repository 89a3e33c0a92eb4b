#pragma once
// The member program's main window "FMG": one member at a time with all its
// details on tabs, the list of all members and the filtered list, the history
// of the last ten members visited, the pictures of the member and of its
// weapon permits. It works on the datasets of the data module; menu entries
// that other windows serve are shown once their handler is set.
#include "members/dm.h"
#include "members/mgregeln.h"
#include "platform/dialogs.h"

#include <QImage>
#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <map>
#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QTabWidget;
class QTableView;
class QToolButton;
class QWidget;

namespace orvo {

class TDatenGitter;
struct TDruckquelle;

// The menu entries of the main window (object names of their actions).
namespace mgmenue {
inline const QString ProgrammBeenden = QStringLiteral("ProgrammBeenden");
inline const QString Beitragsstufen = QStringLiteral("Beitragsstufen");
inline const QString BeitraegeAusrechnen = QStringLiteral("BeitraegeAusrechnen");
inline const QString Umbuchen = QStringLiteral("Umbuchen");
inline const QString Abrechnungslauf = QStringLiteral("Abrechnungslauf");
inline const QString DisketteEinlesen = QStringLiteral("DisketteEinlesen");
inline const QString IbanBicErgaenzen = QStringLiteral("IbanBicErgaenzen");
inline const QString SepaMandatBankeinzug = QStringLiteral("SepaMandatBankeinzug");
inline const QString SepaMandatOhneBankeinzug = QStringLiteral("SepaMandatOhneBankeinzug");
inline const QString Aktivitaeten = QStringLiteral("Aktivitaeten");
inline const QString Ehrungen = QStringLiteral("Ehrungen");
inline const QString Klassen = QStringLiteral("Klassen");
inline const QString Reports = QStringLiteral("Reports");
inline const QString ImportDos = QStringLiteral("ImportDos");
inline const QString ImportKvrb = QStringLiteral("ImportKvrb");
inline const QString Bankleitzahl = QStringLiteral("Bankleitzahl");
inline const QString Grundeinstellungen = QStringLiteral("Grundeinstellungen");
inline const QString HilfeMitgliederverwaltung = QStringLiteral("HilfeMitgliederverwaltung");
inline const QString HilfeMenueleiste = QStringLiteral("HilfeMenueleiste");
inline const QString Versionsinfo = QStringLiteral("Versionsinfo");
}  // namespace mgmenue

// Buttons of the main window that other windows serve (object names); each
// shows once its handler is set.
namespace mgknopf {
inline const QString KlasseErmitteln = QStringLiteral("KlasseErmitteln");
inline const QString AktivitaetenUebersicht = QStringLiteral("AktivitaetenUebersicht");
inline const QString EhrungenUebersicht = QStringLiteral("EhrungenUebersicht");
inline const QString IbanErgaenzen = QStringLiteral("IbanErgaenzen");
inline const QString BlzWaehlen = QStringLiteral("BlzWaehlen");
inline const QString KontoinhaberUebernehmen = QStringLiteral("KontoinhaberUebernehmen");
}  // namespace mgknopf

class TFMG : public QMainWindow {
    Q_OBJECT
public:
    TFMG(TDM &dm, IUserDialogs &dialoge, QWidget *parent = nullptr);
    ~TFMG() override;

    // A menu entry; it shows once a handler is set (the help entries, the
    // version window and "Programm beenden" are the window's own).
    QAction *Menue(const QString &name) const;
    void SetzeMenueHandler(const QString &name, std::function<void()> handler);
    // A button of `mgknopf`; it shows once a handler is set.
    QToolButton *Knopf(const QString &name) const;
    // The print drop-downs of the window (head, "Personen-Daten",
    // "Abrechnung", "Aktivitäten", "Ehrungen"); they show once bound.
    void SetzeDruckquelle(const TDruckquelle &quelle);
    const std::vector<QToolButton *> &Druckknoepfe() const { return m_druckknoepfe; }
    void SetzeKnopfHandler(const QString &name, std::function<void()> handler);

    // Hands what is typed in the member's editors over to the member (it is
    // then being edited when something changed); false when refused.
    bool EingabenUebernehmen();
    // Sets fields of the current member as if typed (the member is then being
    // edited, not saved) and shows them; false when one is refused.
    bool FelderSetzen(const std::vector<std::pair<QString, QVariant>> &werte);
    // Shows the filtered list the data module holds, with its title.
    void GefilterteListeZeigen();
    // The fee-level choices read again (after the levels were edited).
    void BeitragsstufenLaden();

    // The first display: when the database is not connected this is called
    // (the program opens the settings on "Verzeichnisse").
    std::function<void()> NichtVerbunden;
    // The first display on a connected database: this is called once the
    // window shows (the database's one-time conversions).
    std::function<void()> Verbunden;

    // Outer tabs.
    enum Seite { SeiteEinzeldaten = 0, SeiteListe = 1, SeiteGefiltert = 2 };
    // Inner tabs of "Einzeldaten".
    enum Reiter { ReiterPersonen = 0, ReiterAbrechnung, ReiterAktivitaeten, ReiterEhrungen, ReiterWaffen, ReiterBilder };
    void ZeigeSeite(Seite seite);
    void ZeigeReiter(Reiter reiter);

    const TMitgliederHistorie &Historie() const { return m_historie; }

    // "Zurück", "Neu", "Löschen", "Übernehmen", "Abbrechen" as the buttons do.
    void Zurueck();
    void NeuesMitglied();
    void MitgliedLoeschen();
    bool Uebernehmen();
    void Abbrechen();
    // Saves what is pending (typed fields, the member, new detail rows, an
    // unsaved picture), as closing the window does; false when something is
    // refused (the user was told).
    bool AllesSpeichern();

    // Column title of the member list clicked.
    void SortMemberList(int spalte);
    // The filter buttons of "Aktivitäten" and "Ehrungen".
    void FilterZeigen(TFilterArt art);

    // The picture kinds of the tab "Bilder" (column, format).
    enum Bildart { Passbild = 0, PassVorne, PassHinten };
    void WaehleBild(Bildart art);
    // The permit copy shown on "Kopie": front (true) or back.
    void WaehleKopie(bool vorderseite);
    // The picture now shown on "Bilder" (null when hidden).
    QImage AngezeigtesBild() const;
    QImage AngezeigteKopie() const;
    // "Einfügen", "Kopieren", "Speichern", "Löschen" of the tab "Bilder" and
    // the sub-tab "Kopie".
    void BildEinfuegen(bool kopie);
    void BildKopieren(bool kopie);
    bool BildSpeichern(bool kopie);
    void BildLoeschen(bool kopie);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Bindung;
    struct Bildanzeige;

    void MenueAufbauen();
    bool MenueSichtbarkeit(const QList<QAction *> &eintraege);
    QWidget *KopfAufbauen();
    QWidget *PersonenAufbauen();
    QWidget *AbrechnungAufbauen();
    QWidget *AktivitaetenAufbauen();
    QWidget *EhrungenAufbauen();
    QWidget *WaffenAufbauen();
    QWidget *BilderAufbauen();
    QWidget *ListeAufbauen();
    QWidget *GefiltertAufbauen();
    QToolButton *Werkzeug(const QString &text, const QString &name, const QString &hinweis, const QString &symbol);
    QToolButton *Hilfeknopf(const QString &topic);
    QToolButton *Druckknopf(const QString &name, const QString &gruppe);
    void Hinweis(QWidget *w, const QString &text);

    QLineEdit *Zeile(const QString &feld);
    QPlainTextEdit *Notiz(const QString &feld);
    QComboBox *Auswahl(const QString &feld, const QStringList &texte, const QStringList &werte);
    void EditorenLaden();
    bool EditorenUebernehmen();
    void Geaendert(Bindung &b);

    void NachBewegung();
    void ZustandGeaendert();
    void HistorieZeigen();
    void ZahlungAktualisieren();
    void Loeschen(TDatenGitter *gitter, const QString &frage);
    bool DetailsSpeichern();
    void Melden(const QString &text);

    void BildZeigen(Bildanzeige &b);
    bool BildSichern(Bildanzeige &b);
    Bildanzeige &Anzeige(bool kopie);

    TDM &m_dm;
    IUserDialogs &m_dialoge;
    TMitgliederHistorie m_historie;
    TSortZustand m_sortierung;
    std::map<QString, QAction *> m_menue;
    std::map<QString, bool> m_eigene;
    std::map<QString, QToolButton *> m_knoepfe;
    std::vector<QToolButton *> m_druckknoepfe;
    std::vector<std::unique_ptr<Bindung>> m_bindungen;
    bool m_laedt = false;
    bool m_gezeigt = false;

    QTabWidget *m_seiten = nullptr;
    QTabWidget *m_reiter = nullptr;
    QTabWidget *m_waffenReiter = nullptr;
    QToolButton *m_zurueck = nullptr;
    QMenu *m_historieMenue = nullptr;
    QToolButton *m_neu = nullptr;
    QToolButton *m_loeschen = nullptr;
    QToolButton *m_uebernehmen = nullptr;
    QToolButton *m_abbrechen = nullptr;
    QWidget *m_zahlweiseLabel = nullptr;
    QComboBox *m_zahlweise = nullptr;
    QLineEdit *m_zusammenMit = nullptr;
    QComboBox *m_beitragsstufe = nullptr;
    QWidget *m_bankdaten = nullptr;
    TDatenGitter *m_beitraege = nullptr;
    TDatenGitter *m_aktivitaeten = nullptr;
    TDatenGitter *m_ehrungen = nullptr;
    TDatenGitter *m_waffenbesitzkarten = nullptr;
    TDatenGitter *m_waffen = nullptr;
    QTableView *m_liste = nullptr;
    QTableView *m_gefiltert = nullptr;
    QLabel *m_filterTitel = nullptr;
    std::unique_ptr<Bildanzeige> m_bild;
    std::unique_ptr<Bildanzeige> m_kopie;
};

} // namespace orvo
