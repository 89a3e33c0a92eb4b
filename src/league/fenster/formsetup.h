#pragma once
// The league program's settings form "Grundeinstellungen": a tree of pages
// on the left (shot pictures, diagrams, machine, data folder, e-mail, home
// club) over the settings object the program owns.
#include "league/setupdaten.h"
#include "platform/dialogs.h"

#include <QDialog>

#include <functional>
#include <optional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFileSystemModel;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QStatusBar;
class QTreeView;
class QTreeWidget;
class QTreeWidgetItem;

namespace orvo::liga {

class TFarbfeld;

class TFormsetupAuswertung : public QDialog {
    Q_OBJECT
public:
    // Edits `einstellungen`; "&Alles übenehmen" writes them to `datei`.
    TFormsetupAuswertung(tSetupdaten &einstellungen, QString datei, IUserDialogs &dialoge, QWidget *parent = nullptr);

    enum Seite { SeiteStart = 0, SeiteSchussbild, SeiteDiagramm, SeiteRinglesegeraet, SeiteDaten, SeiteEmail,
                 SeiteVerein };
    void SeiteZeigen(Seite seite);
    Seite AktuelleSeite() const;
    // The help topic of the page shown.
    QString HilfeThema() const;

    // Stores a password typed on the e-mail page for the login of the
    // settings (the program hands its password store in); the password field
    // stays hidden without it.
    std::function<void(const QString &benutzer, const QString &server, const QString &passwort)> PasswortSpeichern;
    // `nurSitzung`: known only until the program ends (no keyring).
    void SetPasswortGespeichert(bool gespeichert, bool nurSitzung = false);

    // Choosing a colour (tests replace it); nullopt when cancelled.
    std::function<std::optional<QColor>(const QColor &, QWidget *)> FarbeWaehlen;

    // Takes the controls into the settings and writes the file; false (with
    // a message) when the file could not be written.
    bool AllesUebernehmen();

    QTreeWidget *TreeView1 = nullptr;
    QStackedWidget *Seiten = nullptr;
    QStatusBar *StatusBar1 = nullptr;
    // shot pictures
    TFarbfeld *ShapeSpiegel = nullptr;
    TFarbfeld *ShapeSchuss = nullptr;
    QPushButton *ButtonSpiegel = nullptr;
    QPushButton *ButtonSchuss = nullptr;
    QSpinBox *Strichbreite = nullptr;
    QCheckBox *CheckBoxDatum = nullptr;
    // diagrams
    TFarbfeld *ShapeBalken = nullptr;
    TFarbfeld *ShapeBalken10 = nullptr;
    QPushButton *ButtonBalken = nullptr;
    QPushButton *ButtonBalken10 = nullptr;
    QCheckBox *CheckBoxSchusswerte = nullptr;
    QLabel *LabelSchusswert = nullptr;
    // machine
    QButtonGroup *Geraete = nullptr;
    QComboBox *ComboComport = nullptr;
    QCheckBox *CheckBox9600 = nullptr;
    // data folder
    QTreeView *Verzeichnisse = nullptr;
    QLabel *LabelDatenpfad = nullptr;
    // e-mail
    QLineEdit *EditEmpfaenger = nullptr;
    QLineEdit *EditSender = nullptr;
    QLineEdit *EditKopie = nullptr;
    QLineEdit *EditSmtp = nullptr;
    QLineEdit *EditUserId = nullptr;
    QLineEdit *EditPasswort = nullptr;   // never filled: empty keeps the stored password
    // home club
    QLineEdit *EditVereinsname = nullptr;
    QLineEdit *EditVereinsnummer = nullptr;

    QPushButton *BitBtnUebernehmen = nullptr;
    QPushButton *BitBtnAbbrechen = nullptr;
    QPushButton *BitBtnHilfe = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *SchussbildSeite();
    QWidget *DiagrammSeite();
    QWidget *RinglesegeraetSeite();
    QWidget *DatenSeite();
    QWidget *EmailSeite();
    QWidget *VereinSeite();
    void ControlsSetzen();
    // The port box: the devices present, the numbers, and the setting shown.
    void PortListeFuellen(const QString &einstellung);
    void FarbeAendern(TFarbfeld *feld);
    void FarbZeile(QWidget *seite, QFormLayout *form, const QString &text, TFarbfeld *&feld, QPushButton *&knopf);
    void DatenordnerSetzen(const QString &ordner);
    void DatenordnerAnzeigen(const QString &ordner);

    tSetupdaten &m_einstellungen;
    QString m_datei;
    IUserDialogs &m_dialoge;
    QFileSystemModel *m_ordnerModell = nullptr;
    QString m_datenPfad;   // the folder chosen (the label may show a note instead)
};

// A colour sample that opens the colour choice when clicked.
class TFarbfeld : public QWidget {
    Q_OBJECT
public:
    explicit TFarbfeld(QWidget *parent = nullptr);
    void SetFarbe(TFarbe farbe);
    TFarbe Farbe() const { return m_farbe; }

signals:
    void Geklickt();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    TFarbe m_farbe = 0;
};

} // namespace orvo::liga
