#pragma once
// "Grundeinstellungen": the settings window with its six tabs. It binds the
// controls to Setupdat and Setupdatausw; loading and saving are the plain
// routines of setupdat.h.
#include "platform/dialogs.h"
#include "core/settings/setupdat.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QButtonGroup;

namespace orvo {

class TColorBox;

class TFormsetupAuswertung : public QDialog {
    Q_OBJECT
public:
    enum Tab { TabSchussbild = 0, TabRinglesegeraete, TabMeisterschaft, TabAnmeldung, TabBank, TabSortierung };

    // `database` gives the open competition database (closed when none).
    // Binds the controls to the program's settings objects.
    TFormsetupAuswertung(std::function<QSqlDatabase()> database, TSetupdat &setupdat, tSetupdatausw &setupdatausw,
                         IUserDialogs &dialoge, QWidget *parent = nullptr);

    // Shows the window modally on a tab.
    int ShowTab(Tab tab);

    // Controls from the settings objects (on every activation).
    void FillFromSettings();
    // Checks every field before anything is taken over; a refused field is
    // named in a message, shown and focused. True when all can be stored.
    bool CheckInput();
    // "&Alles übenehmen": controls to the settings, "setup.ini" and the event
    // options; stores nothing when CheckInput refuses. True when everything
    // was stored; what was not is told to the user and keeps its former
    // value in the settings objects too. OK keeps the window open when
    // setup.ini could not be written.
    bool TakeOver();
    // The help topic of the shown tab (also what F1 opens).
    Q_INVOKABLE QString HelpTopic() const;

    QTabWidget *Tabs() const { return m_tabs; }

    // "F3" beside the default club number: the club selection, searching
    // the club number; returns the chosen number (empty when cancelled).
    // The button is shown once the program sets it.
    void SetClubPicker(std::function<QString(const QString &current)> picker);
    void PickClub();

private:
    IUserDialogs &m_dialoge;
    void buildSchussbild(QWidget *page);
    void buildRinglesegeraete(QWidget *page);
    void buildMeisterschaft(QWidget *page);
    void buildAnmeldung(QWidget *page);
    void buildBank(QWidget *page);
    void buildSortierung(QWidget *page);
    void pickColour(TColorBox *box, const QList<TColorBox *> &alsoSet = {});
    // The port box: the devices present, the numbers, and the setting shown.
    void FillPorts(const QStringList &geraete, const QString &einstellung);

    std::function<QSqlDatabase()> m_database;
    TSetupdat &m_setupdat;
    tSetupdatausw &m_setupdatausw;
    QTabWidget *m_tabs;
    // Schussbilddruck
    TColorBox *m_spiegel, *m_schuss, *m_balken1, *m_balken2, *m_balken3, *m_balken10;
    QSpinBox *m_strichbreite;
    QCheckBox *m_schusswerte;
    // Ringlesegeräte
    QButtonGroup *m_geraet;
    QComboBox *m_port;
    QCheckBox *m_langsam;
    QButtonGroup *m_kennbuchstaben;
    // Meisterschaft
    QLineEdit *m_titel;
    QLabel *m_datenpfad;
    QLineEdit *m_export;
    QButtonGroup *m_restriktion;
    // Anmeldung
    QComboBox *m_ergHeft, *m_vms, *m_gms, *m_startnrModus;
    QLineEdit *m_sportjahr, *m_vereinsnr, *m_plz;
    QPushButton *m_f3 = nullptr;
    std::function<QString(const QString &)> m_clubPicker;
    QCheckBox *m_gebdat, *m_bankAus;
    // Bankverbindung
    QLineEdit *m_inhaber, *m_bic, *m_iban;
    // Sortiereinstellungen
    QButtonGroup *m_ringGleich;
    bool m_iniGespeichert = false;   // the last TakeOver wrote setup.ini
};

} // namespace orvo
