#pragma once
// "Reportvorlagen": the library of result-list templates. The discipline
// editor picks a template for a print definition here; the main menu shows
// it to import, name and delete templates.
//
// Caller protocol: set SortTypeFilter (the discipline's sort-type word),
// SelectedReport and SelectedTitle (the print definition's design and
// title) and the radio group, then exec(). OK replaces SelectedReport and
// SelectedTitle by the current template's; "Abbrechen" leaves them.
#include "core/reports/designimport.h"
#include "core/reports/designmodelle.h"

#include <QDialog>
#include <QSqlDatabase>

#include <functional>
#include <optional>

class QAction;
namespace orvo {
class IUserDialogs;
}
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QToolBar;
class QGroupBox;
class QTableView;

namespace orvo {

class TReportDesignerFormAl;

// "Internetimport": shows the download page of this path of the maker's
// server in the browser; the design downloaded there (nullopt: none).
using TInternetImport = std::function<std::optional<QString>(const QString &seitenpfad)>;

class TFReportvorlagen : public QDialog {
    Q_OBJECT
public:
    TFReportvorlagen(std::function<QSqlDatabase()> db, IUserDialogs &dialoge, QWidget *parent = nullptr);

    QString SortTypeFilter;
    QByteArray SelectedReport;
    QString SelectedTitle;
    // Set by the main menu: editing a template keeps its type.
    bool AusHauptmenue = false;

    // "Alle anzeigen" (0) or "Nur zur Sortierart passende anzeigen" (1).
    int RadioIndex() const;
    void SetRadioIndex(int index);

    QAction *NewReport, *ReleaseReport, *EditReport, *Importreport, *Internetimport, *DelReport, *Hilfe;
    QGroupBox *RadioGroup1;
    QRadioButton *AlleAnzeigen, *NurPassende;
    QTableView *Grid;
    QPlainTextEdit *Memo;
    QPushButton *Ok, *Abbrechen;
    TVorlagenModell *Modell() const { return m_modell; }

    // The designer that "Report bearbeiten" opens; the button shows once it
    // is set.
    void SetDesigner(std::function<TReportDesignerFormAl &()> designer);
    // The download of result-list templates; "Internetimport" shows once it
    // is set. A downloaded template is imported like a file.
    void SetInternetImport(TInternetImport herunterladen);

    // The actions as the buttons run them.
    void FormActivate();
    void EditReportExecute();
    void NewReportExecute();
    void ReleaseReportExecute();
    void ImportreportExecute();
    void InternetimportExecute();
    void DelReportExecute();
    void SavechangesExecute();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    void Freigeben(bool an);
    void Neuladen(int idWaehlen = 0);
    int AktuelleId() const;
    void MemoZeigen();
    void MemoSpeichern();

    std::function<QSqlDatabase()> m_db;
    IUserDialogs &m_dialoge;
    TVorlagenModell *m_modell;
    QToolBar *m_leiste = nullptr;
    int m_memoId = 0;
    bool m_memoGeaendert = false;
    std::function<TReportDesignerFormAl &()> m_designer;
    TInternetImport m_internet;
};

// An import run of the design list or the template library from a window:
// the files chosen in the open dialog (caption and filter), the replace
// question as a warning with the buttons Yes, No, Cancel, No to All and Yes
// to All. Returns the id stored last, 0 when none.
int DesignsImportieren(IUserDialogs &dialoge, const QSqlDatabase &db, TDesignImport::TZiel ziel, const QString &titel,
                       const QString &filter);
// "Internetimport": the browser on the page of `seitenpfad`; a design it
// downloaded is imported as a file. The id stored, 0 when none.
int InternetImportieren(const TInternetImport &herunterladen, const QString &seitenpfad, IUserDialogs &dialoge,
                        const QSqlDatabase &db, TDesignImport::TZiel ziel);
// The same run over the files given.
int DateienImportieren(IUserDialogs &dialoge, const QSqlDatabase &db, TDesignImport::TZiel ziel, const QStringList &dateien);

} // namespace orvo
