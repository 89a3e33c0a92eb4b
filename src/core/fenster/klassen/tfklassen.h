#pragma once
// "Klassen - Definition": the age and sex classes in a grid. Insert or the
// down key below the last row adds a class (Kennzahl 0); Tab on the last
// cell stays there. Changes are taken over with "Übernehmen" (the cursor
// stays on its row), dropped with "Abbrechen"; closing with changes asks.
#include "core/klassen/klassentabelle.h"
#include "platform/dialogs.h"
#include "shared/fenster/eingabegitter.h"

#include <QDialog>

class QAction;

namespace orvo {

class TFKlassen : public QDialog {
    Q_OBJECT
public:
    TFKlassen(TKlassenTabelle &tabelle, IUserDialogs &dialoge, QWidget *parent = nullptr);

    TEingabeGitter *DBGrid1 = nullptr;
    QAction *AktionSchliessen = nullptr;
    QAction *AktionUebernehmen = nullptr;
    QAction *AktionAbbrechen = nullptr;
    QAction *AktionLoeschen = nullptr;
    QAction *AktionHilfe = nullptr;

    // A new row at the end (Kennzahl 0), made current.
    void Neu();

public slots:
    void reject() override;

protected:
    bool eventFilter(QObject *objekt, QEvent *ereignis) override;
    void closeEvent(QCloseEvent *ereignis) override;

private:
    void Schliessen();

    TKlassenTabelle &m_tabelle;
    IUserDialogs &m_dialoge;
};

} // namespace orvo
