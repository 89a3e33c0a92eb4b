#pragma once
// The registration form: registers a shooter as a starter or changes a
// registered one. The rules live in TAnmeldung; the form binds the inputs,
// the keys of a registration desk and the questions of a change.
#include "platform/dialogs.h"
#include "core/settings/setupdat.h"
#include "registration/clubs/vereine.h"
#include "registration/starter/anmeldung.h"
#include "registration/starter/mitgliederzugriff.h"

#include <QMainWindow>
#include <QPointer>
#include <QSqlDatabase>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QWidget;

namespace orvo {

class TFormStarteredt : public QMainWindow {
    Q_OBJECT
public:
    // `setupdat`: the registration settings of the event; messages and
    // questions go to `dialoge`.
    TFormStarteredt(std::function<QSqlDatabase()> verbindung, const TSetupdat &setupdat, IUserDialogs &dialoge,
                    QWidget *parent = nullptr);
    ~TFormStarteredt() override;

    // Collaborators (each may stay unset).
    void SetMitgliederZugriff(TMitgliederZugriff *zugriff);
    void SetKlassenBestimmung(TKlassenBestimmung bestimmung) { m_klasse = std::move(bestimmung); }
    // The club picker (club list in search-name mode); the chosen number.
    std::function<std::optional<QString>()> VereinWaehlen;
    // The weapon dialog; the chosen Abkuerzung.
    std::function<std::optional<QString>()> WaffeWaehlen;
    // The look-up of earlier pass-less starters.
    std::function<std::optional<QString>(const std::vector<TKandidat> &)> KandidatWaehlen;
    // The action New (the chain of the registration dialogs).
    std::function<void()> OnNeu;
    // "Teilnehmerverwaltung (F5)": the starter list as picker, positioned on
    // the shown start number; the chosen start number. The action and its
    // festival button are shown once it is set.
    void SetStarterAuswahl(std::function<std::optional<int>(const QString &startnr)> auswahl);
    // "Drucken": the start documents of the stored starter (the print-choice
    // dialog and the prints). The action, its festival button and the option
    // "speichern und sofort drucken" are shown once it is set.
    void SetDrucken(std::function<void(int startnr)> drucken);

    TAnmeldung &Anmeldung() { return m_anmeldung; }
    TVereine &Vereine() { return m_vereine; }

    void ClearInputs();
    void SetModified(bool flag);
    bool Modified() const { return m_modified; }
    bool Saved() const { return m_saved; }
    bool Passless() const { return m_passless; }
    // Prepares a new registration or the edit of a stored starter. A starter
    // that cannot be read (deleted meanwhile, a database error) is named in
    // a message and leaves the form as it was: false.
    bool PrepareRegistration(bool bearbeiten, bool passlos, const QString &passnr, const QString &startnr,
                             const QString &waffe);
    bool LoadStarter(int startnr);
    // Unsaved input is never dropped: with it, "Bitte Eingaben erst
    // speichern!" and false (the form stays as it is).
    bool EingabenGespeichert();
    bool LoadFromMemberDatabase(const QString &passnr);
    // The action Save; true when stored.
    bool SaveStarter();
    void Duplizieren();
    void Teilnehmerverwaltung();
    void Drucken();
    void PassNeuLesen();
    void Verwerfen();
    void RevertInputs();
    void Schliessen();
    void SetGaums(const QString &vereinsnr, const QString &text);

    // The inputs as the save takes them.
    TStarterDaten Daten() const;

