#pragma once
// "Eigene Listen": the list of the program's document designs (qrdesigns).
// The user previews, imports and deletes designs here; a design's
// designation, group and type come from the design itself.
#include "core/reports/designimport.h"
#include "core/reports/designmodelle.h"

#include <QDialog>
#include <QSqlDatabase>

#include <functional>

class QAction;
class QTableView;

namespace orvo {

class IUserDialogs;
class TFormPrintIt;

class TFDesigns : public QDialog {
    Q_OBJECT
public:
    TFDesigns(std::function<QSqlDatabase()> db, TFormPrintIt &printIt, IUserDialogs &dialoge, QWidget *parent = nullptr);

    QAction *WindowClose1, *Reportneu, *Ausdrucken, *Bearbeiten, *Importreport, *Internetimport, *DelReport, *Auffrischen,
        *Hilfe;
    QTableView *Grid;
    TDesignModell *Modell() const { return m_modell; }

    void FormActivate();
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
};

} // namespace orvo
