#pragma once
// "Reports": the report designs of the member program. The grid shows every
// design ordered by group; title, type, group and description are edited in
// place (and written into the design). Preview, edit in the designer, copy,
// import, delete and help are on the tool bar; a double click previews;
// Ctrl+Alt+Shift+E in the grid exports every design into a folder.
// "Vorlagen" downloads a design from the maker's page and imports it.
#include "core/fenster/reports/tfreportvorlagen.h"
#include "members/mgdesigns.h"
#include "platform/dialogs.h"

#include <QDialog>
#include <QSqlDatabase>

#include <functional>

class QAction;
class QTableView;
class QToolBar;

namespace orvo {
class TReportDesignerFormAl;
}

namespace orvo::mg {

class TFDesigns : public QDialog {
    Q_OBJECT
public:
    TFDesigns(std::function<QSqlDatabase()> db, IUserDialogs &dialoge, QWidget *parent = nullptr);

    QToolBar *Leiste = nullptr;
    QAction *WindowClose1 = nullptr, *Vorschau = nullptr, *Bearbeiten = nullptr, *Kopieren = nullptr,
            *Importreport = nullptr, *Internetimport = nullptr, *DelReport = nullptr, *Hilfe = nullptr;
    QTableView *Grid = nullptr;
    TMgDesignModell *Modell() const { return m_modell; }

    // Set by the print part: the preview of a design, and the designer.
    std::function<void(int qrdId)> Zeigen;
    std::function<TReportDesignerFormAl &()> Designer;
    // The download of designs from the maker's member page; "Vorlagen"
    // shows once it is set. A downloaded design is imported like a file.
    void SetInternetImport(TInternetImport herunterladen);

    // The id of the current row (0 without one); selects a row by id.
    int AktuelleId() const;
    void Neuladen(int idWaehlen = 0);

    void VorschauExecute();
    void BearbeitenExecute();
    void KopierenExecute();
    void ImportreportExecute();
    void InternetimportExecute();
    void DelReportExecute();
    void ExportAllDesigns();

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::function<QSqlDatabase()> m_db;
    IUserDialogs &m_dialoge;
    TMgDesigns m_designs;
    TMgDesignModell *m_modell;
    TInternetImport m_internet;
};

} // namespace orvo::mg
