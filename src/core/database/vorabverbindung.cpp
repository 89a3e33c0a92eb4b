#include "core/database/vorabverbindung.h"

#include "core/database/competitiondb.h"
#include "platform/sql.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QThread>
#include <QUuid>

#include <algorithm>

namespace orvo {

namespace {
// How long the thread waits for a lock of another program (ms).
constexpr int kKurzeWartezeit = 250;
} // namespace

TVorabVerbindung::TVorabVerbindung(std::function<QString()> pfad, int sperrWartezeitMs)
    : m_sperrWartezeit(sperrWartezeitMs)
{
    m_faden = std::thread([this, pfad = std::move(pfad), ziel = QThread::currentThread()] {
        try {
            Oeffnen(pfad, ziel);
        } catch (...) {
            // Whatever went wrong, the open of the settings row does it all.
        }
    });
}

TVorabVerbindung::~TVorabVerbindung()
{
    Abwarten();
    Verwerfen();
}

void TVorabVerbindung::Abwarten()
{
    if (m_faden.joinable())
        m_faden.join();
}

void TVorabVerbindung::Verwerfen()
{
    if (m_verbindung && !m_uebernommen)
        VerbindungEntfernen(m_verbindung->name);
    m_verbindung.reset();
}

void TVorabVerbindung::Oeffnen(const std::function<QString()> &pfadQuelle, QThread *ziel)
{
    // The module is needed by every open, whatever becomes of this one.
    db::SqliteTreiberLaden();
    const QString pfad = pfadQuelle ? pfadQuelle() : QString();
    if (pfad.isEmpty() || DateiArtPruefen(pfad) != TDateiArt::SQLite)
        return;
    const QString name = QStringLiteral("orvo_sport_") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QString fehler;
    bool bereit = VerbindungOeffnen(pfad, name, &fehler, m_sperrWartezeit).isOpen();
    QStringList aktualisierung;
    if (bereit) {
        const QSqlDatabase db = QSqlDatabase::database(name, false);
        try {
            // A file another program holds locked is given up soon: the open
            // of the settings row waits for it the full time and reports.
            db::Ausfuehren(db, QStringLiteral("PRAGMA busy_timeout = %1").arg(std::min(m_sperrWartezeit, kKurzeWartezeit)));
            bereit = WettkampfTabellenVorhanden(db) && SchemaAktualisieren(db, &fehler, &aktualisierung);
            if (bereit)
                db::Ausfuehren(db, QStringLiteral("PRAGMA busy_timeout = %1").arg(m_sperrWartezeit));
        } catch (const db::TDatenbankFehler &) {
            bereit = false;
        }
    }
    if (!bereit) {
        // The open of the settings row tries again and reports.
        if (QSqlDatabase::contains(name))
            VerbindungEntfernen(name);
        return;
    }
    // A connection is used by the thread its driver belongs to.
    QSqlDatabase::database(name, false).driver()->moveToThread(ziel);
    m_pfad = pfad;
    m_verbindung = TVerbindung{name, aktualisierung};
}

std::optional<TVorabVerbindung::TVerbindung> TVorabVerbindung::Uebernehmen(const QString &pfad, int sperrWartezeitMs)
{
    Abwarten();
    if (m_uebernommen || !m_verbindung)
        return std::nullopt;
    if (pfad != m_pfad || sperrWartezeitMs != m_sperrWartezeit) {
        Verwerfen();
        return std::nullopt;
    }
    m_uebernommen = true;
    return m_verbindung;
}

} // namespace orvo
