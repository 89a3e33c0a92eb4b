#include "platform/sql.h"

#include "platform/jetsql.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSqlError>

#include <sqlite3.h>

#include <atomic>
#include <mutex>

#include <unistd.h>

Q_LOGGING_CATEGORY(lcDatenbank, "orvo.datenbank")

namespace orvo::db {

namespace {

// The file of the connection as the user knows it (empty for a database in
// memory).
QString DateiVon(const QSqlDatabase &db)
{
    if (sqlite3 *h = SqliteHandle(db)) {
        const char *datei = sqlite3_db_filename(h, "main");
        return datei && *datei ? QDir::toNativeSeparators(QString::fromUtf8(datei)) : QString();
    }
    const QString name = db.databaseName();
    return name == QLatin1String(":memory:") ? QString() : QDir::toNativeSeparators(name);
}

QString Datenbank(const QString &datei)
{
    return datei.isEmpty() ? QStringLiteral("Die Datenbank") : QStringLiteral("Die Datenbank \"%1\"").arg(datei);
}

// The transactions of TTransaktion open on each connection (by connection
// name): the nesting is known here, not guessed from the engine's answers.
std::mutex g_tiefenSchutz;
QHash<QString, int> &Tiefen()
{
    static QHash<QString, int> tiefen;
    return tiefen;
}

int Tiefe(const QSqlDatabase &db)
{
    const std::lock_guard<std::mutex> schutz(g_tiefenSchutz);
    return Tiefen().value(db.connectionName(), 0);
}

void TiefeAendern(const QSqlDatabase &db, int um)
{
    const std::lock_guard<std::mutex> schutz(g_tiefenSchutz);
    int &tiefe = Tiefen()[db.connectionName()];
    tiefe += um;
    if (tiefe <= 0)
        Tiefen().remove(db.connectionName());
}

// Whether the engine has a transaction open on the connection; nullopt when
// it cannot tell (no SQLite connection).
std::optional<bool> EngineTransaktionOffen(const QSqlDatabase &db)
{
    sqlite3 *h = SqliteHandle(db);
    if (!h)
        return std::nullopt;
    return sqlite3_get_autocommit(h) == 0;
}

// True when a TTransaktion of the connection is alive but the engine has
// rolled its transaction back.
bool TransaktionVerloren(const QSqlDatabase &db)
{
    return Tiefe(db) > 0 && EngineTransaktionOffen(db) == std::optional<bool>(false);
}

void Protokollieren(const TDatenbankFehler &f)
{
    qCWarning(lcDatenbank).noquote() << f.Text() + u'\n' + f.Einzelheiten();
}

// Whether the engine's journal lies beside the file of the connection.
bool JournalDa(const char *datei)
{
    if (!datei || !*datei)
        return false;
    const QByteArray journal = QByteArray(datei) + "-journal";
    return ::access(journal.constData(), F_OK) == 0;
}

// A write the engine refused with a full disk or an I/O error ends its
// transaction (the engine rolls it back by itself), but the pages of the
// failed change stay in the file and its journal beside it until the
// connection reads again: the file stays grown while the program runs on,
// and a program that ends now leaves the change for the next open to take
// back. One read of the connection takes it back now. Nothing is done while
// a transaction is open (its owner rolls it back) or when no journal lies
// beside the file.
void AbgebrocheneAenderungBeenden(sqlite3 *h)
{
    if (!h || sqlite3_get_autocommit(h) == 0 || !JournalDa(sqlite3_db_filename(h, "main")))
        return;
    sqlite3_exec(h, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
}

bool SchreibFehlschlag(TFehlerArt art)
{
    return art == TFehlerArt::Voll || art == TFehlerArt::EinAusgabe;
}

TDatenbankFehler Zurueckgenommen(const QSqlDatabase &db)
{
    TDatenbankFehler f(
        QStringLiteral("%1 hat die laufende Änderung nach einem Fehler (etwa einem vollen Datenträger) ganz "
                       "zurückgenommen; davon ist nichts gespeichert. Beheben Sie die Ursache und führen Sie die "
                       "Änderung dann erneut aus.")
            .arg(Datenbank(DateiVon(db))),
        TFehlerArt::Zurueckgenommen, QStringLiteral("Die Datenbank hat keine Transaktion mehr offen."));
    Protokollieren(f);
    return f;
}

// What the engine names after "... constraint failed: " (table.column).
QString Spalten(const QString &engineText)
{
    const qsizetype doppelpunkt = engineText.indexOf(QLatin1String("failed:"), 0, Qt::CaseInsensitive);
    return doppelpunkt < 0 ? QString() : engineText.mid(doppelpunkt + 7).trimmed();
}

QString MeldungFuer(TFehlerArt art, const QString &datei, const QString &engineText, const QString &sql)
{
    const QString dieDatenbank = Datenbank(datei);
    const QString spalten = Spalten(engineText);
    switch (art) {
    case TFehlerArt::Schreibgeschuetzt:
        return QStringLiteral("%1 ist schreibgeschützt (die Datei oder ihr Ordner darf nicht geschrieben werden): "
                              "die Änderung kann nicht gespeichert werden. Heben Sie den Schreibschutz auf oder "
                              "kopieren Sie die Datenbank in einen Ordner, in dem Sie schreiben dürfen, und öffnen "
                              "Sie sie danach erneut.")
            .arg(dieDatenbank);
    case TFehlerArt::Gesperrt:
        return QStringLiteral("%1 ist gerade von einem anderen Programm gesperrt, das in sie schreibt. Versuchen "
                              "Sie es in einem Augenblick noch einmal; bleibt die Sperre bestehen, beenden Sie die "
                              "anderen Programme, die diese Datenbank geöffnet haben.")
            .arg(dieDatenbank);
    case TFehlerArt::Voll:
        return QStringLiteral("Auf dem Datenträger der Datenbank%1 ist kein Platz mehr frei. Schaffen Sie Platz "
                              "(löschen oder verschieben Sie nicht mehr benötigte Dateien) und speichern Sie dann "
                              "erneut.")
            .arg(datei.isEmpty() ? QString() : QStringLiteral(" \"%1\"").arg(datei));
    case TFehlerArt::EinAusgabe:
        return QStringLiteral("%1 konnte nicht gelesen oder geschrieben werden: der Datenträger hat den Zugriff "
                              "verweigert (er ist voll, die Datei ist zu groß, der Datenträger wurde entfernt oder "
                              "die Verbindung zum Netzlaufwerk ist unterbrochen). Prüfen Sie den Datenträger, "
                              "schaffen Sie Platz und speichern Sie dann erneut.")
            .arg(dieDatenbank);
    case TFehlerArt::Beschaedigt:
        return QStringLiteral("%1 ist beschädigt. Prüfen und reparieren Sie sie mit Sorvik (Wettkampfdatenbank, "
                              "Seite \"Komprimieren/Reparieren\") oder Lundrik (Mitgliederdatenbank, Seite "
                              "\"DB-Rekonstruktion\") und öffnen Sie sie danach erneut.")
            .arg(dieDatenbank);
    case TFehlerArt::Schluessel:
        return spalten.isEmpty()
                   ? QStringLiteral("Der Eintrag kann nicht gespeichert werden: ein Wert, der nur einmal vorkommen "
                                    "darf, ist schon vergeben. Wählen Sie einen anderen Wert.")
                   : QStringLiteral("Der Eintrag kann nicht gespeichert werden: der Wert von %1 ist schon vergeben "
                                    "und darf nur einmal vorkommen. Wählen Sie einen anderen Wert.")
                         .arg(spalten);
    case TFehlerArt::Bedingung:
        if (engineText.startsWith(QLatin1String("NOT NULL constraint failed"), Qt::CaseInsensitive))
            return QStringLiteral("Der Eintrag kann nicht gespeichert werden: %1 darf nicht leer sein. Füllen Sie "
                                  "das Feld aus.")
                .arg(spalten);
        if (engineText.startsWith(QLatin1String("FOREIGN KEY constraint failed"), Qt::CaseInsensitive))
            return QStringLiteral("Der Eintrag kann nicht gespeichert oder gelöscht werden: er verweist auf Daten, "
                                  "die es nicht gibt, oder andere Daten verweisen noch auf ihn.");
        if (engineText.startsWith(QLatin1String("CHECK constraint failed"), Qt::CaseInsensitive))
            return QStringLiteral("Der Eintrag kann nicht gespeichert werden: ein Wert ist hier nicht erlaubt (%1).")
                .arg(spalten);
        // A trigger's own text says what it refused.
        break;
    case TFehlerArt::Zurueckgenommen:
    case TFehlerArt::Sonstiger:
        break;
    }
    return QStringLiteral("Datenbankfehler: %1\nAnweisung: %2").arg(engineText, sql.simplified());
}

QString MitDoppelpunkt(const QString &name)
{
    return name.startsWith(u':') ? name : u':' + name;
}

} // namespace

TDatenbankFehler::TDatenbankFehler(const QString &text, TFehlerArt art, const QString &einzelheiten)
    : std::runtime_error(text.toStdString()), m_text(text), m_art(art), m_einzelheiten(einzelheiten)
{
}

TFehlerArt FehlerArtVon(int code, const QString &engineText)
{
    if (code > 0) {
        switch (code & 0xff) {
        case SQLITE_PERM:
        case SQLITE_READONLY:
        case SQLITE_CANTOPEN:   // at a write: the journal beside the file cannot be made
            return TFehlerArt::Schreibgeschuetzt;
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return TFehlerArt::Gesperrt;
        case SQLITE_FULL:
            return TFehlerArt::Voll;
        case SQLITE_IOERR:
            return TFehlerArt::EinAusgabe;
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
            return TFehlerArt::Beschaedigt;
        case SQLITE_CONSTRAINT:
            return code == SQLITE_CONSTRAINT_PRIMARYKEY || code == SQLITE_CONSTRAINT_UNIQUE ||
                           code == SQLITE_CONSTRAINT_ROWID
                       ? TFehlerArt::Schluessel
                       : TFehlerArt::Bedingung;
        default:
            return TFehlerArt::Sonstiger;
        }
    }
    // Without a code: the engine's standard texts.
    const QString t = engineText.toLower();
    if (t.contains(QLatin1String("readonly database")) || t.contains(QLatin1String("unable to open database file")))
        return TFehlerArt::Schreibgeschuetzt;
    if (t.contains(QLatin1String("database is locked")) || t.contains(QLatin1String("database table is locked")))
        return TFehlerArt::Gesperrt;
    if (t.contains(QLatin1String("database or disk is full")))
        return TFehlerArt::Voll;
    if (t.contains(QLatin1String("disk i/o error")))
        return TFehlerArt::EinAusgabe;
    if (t.contains(QLatin1String("malformed")) || t.contains(QLatin1String("file is not a database")))
        return TFehlerArt::Beschaedigt;
    if (t.startsWith(QLatin1String("unique constraint failed")) ||
        t.startsWith(QLatin1String("primary key must be unique")))
        return TFehlerArt::Schluessel;
    if (t.contains(QLatin1String("constraint failed")))
        return TFehlerArt::Bedingung;
    return TFehlerArt::Sonstiger;
}

TDatenbankFehler Fehler(const QSqlDatabase &db, const QSqlError &fehler, const QString &sql)
{
    QString engineText = fehler.databaseText().trimmed();
    if (engineText.isEmpty())
        engineText = fehler.text().trimmed();
    bool codeOk = false;
    const int code = fehler.nativeErrorCode().toInt(&codeOk);
    TDatenbankFehler f = Fehler(DateiVon(db), codeOk ? code : 0, engineText, sql);
    if (SchreibFehlschlag(f.Art()))
        AbgebrocheneAenderungBeenden(SqliteHandle(db));
    return f;
}

TDatenbankFehler Fehler(const QString &datei, int code, const QString &engineText, const QString &sql)
{
    const TFehlerArt art = FehlerArtVon(code, engineText);
    const QString einzelheiten = QStringLiteral("Meldung der Datenbank: %1%2\nAnweisung: %3")
                                     .arg(engineText, code > 0 ? QStringLiteral(" (Code %1)").arg(code) : QString(),
                                          sql.simplified());
    // A connection that cannot write meets the journal of an unfinished
    // change: the file is not write-protected as such, the change must be
    // taken back first.
    const QString meldung = code == SQLITE_READONLY_ROLLBACK
                                ? UnterbrocheneAenderungHinweis(datei)
                                : MeldungFuer(art, QDir::toNativeSeparators(datei), engineText, sql);
    TDatenbankFehler f(meldung, art, einzelheiten);
    // The message keeps the engine's text only for the other failures; the
    // log has it for these.
    if (art != TFehlerArt::Sonstiger && art != TFehlerArt::Schluessel && art != TFehlerArt::Bedingung)
        Protokollieren(f);
    return f;
}

bool Schreibgeschuetzt(const QSqlDatabase &db)
{
    sqlite3 *h = SqliteHandle(db);
    if (!h)
        return false;
    if (sqlite3_db_readonly(h, "main") == 1)
        return true;
    const char *datei = sqlite3_db_filename(h, "main");
    if (!datei || !*datei)
        return false;
    // The engine writes its journal beside the file: the folder must take it.
    const QByteArray ordner = QFile::encodeName(QFileInfo(QString::fromUtf8(datei)).absolutePath());
    return ::access(datei, W_OK) != 0 || ::access(ordner.constData(), W_OK) != 0;
}

QString SchreibschutzHinweis(const QString &pfad)
{
    return QStringLiteral("Die Datenbank \"%1\" ist schreibgeschützt: Sie können die Daten ansehen und drucken, "
                          "Änderungen können aber nicht gespeichert werden.\nUm etwas zu ändern, heben Sie den "
                          "Schreibschutz der Datei und ihres Ordners auf (oder kopieren Sie die Datenbank in einen "
                          "Ordner, in dem Sie schreiben dürfen) und öffnen Sie die Datenbank erneut.")
        .arg(QDir::toNativeSeparators(pfad));
}

QString UnterbrocheneAenderungHinweis(const QString &pfad)
{
    return QStringLiteral("%1 enthält eine unterbrochene Änderung (ein Programm wurde beim Schreiben beendet, oder "
                          "der Datenträger war voll). Sie muss erst zurückgenommen werden; das geschieht von selbst, "
                          "sobald die Datenbank einmal mit Schreibrecht geöffnet wird. Öffnen Sie sie dazu einmal in "
                          "einem Programm, das in die Datei und ihren Ordner schreiben darf (heben Sie den "
                          "Schreibschutz auf oder melden Sie sich mit Schreibrecht an); danach lässt sie sich wieder "
                          "öffnen.")
        .arg(Datenbank(QDir::toNativeSeparators(pfad)));
}

bool UnterbrocheneAenderungZuruecknehmen(const QString &pfad, QString *fehler, int wartezeitMs)
{
    const QByteArray datei = QFile::encodeName(pfad);
    if (!JournalDa(datei.constData()))
        return true;
    // The engine decides whether the journal is one of an unfinished change
    // (no program holds the file's write lock, the journal holds pages) and
    // takes the change back at the first read of a connection that may
    // write; a journal of a change another program is making stays.
    sqlite3 *h = nullptr;
    if (sqlite3_open_v2(datei.constData(), &h, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(h);
        return true;
    }
    sqlite3_extended_result_codes(h, 1);
    sqlite3_busy_timeout(h, wartezeitMs);
    const int rc = sqlite3_exec(h, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    sqlite3_close_v2(h);
    // A file the engine could only open read-only, or a folder that does not
    // take the journal away: the change stays.
    const bool bleibt = rc == SQLITE_READONLY_ROLLBACK || (rc & 0xff) == SQLITE_IOERR || (rc & 0xff) == SQLITE_CANTOPEN ||
                        (rc & 0xff) == SQLITE_READONLY;
    if (!bleibt)
        return true;
    qCWarning(lcDatenbank).noquote() << QStringLiteral("Unterbrochene Änderung in \"%1\" nicht zurückgenommen (Code %2)")
                                            .arg(QDir::toNativeSeparators(pfad))
                                            .arg(rc);
    if (fehler)
        *fehler = UnterbrocheneAenderungHinweis(pfad);
    return false;
}

QSqlQuery Ausfuehren(const QSqlDatabase &db, const QString &sql, const TParameter &parameter)
{
    // Nothing runs on outside the transaction the engine has rolled back:
    // it would be stored on its own.
    if (TransaktionVerloren(db))
        throw Zurueckgenommen(db);
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        throw Fehler(db, query.lastError(), sql);
    for (const auto &[name, wert] : parameter)
        query.bindValue(MitDoppelpunkt(name), wert);
    if (!query.exec())
        throw Fehler(db, query.lastError(), sql);
    return query;
}

std::vector<QSqlRecord> Zeilen(const QSqlDatabase &db, const QString &sql, const TParameter &parameter)
{
    QSqlQuery query = Ausfuehren(db, sql, parameter);
    std::vector<QSqlRecord> zeilen;
    while (query.next())
        zeilen.push_back(query.record());
    if (query.lastError().isValid())
        throw Fehler(db, query.lastError(), sql);
    return zeilen;
}

std::optional<QVariant> Wert(const QSqlDatabase &db, const QString &sql, const TParameter &parameter)
{
    QSqlQuery query = Ausfuehren(db, sql, parameter);
    if (!query.next()) {
        if (query.lastError().isValid())
            throw Fehler(db, query.lastError(), sql);
        return std::nullopt;
    }
    return query.value(0);
}

QStringList SkriptAnweisungen(const QString &skript)
{
    QStringList anweisungen;
    QString aktuell;
    const QStringList zeilen = skript.split(u'\n');
    for (const QString &roh : zeilen) {
        const QString zeile = roh.trimmed();
        if (zeile.isEmpty() || zeile.startsWith(QLatin1String("--")))
            continue;
        aktuell += roh;
        aktuell += u'\n';
        if (zeile.endsWith(u';')) {
            anweisungen << aktuell.trimmed();
            aktuell.clear();
        }
    }
    if (!aktuell.trimmed().isEmpty())
        anweisungen << aktuell.trimmed();
    return anweisungen;
}

void SkriptAusfuehren(const QSqlDatabase &db, const QString &skript)
{
    for (const QString &anweisung : SkriptAnweisungen(skript)) {
        if (TransaktionVerloren(db))
            throw Zurueckgenommen(db);
        QSqlQuery query(db);
        if (!query.exec(anweisung))
            throw Fehler(db, query.lastError(), anweisung);
    }
}

void SqliteTreiberLaden()
{
    const QString name = QStringLiteral("orvo_treiber_laden");
    {
        // Creating a connection loads the module and SQLite with it; the
        // module stays loaded when the connection is removed.
        const QSqlDatabase vorab = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    }
    QSqlDatabase::removeDatabase(name);
}

TTransaktion::TTransaktion(QSqlDatabase db, TModus modus) : m_db(std::move(db))
{
    QSqlQuery query(m_db);
    const std::optional<bool> engineOffen = EngineTransaktionOffen(m_db);
    if (Tiefe(m_db) > 0) {
        // Inside one of ours: a savepoint, unless the engine has rolled the
        // outer one back (a BEGIN now would start a transaction of its own,
        // whose commit would store what the outer one meant to undo).
        if (engineOffen == std::optional<bool>(false))
            throw Zurueckgenommen(m_db);
    } else if (!engineOffen.value_or(false)) {
        const QString begin = modus == Schreiben ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN");
        if (!query.exec(begin))
            throw Fehler(m_db, query.lastError(), begin);
        TiefeAendern(m_db, 1);
        return;
    }
    // Inside one of ours, or inside a transaction begun on the connection
    // by other means (a BEGIN typed into the SQL console).
    static std::atomic<unsigned> zaehler{0};
    m_savepoint = QStringLiteral("orvo_t%1").arg(++zaehler);
    if (!query.exec(QStringLiteral("SAVEPOINT ") + m_savepoint))
        throw Fehler(m_db, query.lastError(), QStringLiteral("SAVEPOINT ") + m_savepoint);
    TiefeAendern(m_db, 1);
}

TTransaktion::~TTransaktion()
{
    if (!m_offen)
        return;
    // Nothing to undo where the engine has rolled everything back already.
    if (EngineTransaktionOffen(m_db) != std::optional<bool>(false)) {
        QSqlQuery query(m_db);
        if (m_savepoint.isEmpty()) {
            query.exec(QStringLiteral("ROLLBACK"));
        } else {
            query.exec(QStringLiteral("ROLLBACK TO ") + m_savepoint);
            query.exec(QStringLiteral("RELEASE ") + m_savepoint);
        }
    }
    // A transaction the engine ended after a refused write: the file is
    // back to what it was before the program goes on.
    if (m_savepoint.isEmpty())
        AbgebrocheneAenderungBeenden(SqliteHandle(m_db));
    Schliessen();
}

void TTransaktion::Schliessen()
{
    m_offen = false;
    TiefeAendern(m_db, -1);
}

void TTransaktion::Commit()
{
    if (!m_offen)
        return;
    // Rolled back by the engine: the commit of an outer one would fail on
    // its own ("no transaction is active"), the release of an inner one
    // must not pass as if its rows were kept.
    if (EngineTransaktionOffen(m_db) == std::optional<bool>(false))
        throw Zurueckgenommen(m_db);
    QSqlQuery query(m_db);
    const QString sql = m_savepoint.isEmpty() ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE ") + m_savepoint;
    if (!query.exec(sql))
        throw Fehler(m_db, query.lastError(), sql);
    Schliessen();
}

bool JaNein(const QVariant &wert)
{
    if (wert.isNull() || !wert.isValid())
        return false;
    bool ok = false;
    const double zahl = wert.toDouble(&ok);
    if (ok)
        return zahl != 0.0;
    // Text stored by hand: "Wahr", "True", "J", "Ja", "Y" ... count as yes.
    const QString text = wert.toString().trimmed().toUpper();
    return text.startsWith(u'W') || text.startsWith(u'T') || text.startsWith(u'J') || text.startsWith(u'Y');
}

bool TabelleVorhanden(const QSqlDatabase &db, const QString &tabelle)
{
    return Wert(db,
                QStringLiteral("SELECT 1 FROM sqlite_master WHERE type IN ('table','view') "
                               "AND name = :name COLLATE NOCASE"),
                {{QStringLiteral(":name"), tabelle}})
        .has_value();
}

bool IndexVorhanden(const QSqlDatabase &db, const QString &index)
{
    return Wert(db,
                QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = :name COLLATE NOCASE"),
                {{QStringLiteral(":name"), index}})
        .has_value();
}

QString SpaltenTyp(const QSqlDatabase &db, const QString &tabelle, const QString &spalte)
{
    const auto typ = Wert(db,
                          QStringLiteral("SELECT type FROM pragma_table_info(:tabelle) "
                                         "WHERE name = :spalte COLLATE NOCASE"),
                          {{QStringLiteral(":tabelle"), tabelle}, {QStringLiteral(":spalte"), spalte}});
    return typ ? typ->toString() : QString();
}

bool SpalteVorhanden(const QSqlDatabase &db, const QString &tabelle, const QString &spalte)
{
    return Wert(db,
                QStringLiteral("SELECT 1 FROM pragma_table_info(:tabelle) WHERE name = :spalte COLLATE NOCASE"),
                {{QStringLiteral(":tabelle"), tabelle}, {QStringLiteral(":spalte"), spalte}})
        .has_value();
}

int TextBreite(const QSqlDatabase &db, const QString &tabelle, const QString &spalte)
{
    static const QRegularExpression breite(QStringLiteral("\\(\\s*(\\d+)\\s*\\)"));
    const auto treffer = breite.match(SpaltenTyp(db, tabelle, spalte));
    return treffer.hasMatch() ? treffer.captured(1).toInt() : 0;
}

} // namespace orvo::db
