#pragma once
// The main window of the database tools: Sorvik "Datenbank-Rekonstruktion
// und Datensicherung" (competition database) and Lundrik
// "Mitgliederverwaltung Datenbanktool" (member database), four tabs each:
// compaction, backup, restore, paths. The work is done by TDatenbankTool.
#include "maintenance/datenbanktool.h"

#include <QMainWindow>

#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;

namespace orvo {

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    // `schalter`: the tab of the command-line switch; with "/b" or "/r" the
    // window closes after the run the user started.
    TForm1(TDatenbankTool &tool, IUserDialogs &dialoge, std::optional<TToolSeite> schalter = std::nullopt,
           QWidget *parent = nullptr);

    TToolSeite Seite() const;
    void ZeigeSeite(TToolSeite seite);

    // "Start" of each tab, "Abbruch" of the backup, the paths' buttons.
    void KomprimierenStarten();
    void SicherungStarten();
    void SicherungAbbrechen();
    void WiederherstellungStarten();
    void PfadeUebernehmen();

    // The restore folder of Sorvik (TFormRestoreDir); tests replace it.
    std::function<std::optional<QString>(const QString &start)> OrdnerWaehlen;

    // Controls, named as the system names them.
    QTabWidget *PageControl1 = nullptr;
    QLabel *DatenbankKomprimieren = nullptr;  // the database the tab works on
    QLabel *StatusKomprimieren = nullptr;
    QPushButton *StartKomprimieren = nullptr;
    QLineEdit *EditSicherung = nullptr;
    QCheckBox *DiskettenSicherung = nullptr;
    QCheckBox *VorherKomprimieren = nullptr;
    QLabel *DateiSicherung = nullptr;
    QLabel *ProzentSicherung = nullptr;
    QProgressBar *FortschrittSicherung = nullptr;
    QPushButton *StartSicherung = nullptr;
    QPushButton *Abbruch = nullptr;
    QLineEdit *EditWiederherstellung = nullptr;
    QCheckBox *NachherKomprimieren = nullptr;
    QLabel *DateiWiederherstellung = nullptr;
    QLabel *ProzentWiederherstellung = nullptr;
    QProgressBar *FortschrittWiederherstellung = nullptr;
    QPushButton *StartWiederherstellung = nullptr;
    QLineEdit *FilenameEdit1 = nullptr;     // Sorvik: competition database; Lundrik: FilenameEditPfad
    QLineEdit *FilenameEdit2 = nullptr;     // Sorvik: member source
    QPushButton *PfadKnopf = nullptr;       // "Verbindungen testen u. übernehmen" / "Übernehmen"

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QWidget *KomprimierenAufbauen();
    QWidget *SicherungAufbauen();
    QWidget *WiederherstellenAufbauen();
    QWidget *PfadeAufbauen();
    void MenueAufbauen();
    void EditsFuellen();
    // Lundrik: the database tab names the stored path, which its buttons use.
    void GespeichertenPfadZeigen();
    QWidget *DateiZeile(QLineEdit *edit, const QString &titel, const QString &filter, bool speichern, bool ordner = false);
    bool Fortschritt(QLabel *datei, QLabel *prozent, QProgressBar *balken, const QString &name, int wert);
    // A run's tab without the result of the run before.
    void Leeren(QLabel *datei, QLabel *prozent, QProgressBar *balken);
    bool Komprimieren(const QString &pfad);
    bool Sorvik() const { return m_tool.Art() == TToolArt::Sorvik; }

    TDatenbankTool &m_tool;
    IUserDialogs &m_dialoge;
    std::optional<TToolSeite> m_schalter;
    bool m_gefuellt = false;
    bool m_pfadeGeaendert = false;
    bool m_weiter = true;
    bool m_laeuft = false;
};

} // namespace orvo
