#pragma once
// Reading Access (Jet) files and keeping an SQLite copy of them.
//
// The federation's member file is an Access file. The suite reads it once
// into an SQLite cache in the data folder (every user table, picture and
// binary columns left out, with indexes for the member search) and renews
// the cache when the file's size or time stamp changes, so that searches
// run indexed on SQLite.
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

namespace orvo {

struct TAccessSpalte {
    QString Name;
    int Typ = 0;          // the Jet column type
    bool Gelesen = true;  // false: pictures and binary data are not read
    QString SqliteTyp() const;
};

class TAccessDatei {
public:
    explicit TAccessDatei(const QString &pfad);
    ~TAccessDatei();
    TAccessDatei(const TAccessDatei &) = delete;
    TAccessDatei &operator=(const TAccessDatei &) = delete;

    bool Offen() const;
    // The user tables (system tables left out), in catalogue order.
    QStringList Tabellen() const;
    // Reads every row of a table. Values: integers as qlonglong, yes/no as
    // -1/0, floating and currency values as double, dates as ISO text
    // ("2021-12-02", with the time "2021-12-02T08:30:00" when it has one),
    // text as QString, NULL as an invalid QVariant. `zeile` returns false to
    // stop. False with `fehler` when the table cannot be read.
    // `kopf` (optional) is called once with the columns before the first row.
    bool TabelleLesen(const QString &tabelle, std::vector<TAccessSpalte> &spalten,
                      const std::function<bool(const std::vector<QVariant> &)> &zeile, QString *fehler,
                      const std::function<void(const std::vector<TAccessSpalte> &)> &kopf = {}) const;

private:
    struct TDaten;
    std::unique_ptr<TDaten> d;
};

// A Jet date value (days since 30.12.1899, the fraction the time of day) as
// ISO text.
QString JetDatumIso(double wert);

// Copies the Access file into a new SQLite file at `ziel` (replacing it only
// when the copy is complete). False with a German `fehler` on failure.
bool AccessNachSqlite(const QString &quelle, const QString &ziel, QString *fehler);

// The path of the up-to-date SQLite cache of an Access file, made or renewed
// when needed; empty with a German `fehler` when that fails.
// `cacheOrdner` empty: the folder "daten/Mitgliedercache" of the suite.
QString AccessCache(const QString &quelle, QString *fehler, const QString &cacheOrdner = QString());

} // namespace orvo