    // Inputs (named as the form's components).
    QLineEdit *EditStartnr = nullptr;
    QLineEdit *EditPass = nullptr;
    QLabel *LabelPass = nullptr;
    QComboBox *ComboWaffe = nullptr;
    QLineEdit *EditName = nullptr;
    QLineEdit *EditVorn = nullptr;
    QLineEdit *EditLKZ = nullptr;
    QLineEdit *EditPlz = nullptr;
    QLineEdit *EditOrt = nullptr;
    QLineEdit *EditAnsch = nullptr;
    QLineEdit *EditGeb = nullptr;
    QComboBox *ComboBox1 = nullptr; // sex
    QComboBox *ComboKlasse = nullptr;
    QLineEdit *EditVnr = nullptr;
    QLabel *EditVName = nullptr;
    QLineEdit *Edit1 = nullptr;
    QGroupBox *GroupBox1 = nullptr;
    QLineEdit *EditVMsVnr = nullptr;
    QLabel *VMsName = nullptr;
    QCheckBox *RxSwitch1 = nullptr;
    QComboBox *CBKlVMs = nullptr;
    QLineEdit *Edit2 = nullptr;
    QLabel *LabelEdit2 = nullptr;
    QGroupBox *GroupBox2 = nullptr;
    QLineEdit *EditGauMsVnr = nullptr;
    QLabel *GauMsName = nullptr;
    QCheckBox *RxSwitch2 = nullptr;
    QComboBox *CBKlGMs = nullptr;
    QLineEdit *EditSchema = nullptr;
    QLabel *LabelSchema = nullptr;
    QGroupBox *GroupBank = nullptr;
    QLineEdit *EditBlz = nullptr;
    QLineEdit *EditKonto = nullptr;
    QLineEdit *EditIban = nullptr;
    QLineEdit *EditBIC = nullptr;
    QPushButton *BtnIban = nullptr;   // "BLZ+Kto -> IBAN + BIC"
    QLabel *LabelGespeichert = nullptr;
    QLabel *LabelWaffe = nullptr;
    QWidget *PanelFest = nullptr;

    QAction *ActSchliessen = nullptr;
    QAction *ActSpeichern = nullptr;
    QAction *ActVerwerfen = nullptr;
    QAction *ActNeu = nullptr;
    QAction *ActDuplizieren = nullptr;
    QAction *ActPassNeu = nullptr;
    QAction *ActTeilnehmer = nullptr;
    QAction *ActDrucken = nullptr;
    QAction *ActSofortDrucken = nullptr;   // "speichern und sofort drucken"
    QWidget *BtnFestDrucken = nullptr;
    QWidget *BtnFestTeilnehmer = nullptr;
    QAction *ActHilfe = nullptr;

protected:
    bool eventFilter(QObject *objekt, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    IUserDialogs &m_dialoge;
    void aufbauen();
    void fillClassLists(const QStringList &klassen);
    void fillWeaponList(const QStringList &waffen);
    QStringList waffenliste() const;
    // Shows a starter read from the table (the form is loading).
    void uebernehmen(const TStarterDaten &d);
    void aenderung();
    void vereinsnrGeaendert();
    void vereinsnrVerlassen();
    void vereinsMsGeaendert();
    void gauMsGeaendert();
    void gauMsVerlassen();
    void teilnahmeVereinGeaendert();
    void teilnahmeGauGeaendert();
    void schalter(QCheckBox *schalter, QComboBox *liste, bool gau);
    void klasseNeuBerechnen();
    void pickClub(QLineEdit *ziel);
    void bankAuswahl();
    void ibanBerechnen();
    void ibanFaerben();
    void feldFokussieren(TFeld feld);
    void zeigen(const TStarterDaten &d);
    QLineEdit *vereinsEingabe(QObject *objekt) const;
    // Remembers the text of the input entered (restored by Esc).
    void eintrittMerken(QWidget *w);
    void eingabeVerlassen(QWidget *w);
    // The user goes from the input he is in to `neu` (another input of the
    // form, or none): what leaving the one does, then the entry of the other.
    void feldWechseln(QWidget *neu);
    // The focus of the application moved. Only a move to another widget of
    // this window leaves an input; a list's drop-down, a question or another
    // window that takes the focus for a while and gives it back does not.
    void fokusGewechselt(QWidget *neu);

    std::function<QSqlDatabase()> m_verbindung;
    std::function<std::optional<int>(const QString &)> m_starterAuswahl;
    std::function<void(int)> m_drucken;
    QMenu *m_optionen = nullptr;
    const TSetupdat &m_setupdat;
    TAnmeldung m_anmeldung;
    TVereine m_vereine;
    TMitgliederZugriff *m_zugriff = nullptr;
    TKlassenBestimmung m_klasse;
    std::optional<TStarterDaten> m_gespeichert; // the stored row of an edit
    bool m_modified = false;
    bool m_saved = false;
    bool m_passless = false;
    bool m_loading = false;
    QString m_ibanPruefen;   // the computed IBAN shown that needs a check (until changed)
    QString m_entryValue;
    QPointer<QWidget> m_feld;   // the input the user is in (entered, not yet left)
};

} // namespace orvo
