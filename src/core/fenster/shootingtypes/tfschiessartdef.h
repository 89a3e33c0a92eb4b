#pragma once
// The shooting-type editor "Schießarten Definition": a check list of its
// pages with summaries on the left, one page at a time on the right. The
// rules live in TSchiessartEditor; this window binds its controls to it.
#include "core/settings/setupdat.h"
#include "platform/dialogs.h"
#include "core/shootingtypes/schiessart.h"

#include <QDialog>
#include <QPointer>
#include <QSqlDatabase>

#include <array>
#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QGroupBox;

namespace orvo {

class TFSchiessartDef : public QDialog {
    Q_OBJECT
public:
    TFSchiessartDef(std::function<QSqlDatabase()> verbindung, const TSetupdat &setupdat, IUserDialogs &dialoge,
                    QWidget *parent = nullptr);

    // Menu "Schießarten-Festlegung": asks for the type (the selection dialog
    // in its edit mode), loads it and shows the editor modally.
    void SchiessartBearbeiten();

    // Loads a shooting type into the controls; false when it is missing.
    bool Laden(int dpId);
    TSchiessartEditor &Editor() { return *m_editor; }

    // Handlers.
    void Aktualisieren();
    bool Speichern();
    bool SpeichernUnter();
    void SeiteZeigen(int katalogEintrag);
    void KombinationAuswaehlen(bool vorgeschrieben);

    // Chooses combination partners; the default opens the selection dialog.
    using TPartnerWahl = std::function<bool(QList<int> &ids, const QString &scheibentyp, const QString &hilfe)>;
    void SetPartnerWahl(TPartnerWahl wahl) { m_partnerWahl = std::move(wahl); }

    // Controls (named after their captions).
    QTreeWidget *CheckListe = nullptr;
    QPlainTextEdit *Memo = nullptr;
    QCheckBox *KompletterText = nullptr;
    QStackedWidget *Seiten = nullptr;
    QLabel *TitelLabel = nullptr;
    QLineEdit *Bezeichnung = nullptr;
    QGroupBox *SpeichernUnterGruppe = nullptr;
    QRadioButton *KopieMitNeuerBezeichnung = nullptr;
    QRadioButton *BezeichnungUmbenennen = nullptr;
    QLineEdit *Kennbuchstaben = nullptr;
    QLineEdit *Preis = nullptr;
    QLineEdit *Nachkauf = nullptr;
    std::array<QRadioButton *, 3> Ringart{};
    QCheckBox *Teilermessung = nullptr;
    QComboBox *Teilergrenze = nullptr;
    QCheckBox *TeilerNurMarkieren = nullptr;
    std::vector<QRadioButton *> Scheibentyp;
    QComboBox *Waffe = nullptr;
    QComboBox *Kaliber = nullptr;
    QGroupBox *Ringberechnung = nullptr;
    std::array<QRadioButton *, 2> RingberechnungArt{};
    QComboBox *MaxGSerien = nullptr;
    QComboBox *Zwischensumme = nullptr;
    QComboBox *ProSpiegel = nullptr;
    QComboBox *Gesamtschuss = nullptr;
    QCheckBox *KlassenCheck = nullptr;
    QListWidget *Klassen = nullptr;
    std::array<QCheckBox *, 2> KombCheck{};
    std::array<QListWidget *, 2> KombListe{};
    std::array<QPushButton *, 2> KombAuswahl{};

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    IUserDialogs &m_dialoge;
    const TSetupdat &m_setupdat;
    void aufbauen();
    void inSteuerelemente();
    void ausSteuerelementen();
    void sichtbarkeit();
    void geaendert();
    bool schliessenFragen();
    bool pruefeZahl(QComboBox *box, const char *feld);

    std::function<QSqlDatabase()> m_verbindung;
    std::unique_ptr<TSchiessartEditor> m_editor;
    TPartnerWahl m_partnerWahl;
    std::vector<QTreeWidgetItem *> m_items;
    std::vector<TZusammenfassung> m_zusammenfassung;
    bool m_binden = false;
    bool m_feldMeldung = false;   // a field's message is up
    bool m_gespeichertGeschlossen = false;
};

} // namespace orvo
