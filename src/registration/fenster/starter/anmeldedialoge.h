#pragma once
// The small modal dialogs of a registration: the pass-number dialog that
// starts it, the look-up of shooters without pass who registered before,
// and the weapon choice.
#include "registration/starter/anmeldung.h"
#include "registration/starter/mitgliederzugriff.h"

#include <QDialog>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QButtonGroup;
class QVBoxLayout;

namespace orvo {

class TFormPassnr : public QDialog {
    Q_OBJECT
public:
    TFormPassnr(TAnmeldung &anmeldung, QWidget *parent = nullptr);

    void SetMitgliederZugriff(TMitgliederZugriff *zugriff) { m_zugriff = zugriff; }
    // The member search behind "F3" (the button is hidden without one).
    void SetMitgliederSuche(TMitgliederSuche suche);
    // "Teilnehmerverw. (F5)": the starter list as picker; the chosen start
    // number (the button is hidden without one).
    void SetStarterAuswahl(std::function<std::optional<int>(const QString &startnr)> auswahl);

    QString EnteredNumber;
    QString StartNumber;
    bool Passless = false;
    bool WeaponChoice = true;
    bool Cancelled = false;

    QLineEdit *Edit1 = nullptr;
    QPushButton *BtnWeiter = nullptr;
    QPushButton *BtnAbbrechen = nullptr;
    QPushButton *BtnOhne = nullptr;
    QPushButton *BtnF3 = nullptr;
    QPushButton *BtnF5 = nullptr;

    void done(int r) override;

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    void ohneAusweis();
    void suchen();
    void teilnehmerverwaltung();

    TAnmeldung &m_anmeldung;
    std::function<std::optional<int>(const QString &)> m_starterAuswahl;
    TMitgliederZugriff *m_zugriff = nullptr;
    TMitgliederSuche m_suche;
    QLabel *m_label = nullptr;
    // The input holds a start number taken from the starter list.
    bool m_ausStarterliste = false;
};

class TFormFremd : public QDialog {
    Q_OBJECT
public:
    explicit TFormFremd(QWidget *parent = nullptr);
    // Shows the candidates; returns the picked pass number, nullopt for
    // "nicht vorhanden".
    std::optional<QString> Waehlen(const std::vector<TKandidat> &kandidaten);
    void Fuellen(const std::vector<TKandidat> &kandidaten);

    QTableWidget *Grid = nullptr;
    QPushButton *Button = nullptr;
    QString GewaehltePassnr;

protected:
    bool eventFilter(QObject *objekt, QEvent *event) override;

private:
    void zeileWaehlen(int zeile);
    std::vector<TKandidat> m_kandidaten;
};

class TFormwaffeausw : public QDialog {
    Q_OBJECT
public:
    TFormwaffeausw(TAnmeldung &anmeldung, QWidget *parent = nullptr);
    // Fills the weapons; one weapon is taken without asking.
    int exec() override;

    QString ChosenWeapon;
    QButtonGroup *Gruppe = nullptr;
    QPushButton *BtnWeiter = nullptr;

private:
    void weiter();
    TAnmeldung &m_anmeldung;
    QVBoxLayout *m_radios = nullptr;
    std::vector<std::pair<QString, QString>> m_waffen;
};

} // namespace orvo
