#pragma once
// The starter list "Teilnehmerverwaltung": the registered starters filtered
// and sorted, for administration (main menu) and as a picker (registration,
// pass-number dialog, start-number picker of the reports). What it reads,
// deletes and changes is decided in TStarterListe.
#include "core/settings/setupdat.h"
#include "platform/dialogs.h"
#include "registration/starter/adressexport.h"
#include "registration/starter/starterliste.h"

#include <QDialog>

#include <functional>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QStatusBar;
class QTableView;

namespace orvo {

class TFormTeiln : public QDialog {
    Q_OBJECT
public:
    TFormTeiln(std::function<QSqlDatabase()> verbindung, const TSetupdat &setupdat, IUserDialogs &dialoge,
               QWidget *parent = nullptr);
    ~TFormTeiln() override;

    // mode 1 administration, 2 picker (OK and Cancel); `ziehen` lets a mouse
    // press on the grid drag the row (sorted by club number); `startnr` is the
    // starter to position on when the list is shown.
    void PrepareStarterList(int modus, bool ziehen, const QString &startnr);
    int Modus() const { return m_modus; }

    // The member database: in its member-number mode the pass-number
    // column is titled "Mgl.-Nr." and "Mitgliederdatenbank übernehmen"
    // takes its members over (classes by `klasse`).
    void SetMitglieder(TMitgliederZugriff *zugriff, TKlassenBestimmung klasse);
    // The start number the registration form shows at activation (empty or
    // "NEU": none); the list is positioned on it.
    std::function<QString()> RegistrierungsStartnr;
    // Choosing a starter outside the picker mode: the registration form
    // edits him. In the picker mode the list closes with OK and the caller
    // reads AktuelleStartnr().
    std::function<void(int startnr)> StarterBearbeiten;
    // After the list gave a starter another number (alt, neu), or deleted
    // or replaced starters (0, 0): a window that holds start numbers
    // follows.
    std::function<void(int alt, int neu)> StarterGeaendert;

    // An entry of the menu "Auswertungen" (designs of group "Anmeldung"):
    // prints the design; the menu is built at activation in the
    // administration without dragging, when this is set.
    std::function<void(const TListenDesign &design)> AuswertungDrucken;

    // The menu "Export" (not while dragging), when this is set: writes the
    // address file chosen in "Filename eingeben", which starts in the folder
    // ExportOrdner names (the competition database's).
    std::function<void(TAdressexport art, const QString &datei)> AdressenExportieren;
    std::function<QString()> ExportOrdner;
    // "Adressexport Erg.-Hefte" / "Adressexport-Einladungen": the file name,
    // the overwrite question, then the export.
    void Adressexport(TAdressexport art);

    // The start number of the current row (0: none).
    int AktuelleStartnr() const;
    // Applies the filter of the inputs with the current order.
    void FilterAnwenden();
    void SetSortOrder(TStarterSortierung s);
    // Choosing the current starter (double click, Enter, OK); nothing while
    // the list is dragged from.
    void StarterWaehlen();
    void Loeschen();
    void AlleLoeschen();
    void StartnrAendern();
    void IbanErgaenzen();
    void MitgliederUebernehmen();
    // "Import" > "Kalvo DOS-Programm Teilnehmerverwaltung": the import
    // dialog, modal; the list is read again afterwards.
    void DosImport();

    TStarterListe &Liste() { return m_liste; }

    QLabel *LabelTitel = nullptr;
    QLineEdit *EditStartnr = nullptr;
    QLineEdit *EditPassnr = nullptr;
    QLineEdit *EditNachname = nullptr;
    QLineEdit *EditVorname = nullptr;
    QLineEdit *EditOrt = nullptr;
    QLineEdit *EditVereinsnr = nullptr;
    QComboBox *ComboWaffe = nullptr;
    QLabel *LabelWaffe = nullptr;
    QLineEdit *EditVonDatum = nullptr;
    QLineEdit *EditVonZeit = nullptr;
    QLineEdit *EditBisDatum = nullptr;
    QLineEdit *EditBisZeit = nullptr;
    QComboBox *ComboSortierung = nullptr;
    QTableView *Grid = nullptr;
    QLabel *LabelAnzahl = nullptr;
    QPushButton *BtnOk = nullptr;
    QPushButton *BtnAbbruch = nullptr;
    QStatusBar *Statusleiste = nullptr;

    QAction *ActSchliessen = nullptr;
    QAction *ActFiltern = nullptr;
    QAction *ActLoeschen = nullptr;
    QAction *ActAlleLoeschen = nullptr;
    QAction *ActStartnrAendern = nullptr;
    QAction *ActIbanErgaenzen = nullptr;
    QAction *ActMitglieder = nullptr;   // "Mitgliederdatenbank übernehmen"
    QMenu *MenuAuswertungen = nullptr;
    QMenu *MenuImport = nullptr;
    QAction *ActDosImport = nullptr;
    QMenu *MenuExport = nullptr;
    QAction *ActExportErgHefte = nullptr;
    QAction *ActExportEinladungen = nullptr;

protected:
    void showEvent(QShowEvent *e) override;
    bool event(QEvent *e) override;
    bool eventFilter(QObject *objekt, QEvent *event) override;

private:
    void aufbauen();
    void waffenFuellen();
    void anzeigen(int startnr);
    void filterAusEingaben();
    void spaltenZeigen();
    void mitgliedsmodus();
    void auswertungenFuellen();

    IUserDialogs &m_dialoge;
    const TSetupdat &m_setupdat;
    std::function<QSqlDatabase()> m_verbindung;
    TStarterListe m_liste;
    int m_modus = 1;
    bool m_ziehen = false;
    QString m_startnr;
    bool m_fuellen = false;
    TMitgliederZugriff *m_zugriff = nullptr;
    TKlassenBestimmung m_klasse;
};

} // namespace orvo
