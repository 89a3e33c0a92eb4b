#pragma once
// The home-team chooser "Heimmannschaft auswählen": picks a home team and,
// for a new match, its starters (ticked: team shooters, greyed: without team
// scoring) and the Durchgang. The rules live in TMannschaftswahl.
#include "league/mannschaftswahl.h"
#include "platform/dialogs.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QStatusBar;

namespace orvo::liga {

class TFopenform : public QDialog {
    Q_OBJECT
public:
    TFopenform(const THeimmannschaften &dateien, bool neuerWettkampf, const QString &vereinsname,
               IUserDialogs &dialoge, QWidget *parent = nullptr);

    const TMannschaftswahl &Wahl() const { return m_wahl; }
    QString Sektion() const { return m_wahl.Sektion(); }
    QString Durchgang() const;

    QListWidget *ListBox1 = nullptr;       // the teams
    QLabel *LabelMannschaft = nullptr;     // the chosen team's name
    QListWidget *CheckListBox1 = nullptr;  // its starters
    QCheckBox *LegendeMannschaft = nullptr;
    QCheckBox *LegendeOhne = nullptr;
    QLabel *LabelDurchgang = nullptr;
    QLineEdit *EditDurchgang = nullptr;
    QPushButton *BitBtnOK = nullptr;
    QPushButton *BitBtnAbbrechen = nullptr;
    QPushButton *BitBtnHilfe = nullptr;
    QStatusBar *StatusBar1 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormActivate();
    void LoadTeamMembers(int index);
    void HakenGeaendert(QListWidgetItem *item);
    void OkPruefen();

    TMannschaftswahl m_wahl;
    IUserDialogs &m_dialoge;
    QString m_vereinsname;
    bool m_laden = false;
    bool m_aktiviert = false;
};

} // namespace orvo::liga
