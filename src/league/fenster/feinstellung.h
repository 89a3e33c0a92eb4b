#pragma once
// The home-team editor "Heimmannschaften festlegen": a team's names, class,
// group, league, team size, shot counts, machine configuration and the
// shooters entitled to start. The rules live in THeimmannschaftEditor.
#include "league/heimmannschaften.h"
#include "platform/dialogs.h"
#include "shared/device/rmeinstellung.h"

#include <QDialog>

#include <functional>
#include <optional>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTableWidget;
class QWidget;

namespace orvo::liga {

class TFEinstellung : public QDialog {
    Q_OBJECT
public:
    TFEinstellung(const THeimmannschaften &dateien, const QString &vereinsname, IUserDialogs &dialoge,
                  QWidget *parent = nullptr);

    // The team chooser in its editor mode: the chosen section, nothing on Cancel.
    std::function<std::optional<QString>()> MannschaftWaehlen;
    // The device settings dialog for a record: the record afterwards (whichever
    // button closed it) and whether its text changed.
    struct TKalvoErgebnis {
        TRMEinstellung Einstellung;
        bool Geaendert = false;
    };
    std::function<TKalvoErgebnis(const TRMEinstellung &)> KalvoDialog;

    void SetVereinsname(const QString &name);
    const THeimmannschaftEditor &Editor() const { return m_editor; }

    // The commands.
    void NeueMannschaft();
    void MannschaftAendern();
    bool Speichern();
    void Loeschen();
    void KalvoEinstellungExecute();

    QAction *NeueMannschaft1, *MannschaftAendern1, *Speichern1, *Loeschen1, *KalvoEinstellung, *Schliessen1,
        *InhaltundIndex1, *HilfezumaktuellenFenster1;
    QWidget *Felder = nullptr;          // the fields of a team (hidden while none is edited)
    QLabel *Hinweis = nullptr;          // shown instead while no team is edited
    QLabel *LabelMannschaftsname = nullptr;
    QLineEdit *EditMannschaftsname = nullptr;
    QLabel *LabelVerein = nullptr;
    QLineEdit *EditIdent = nullptr;
    QLineEdit *EditKlasse = nullptr;
    QLineEdit *EditGruppe = nullptr;
    QLineEdit *EditLiga = nullptr;
    QLineEdit *EditMannschaftswertung = nullptr;
    QLineEdit *EditOhneWertung = nullptr;
    QComboBox *ComboSchuss = nullptr;
    QComboBox *ComboSerie = nullptr;
    QCheckBox *CheckSortieren = nullptr;
    QTableWidget *StringGrid1 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void reject() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FelderSetzen();
    void FelderLesen();
    void ZeilenFaerben();
    void ZustandZeigen();
    void Geaendert();
    // Asks to save a changed team; false when the current action must stop.
    bool AktuelleSpeichern();
    bool SchliessenErlaubt();
    void Fehler(const QString &text);

    THeimmannschaftEditor m_editor;
    IUserDialogs &m_dialoge;
    QString m_vereinsname;
    bool m_laden = false;
};

} // namespace orvo::liga
