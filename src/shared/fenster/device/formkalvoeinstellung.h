#pragma once
// The device settings dialog "Kalvoeinstellung": edits a copy of a machine
// settings record and shows the resulting configuration string live. All
// rules live in kalvoeinstellung.h; this window only binds its controls.
// The league program uses it in its own mode (SetLigaModus).
#include "platform/dialogs.h"
#include "shared/device/kalvoeinstellung.h"

#include <QDialog>

#include <functional>
#include <optional>

class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPushButton;
class QRadioButton;

namespace orvo {

class TFormKalvoeinstellung : public QDialog {
    Q_OBJECT
public:
    // `hinweis`: the program's note that block-protocol machines cannot be
    // preset (told once per run).
    TFormKalvoeinstellung(int geraetetyp, IUserDialogs &dialoge, TKalvoeinstellungHinweis &hinweis,
                          QWidget *parent = nullptr);

    // Opens the dialog modally for a copy of the record; the edited record on
    // OK, nothing on Cancel or when the machine type cannot be preset.
    static std::optional<TRMEinstellung> Bearbeiten(const TRMEinstellung &einstellung, int geraetetyp,
                                                    IUserDialogs &dialoge, TKalvoeinstellungHinweis &hinweis,
                                                    QWidget *parent = nullptr);

    void SetEinstellung(const TRMEinstellung &einstellung);
    const TRMEinstellung &Einstellung() const { return m_einstellung; }
    // Shows the help topic of the dialog; the "Hilfe" menu item appears once set.
    void SetHilfe(std::function<void(const QString &topic)> hilfe);
    // Refuses block-protocol machines (see KalvoeinstellungMoeglich); the
    // league mode never refuses.
    int exec() override;

    // The league program's mode: caption "Ringlesegeräte-Einstellungen", no
    // menu, the league's configuration string, every control always visible,
    // the imprint box not taken into the record, and on every opening for a
    // block-protocol machine the reminder to set the machine itself.
    void SetLigaModus();
    bool LigaModus() const { return m_form == TKommandoForm::Liga; }
    // The machine type the choices follow (the league's settings may change it).
    void SetGeraetetyp(int geraetetyp);
    // League mode: whether the string shown on closing differs from the one
    // shown when the dialog was opened.
    bool Geaendert() const { return m_geaendert; }

    // The controls (named as the dialog's designer named them).
    QRadioButton *RadioButton[kDialogScheibentypen] = {};
    QGroupBox *RadioGroup1 = nullptr;   // Ringe
    QGroupBox *RadioGroup2 = nullptr;   // Teiler
    QGroupBox *RadioGroup3 = nullptr;   // Ringberechnung
    QButtonGroup *Ringe = nullptr;
    QButtonGroup *Teiler = nullptr;
    QButtonGroup *Ringberechnung = nullptr;
    QButtonGroup *Scheiben = nullptr;
    QComboBox *ComboBox1 = nullptr;     // Pro Scheibe
    QComboBox *ComboBox2 = nullptr;     // Serie
    QComboBox *ComboBox3 = nullptr;     // Zwischensumme
    QComboBox *ComboBox4 = nullptr;     // Kaliber
    QLineEdit *Edit1 = nullptr;         // Teilergrenze
    QLabel *LabelTeilergrenze = nullptr;
    QLineEdit *Edit2 = nullptr;         // Bezeichnung
    QLabel *LabelBezeichnung = nullptr;
    QCheckBox *CheckBox1 = nullptr;     // Kein Scheibenaufdruck
    QCheckBox *CheckBox2 = nullptr;     // Teiler nur markieren
    QLabel *Label8 = nullptr;           // configuration string
    QAction *Hilfe1 = nullptr;
    QAction *Schlieen1 = nullptr;
    QMenuBar *Menue = nullptr;
    QPushButton *OK = nullptr;
    QPushButton *Abbrechen = nullptr;

public slots:
    // Takes the controls into the record and shows the result.
    void RMUpdate();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    IUserDialogs &m_dialoge;
    TKalvoeinstellungHinweis &m_hinweis;
    void FormShow();
    void FormActivate();
    void CheckBox1Click();
    void Hilfe1Click();
    // False when a count could not be read (the record keeps its values).
    bool RMUpdateIntern(bool meldungen);
    TKalvoeinstellungAnzeige AnzeigeLesen() const;
    void AnzeigeSetzen(const TKalvoeinstellungAnzeige &a, const QWidget *fokus);

    int m_geraetetyp;
    TKommandoForm m_form = TKommandoForm::Standard;
    QString m_kommandoBeimOeffnen;
    bool m_geaendert = false;
    TRMEinstellung m_einstellung;
    bool m_updatesUnterdrueckt = false;
    std::function<void(const QString &)> m_hilfe;
};

} // namespace orvo
