#pragma once
// The SQL console of the competition program: runs one SQL statement typed
// by the organiser on the open competition database (SQLite), keeps the rows
// a query returned, exports them as a tab-separated text file, and loads and
// saves statement files. The shot-picture export writes the views
// it_starter and it_erg as "Starter.txt" and "Erg.txt" into the folder
// "ergabfrage" below the export folder of the settings.
#include "core/settings/setupdat.h"
#include "platform/dialogs.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>
#include <vector>

namespace orvo {

// The statement of the memo: its non-empty lines, in order.
QString SqlAusMemo(const QString &memo);

// The statements of a text, split at ";" outside strings, quoted names and
// comments (a trigger's body stays whole). Pieces holding only blanks or
// comments are left out.
QStringList SqlAnweisungen(const QString &text);

// The calls of the functions `namen` (compared without regard to case) in a
// schema statement, as typed or as SQLite keeps it in sqlite_master: in the
// DEFAULT, CHECK and generated columns of CREATE TABLE, in CREATE INDEX, in
// CREATE TRIGGER, in the column of ALTER TABLE ... ADD COLUMN. Each name once,
// spelt as in `namen`. A name in quoted text, a table, column or type name is
// no call; a view and CREATE TABLE ... AS SELECT (whose stored form lists
// only columns) call none.
QStringList SchemaFunktionsaufrufe(const QString &sql, const QStringList &namen);

// What the last statement gave.
struct TSqlErgebnis {
    bool Abfrage = false;                  // the statement returned a result set
    QStringList Spalten;                   // column names of the result set
    std::vector<QVariantList> Zeilen;      // its rows
    int Geaendert = 0;                     // rows changed by another statement
};

// One row of the export: the values in order, separated by a tab; text in
// double quotes (inner quotes doubled), numbers with a decimal comma, ISO
// dates as "dd.mm.yyyy" (with " hh:mm:ss" when there is a time), NULL empty.
QString ExportZeile(const QVariantList &werte);

class TSqlKonsole {
public:
    TSqlKonsole(std::function<QSqlDatabase()> verbindung, const TSetupdat &setupdat, IUserDialogs &dialoge);

    // "SQL Ausführung": runs the statement of the memo exactly once, with
    // Access's date literals and Left/Right read as SQLite reads them
    // (db::JetSqlUmschreiben). A result set is kept for the grid; other
    // statements leave it empty. Several statements in one text are refused.
    // Foreign keys are on again afterwards. False on any error; nothing is
    // kept. A write that the file, the disk or another program refused
    // (write-protected, locked, full) is told in German as the database layer
    // tells it (db::TDatenbankFehler), with the engine's text beside it; any
    // other failure with the engine's text and that the database speaks
    // SQLite's SQL. When the engine took back a transaction the user began,
    // the message says so.
    // A CREATE or ALTER statement runs in a transaction of its own (a
    // savepoint inside one the user began), in the main database or in an
    // attached one: when a table, index or trigger it made or changed calls a
    // function that only the programs carry (db::ProgrammFunktionsnamen) in a
    // part that runs on writes, also through a view the trigger reads, or a
    // view calls one that SQLite runs only in statements
    // (db::NurInAnweisungenFunktionsnamen), it is rolled back and refused with
    // a message that names the function as the user wrote it; the file stays
    // writable by every SQLite tool. Otherwise a view may call them (it is
    // only read; the sqlite3 tool cannot read it).
    bool Ausfuehren(const QString &memo);
    const TSqlErgebnis &Ergebnis() const { return m_ergebnis; }
    // Forgets the result set.
    void Leeren() { m_ergebnis = {}; }

    // Writes the kept result set to the file (Windows-1252, CR LF). Progress
    // after each row. The file is complete or not written at all (a former
    // file of that name stays); false with a message that names the file,
    // the cause and what to do.
    bool Exportieren(const QString &datei, const TProgress &fortschritt = {});

    // "Schussbildexport": the view it_starter to "Starter.txt", then it_erg to
    // "Erg.txt", both in "ergabfrage" below the export folder (created when
    // the export folder exists). "Speichern erfolgreich abgeschlossen", with
    // the folder the files are in, only when both files were written.
    // `anzeigen` is told each statement run.
    bool Schussbildexport(const std::function<void(const QString &sql)> &anzeigen = {},
                          const TProgress &fortschritt = {});
    // The folder the shot-picture export writes to.
    QString SchussbildOrdner() const;

    // A statement file: UTF-8, or Windows-1252 when it is no valid UTF-8.
    // nullopt with a message when it cannot be read ("File nicht gefunden!"
    // when it does not exist).
    std::optional<QString> SqlDateiLesen(const QString &datei);
    // Writes the memo's text as UTF-8 lines, complete or not at all (a former
    // file stays). False with a message that names the file, the cause and
    // what to do.
    bool SqlDateiSchreiben(const QString &datei, const QString &text);

    static QString StatementDateiFilter() { return QStringLiteral("SQL-Textfiles (*.sql);;Alle Files (*)"); }

private:
    bool ExportNach(const QString &datei, const TProgress &fortschritt, QString *fehler);

    std::function<QSqlDatabase()> m_verbindung;
    const TSetupdat &m_setupdat;
    IUserDialogs &m_dialoge;
    TSqlErgebnis m_ergebnis;
};

} // namespace orvo
