#pragma once
// "SQL Kommandos ausführen": the SQL console window. The statement is typed
// into the memo, run by "SQL Ausführung"; a result set shows in the grid and
// can be exported; statements are loaded from and saved to ".sql" files.
#include "core/sqlkonsole/sqlkonsole.h"
#include "platform/dialogs.h"

#include <QDialog>

class QAction;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QToolButton;

namespace orvo {

class TSqlErgebnisModell;

class TFormSQL : public QDialog {
    Q_OBJECT
public:
    // `ordner`: the folder of statement files at the start (the program folder).
    TFormSQL(TSqlKonsole &konsole, const QString &ordner, IUserDialogs &dialoge, QWidget *parent = nullptr);
    ~TFormSQL() override;

    // "SQL Ausführung": runs the memo's statement and shows a result set.
    bool SqlAusfuehren();
    // "Lade SQLtext" / "Sichern".
    void SqlLaden();
    void SqlSichern();
    // "Export zu CSV-Datei": the result set into a file chosen by the user.
    bool CsvExport();
    // "Schussbildexport".
    bool Schussbildexport();
    // The folder of the last loaded or saved statement file.
    const QString &Ordner() const { return m_ordner; }

    QPlainTextEdit *Memo1 = nullptr;
    QTableView *DBGrid1 = nullptr;
    QLabel *LabelFortschritt = nullptr;
    QPushButton *ButtonExport = nullptr;
    QAction *AktionSchliessen = nullptr;
    QAction *AktionAusfuehren = nullptr;
    QAction *AktionLaden = nullptr;
    QAction *AktionSichern = nullptr;
    QAction *AktionHilfe = nullptr;
    QAction *MenueSchliessen = nullptr;
    QAction *MenueSchussbildexport = nullptr;
    QToolButton *NavErster = nullptr;
    QToolButton *NavZurueck = nullptr;
    QToolButton *NavWeiter = nullptr;
    QToolButton *NavLetzter = nullptr;

private:
    void ErgebnisZeigen();
    FileRequest SqlDateiWahl(const QString &titel) const;
    void Gehe(int zeile);
    bool Fortschritt(int64_t nr, int64_t anzahl);

    TSqlKonsole &m_konsole;
    IUserDialogs &m_dialoge;
    QString m_ordner;
    TSqlErgebnisModell *m_modell = nullptr;
};

} // namespace orvo
