#pragma once
// "Boulettenerstellung": which design prints the start ticket of each weapon
// and class in festival mode, at which price (upper grid, table bouletten),
// and the designs of qrdesigns (lower grid) with their designer: the "…"
// of a design edits it, "Neue Boulette" makes a new one. Missing weapon and
// class rows are added whenever the window is shown.
#include "core/bouletten/boulettentabelle.h"
#include "platform/dialogs.h"
#include "shared/fenster/eingabegitter.h"

#include <QDialog>
#include <QSqlDatabase>

#include <functional>
#include <optional>

class QPushButton;
class QStandardItemModel;
class QTableView;
class QToolButton;

namespace orvo {

class TReportDesignerFormAl;

class TFormBoul : public QDialog {
    Q_OBJECT
public:
    TFormBoul(TBoulettenTabelle &tabelle, std::function<QSqlDatabase()> db, IUserDialogs &dialoge,
              QWidget *parent = nullptr);

    // The designer that "…" and "Neue Boulette" open; both show once it is set.
    void SetDesigner(std::function<TReportDesignerFormAl &()> designer);

    // Adds the missing rows, reads both grids again.
    void FormActivate();
    // "…" of a design row: edits that design.
    void DesignBearbeiten(int qrdId);
    // "Neue Boulette": a new design in the designer; it gets its row when saved.
    void NeueBoulette();
    // The "…" button of a row of the design grid.
    QToolButton *Auslassung(int zeile) const;

    TEingabeGitter *DBGrid1 = nullptr;   // bouletten
    QTableView *DBGrid2 = nullptr;   // qrdesigns
    QPushButton *NavUebernehmen = nullptr;
    QPushButton *NavAbbrechen = nullptr;
    QPushButton *BtnNeueBoulette = nullptr;
    QPushButton *BtnSchliessen = nullptr;

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent *ereignis) override;
    void closeEvent(QCloseEvent *ereignis) override;

private:
    void designsLaden(std::optional<int> waehlen);

    TBoulettenTabelle &m_tabelle;
    std::function<QSqlDatabase()> m_db;
    IUserDialogs &m_dialoge;
    QStandardItemModel *m_designs = nullptr;
    std::function<TReportDesignerFormAl &()> m_designer;
};

} // namespace orvo
