#pragma once
// "Eigene Listen": the list of the program's document designs (qrdesigns).
// The user previews, imports and deletes designs here; a design's
// designation, group and type come from the design itself.
#include "core/reports/designimport.h"
#include "core/fenster/reports/tfreportvorlagen.h"
#include "core/reports/designmodelle.h"

#include <QDialog>
#include <QSqlDatabase>

#include <functional>
#include <optional>

class QAction;
class QTableView;

namespace orvo {

class IUserDialogs;
class TFormPrintIt;
class TReportDesignerFormAl;

class TFDesigns : public QDialog {
    Q_OBJECT
public:
    TFDesigns(std::function<QSqlDatabase()> db, TFormPrintIt &printIt, IUserDialogs &dialoge, QWidget *parent = nullptr);

    QAction *WindowClose1, *Reportneu, *Ausdrucken, *Bearbeiten, *Importreport, *Internetimport, *DelReport, *Auffrischen,
        *Hilfe;
    QTableView *Grid;
    TDesignModell *Modell() const { return m_modell; }

    // The designer that "Neuer Report" and "Report bearbeiten" open; the
    // two buttons show once it is set.
    void SetDesigner(std::function<TReportDesignerFormAl &()> designer);
    // The download of own lists; "Internetimport" shows once it is set. A
    // downloaded design is imported like a file.
    void SetInternetImport(TInternetImport herunterladen);
    void InternetimportExecute();

    void FormActivate();
    void ReportneuExecute();
    void BearbeitenExecute();
    // Edits the design with this id (nullopt: a new design) in the designer.
    void DesignBearbeiten(std::optional<int> id);
    // The id of the first design of a type ("Bolette"); 0 when none.
    int DesignMitTyp(const QString &typ) const;
    void AusdruckenExecute();
    void ImportreportExecute();
    void DelReportExecute();

protected:
    void showEvent(QShowEvent *event) override;

private:
    int AktuelleId() const;
    void Neuladen(int idWaehlen = 0);

    std::function<QSqlDatabase()> m_db;
    TFormPrintIt &m_printIt;
    IUserDialogs &m_dialoge;
    TDesignModell *m_modell;
    std::function<TReportDesignerFormAl &()> m_designer;
    TInternetImport m_internet;
};

} // namespace orvo
