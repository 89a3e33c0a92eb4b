#pragma once
// The competition database opened beside the start of the program. While the
// main thread builds the application and its first windows, a thread of its
// own loads the SQLite module and does what the open of the settings row
// would do first: it opens the file the settings name, checks that it is a
// competition database and brings its schema up to date. The open of the
// settings row then takes that connection over when it opens the same file
// with the same lock wait, and only loads the datasets. Anything else (another
// file, no file, a failure on the way) leaves the whole open to the settings
// row as before, which then also reports what failed: this thread tells the
// user nothing.
//
//   auto vorab = std::make_unique<TVorabVerbindung>(pfadAusDenEinstellungen, 5000);
//   ...                                          // windows built meanwhile
//   dmwk.DatenbankOeffnen(pfad, true, vorab.get());
//
// Start it only once the program may touch its database (after the single-
// instance guard). A connection not taken over is closed at the end of the
// object's scope.
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <thread>

class QThread;

namespace orvo {

class TVorabVerbindung {
public:
    // Starts the thread. `pfad` is called in it and names the file to open
    // (empty: none); `sperrWartezeitMs` is the lock wait of the connection.
    TVorabVerbindung(std::function<QString()> pfad, int sperrWartezeitMs);
    ~TVorabVerbindung();
    TVorabVerbindung(const TVorabVerbindung &) = delete;
    TVorabVerbindung &operator=(const TVorabVerbindung &) = delete;

    struct TVerbindung {
        QString name;            // of the QSqlDatabase connection
        QStringList aktualisierung; // the schema steps carried out
    };

    // Waits for the thread. The connection when it was opened for `pfad`
    // with that lock wait; it then belongs to the calling thread and to the
    // caller, who closes it with VerbindungEntfernen. Otherwise none, and a
    // connection to another file is closed. Once only: later calls give none.
    std::optional<TVerbindung> Uebernehmen(const QString &pfad, int sperrWartezeitMs);

private:
    void Oeffnen(const std::function<QString()> &pfad, QThread *ziel);
    void Abwarten();
    void Verwerfen();

    const int m_sperrWartezeit;
    QString m_pfad;
    std::optional<TVerbindung> m_verbindung;
    bool m_uebernommen = false;
    std::thread m_faden;
};

} // namespace orvo
