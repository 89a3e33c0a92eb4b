#include "core/database/competitiondb.h"

#include "core/reports/defaultdesigns.h"
#include "core/reports/standardvorlagen.h"
#include "platform/datenbanksperre.h"
#include "platform/jetsql.h"
#include "platform/sortiertext.h"
#include "platform/sql.h"
#include "platform/sqlitedatei.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>

namespace orvo {

namespace {

const QByteArray kSqliteKopf("SQLite format 3\0", 16);

QString SkriptLesen(QString *error)
{
    QFile datei(QStringLiteral(":/sql/sport.sql"));
    if (!datei.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Die Vorlage der Wettkampfdatenbank fehlt im Programm.");
        return {};
    }
    return QString::fromUtf8(datei.readAll());
}

// Text of a Kontonr column definition in a CREATE TABLE statement.
const QRegularExpression &KontonrDefinition()
{
    static const QRegularExpression muster(
        QStringLiteral("([\"\\[`]?\\bKontonr\\b[\"\\]`]?\\s+)([A-Za-z]+(?:\\s*\\(\\s*\\d+\\s*\\))?)"),
        QRegularExpression::CaseInsensitiveOption);
    return muster;
}

bool KontonrBreiteStimmt(const QSqlDatabase &db)
{
    QString typ = db::SpaltenTyp(db, QStringLiteral("Starter"), QStringLiteral("Kontonr")).toUpper();
    typ.remove(u' ');
    return typ == QLatin1String("TEXT(10)");
}

// Gives Starter.Kontonr the declared type TEXT(10) by rebuilding the table:
// copy every row into a new table of the same definition, drop the old one,
// rename the new one, recreate the indexes. Runs inside the caller's
// transaction with foreign keys switched off, so that dropping the old
// table cascades nothing; the rows keep their values (nothing is cut).
void KontonrUmbauen(const QSqlDatabase &db)
{
    const auto alt = db::Wert(db, QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' "
                                                 "AND name = 'Starter' COLLATE NOCASE"));
    if (!alt)
        throw db::TDatenbankFehler(QStringLiteral("Die Tabelle Starter fehlt."));
    QString neu = alt->toString();
    if (!KontonrDefinition().match(neu).hasMatch())
        throw db::TDatenbankFehler(QStringLiteral("Die Spalte Kontonr der Tabelle Starter ist nicht lesbar."));
    neu.replace(KontonrDefinition(), QStringLiteral("\\1TEXT(10)"));
    static const QRegularExpression kopf(QStringLiteral("^\\s*CREATE\\s+TABLE\\s+[\"\\[`]?Starter[\"\\]`]?"),
                                         QRegularExpression::CaseInsensitiveOption);
    neu.replace(kopf, QStringLiteral("CREATE TABLE Starter_umbau"));

    std::vector<QString> indizes;
    for (const QSqlRecord &r : db::Zeilen(db, QStringLiteral("SELECT sql FROM sqlite_master WHERE type IN "
                                                              "('index','trigger') AND tbl_name = 'Starter' "
                                                              "COLLATE NOCASE AND sql IS NOT NULL")))
        indizes.push_back(r.value(0).toString());

    db::Ausfuehren(db, neu);
    db::Ausfuehren(db, QStringLiteral("INSERT INTO Starter_umbau SELECT * FROM Starter"));
    db::Ausfuehren(db, QStringLiteral("DROP TABLE Starter"));
    db::Ausfuehren(db, QStringLiteral("ALTER TABLE Starter_umbau RENAME TO Starter"));
    for (const QString &index : indizes)
        db::Ausfuehren(db, index);
}

struct TSchritt {
    const char *name;
    bool (*noetig)(const QSqlDatabase &);
    void (*ausfuehren)(const QSqlDatabase &);
};

bool Fehlt(const QSqlDatabase &db, const char *tabelle)
{
    return !db::TabelleVorhanden(db, QString::fromLatin1(tabelle));
}

bool SpalteFehlt(const QSqlDatabase &db, const char *tabelle, const char *spalte)
{
    return db::TabelleVorhanden(db, QString::fromLatin1(tabelle)) &&
           !db::SpalteVorhanden(db, QString::fromLatin1(tabelle), QString::fromLatin1(spalte));
}

void Sql(const QSqlDatabase &db, const char *sql)
{
    db::Ausfuehren(db, QString::fromLatin1(sql));
}

// The upgrade list, in order. Each step says whether it is needed and how
// it is done.
const TSchritt kSchritte[] = {
    {"Starter_option", [](const QSqlDatabase &db) { return Fehlt(db, "Starter_option"); },
     [](const QSqlDatabase &db) {
         Sql(db, "CREATE TABLE Starter_option (StOlId INTEGER PRIMARY KEY, "
                 "St_nr INTEGER REFERENCES Starter (Startnr) ON UPDATE CASCADE ON DELETE CASCADE, "
                 "Opition TEXT(10) COLLATE NOCASE, Wert_st TEXT(30) COLLATE NOCASE, Wert_Int INTEGER, "
                 "Wert_float DOUBLE)");
         Sql(db, "CREATE INDEX IF NOT EXISTS Starter_option_St_nr ON Starter_option (St_nr)");
     }},
    {"ScheibenAusg", [](const QSqlDatabase &db) { return Fehlt(db, "ScheibenAusg"); },
     [](const QSqlDatabase &db) {
         Sql(db, "CREATE TABLE ScheibenAusg (ID INTEGER PRIMARY KEY AUTOINCREMENT, "
                 "Startnr INTEGER REFERENCES Starter (Startnr) ON UPDATE CASCADE ON DELETE CASCADE, "
                 "DP_ID INTEGER REFERENCES Wettk (DP_ID) ON UPDATE CASCADE ON DELETE CASCADE, "
                 "Anzahl INTEGER, Status INTEGER)");
         Sql(db, "CREATE INDEX IF NOT EXISTS ScheibenAusg_Startnr ON ScheibenAusg (Startnr)");
         Sql(db, "CREATE INDEX IF NOT EXISTS ScheibenAusg_DP_ID ON ScheibenAusg (DP_ID)");
     }},
    {"Starter.Kontonr", [](const QSqlDatabase &db) { return !KontonrBreiteStimmt(db); },
     [](const QSqlDatabase &db) {
         if (db::SpalteVorhanden(db, QStringLiteral("Starter"), QStringLiteral("Kontonr")))
             KontonrUmbauen(db);
         else
             Sql(db, "ALTER TABLE Starter ADD COLUMN Kontonr TEXT(10) COLLATE NOCASE");
     }},
    {"BLZ", [](const QSqlDatabase &db) { return Fehlt(db, "BLZ"); },
     [](const QSqlDatabase &db) {
         Sql(db, "CREATE TABLE BLZ (BLZ INTEGER, Name TEXT(27) COLLATE NOCASE, PLZ TEXT(5) COLLATE NOCASE, "
                 "Ort TEXT(17) COLLATE NOCASE, PZM TEXT(2) COLLATE NOCASE, eb TINYINT)");
     }},
    {"BLZ_blz", [](const QSqlDatabase &db) { return !db::IndexVorhanden(db, QStringLiteral("BLZ_blz")); },
     [](const QSqlDatabase &db) { Sql(db, "CREATE INDEX BLZ_blz ON BLZ (BLZ)"); }},
    {"PLZ", [](const QSqlDatabase &db) { return !db::IndexVorhanden(db, QStringLiteral("PLZ")); },
     [](const QSqlDatabase &db) { Sql(db, "CREATE INDEX PLZ ON BLZ (PLZ)"); }},
    {"Ort", [](const QSqlDatabase &db) { return !db::IndexVorhanden(db, QStringLiteral("Ort")); },
     [](const QSqlDatabase &db) { Sql(db, "CREATE INDEX Ort ON BLZ (Ort)"); }},
    {"Wettb_def.selekt", [](const QSqlDatabase &db) { return SpalteFehlt(db, "Wettb_def", "selekt"); },
     [](const QSqlDatabase &db) { Sql(db, "ALTER TABLE Wettb_def ADD COLUMN selekt INTEGER"); }},
    {"Starter.BIC", [](const QSqlDatabase &db) { return SpalteFehlt(db, "Starter", "BIC"); },
     [](const QSqlDatabase &db) { Sql(db, "ALTER TABLE Starter ADD COLUMN BIC TEXT(11) COLLATE NOCASE"); }},
    {"Starter.IBAN", [](const QSqlDatabase &db) { return SpalteFehlt(db, "Starter", "IBAN"); },
     [](const QSqlDatabase &db) { Sql(db, "ALTER TABLE Starter ADD COLUMN IBAN TEXT(22) COLLATE NOCASE"); }},
    {"BLZ.BIC", [](const QSqlDatabase &db) { return SpalteFehlt(db, "BLZ", "BIC"); },
     [](const QSqlDatabase &db) { Sql(db, "ALTER TABLE BLZ ADD COLUMN BIC TEXT(11) COLLATE NOCASE"); }},
    {"tblMitglieder", [](const QSqlDatabase &db) { return Fehlt(db, "tblMitglieder"); },
     [](const QSqlDatabase &db) {
         Sql(db, "CREATE TABLE tblMitglieder (Passnummer INTEGER, VereinsNr INTEGER, Stammverein INTEGER, "
                 "Gau INTEGER, MName TEXT(30) COLLATE NOCASE, VorName TEXT(20) COLLATE NOCASE, "
                 "Geburtsdatum DATETIME, Geschlecht INTEGER)");
     }},
    {"PAssID", [](const QSqlDatabase &db) { return !db::IndexVorhanden(db, QStringLiteral("PAssID")); },
     [](const QSqlDatabase &db) { Sql(db, "CREATE INDEX PAssID ON tblMitglieder (Passnummer)"); }},
    // The member search and registration also read the member's ident within
    // the district and the address.
    {"tblMitglieder.MITGLIED_GAU", [](const QSqlDatabase &db) { return SpalteFehlt(db, "tblMitglieder", "MITGLIED_GAU"); },
     [](const QSqlDatabase &db) { Sql(db, "ALTER TABLE tblMitglieder ADD COLUMN MITGLIED_GAU INTEGER"); }},
    {"tblMitglieder.Strasse", [](const QSqlDatabase &db) { return SpalteFehlt(db, "tblMitglieder", "Strasse"); },
     [](const QSqlDatabase &db) { Sql(db, "ALTER TABLE tblMitglieder ADD COLUMN Strasse TEXT(40) COLLATE NOCASE"); }},
    {"tblMitglieder.PLZ", [](const QSqlDatabase &db) { return SpalteFehlt(db, "tblMitglieder", "PLZ"); },
     [](const QSqlDatabase &db) { Sql(db, "ALTER TABLE tblMitglieder ADD COLUMN PLZ TEXT(10) COLLATE NOCASE"); }},
    {"tblMitglieder.Ort", [](const QSqlDatabase &db) { return SpalteFehlt(db, "tblMitglieder", "Ort"); },
     [](const QSqlDatabase &db) { Sql(db, "ALTER TABLE tblMitglieder ADD COLUMN Ort TEXT(35) COLLATE NOCASE"); }},
    {"tblMitglieder_Name",
     [](const QSqlDatabase &db) { return !db::IndexVorhanden(db, QStringLiteral("tblMitglieder_Name")); },
     [](const QSqlDatabase &db) {
         Sql(db, "CREATE INDEX tblMitglieder_Name ON tblMitglieder (MName, VorName, Geburtsdatum, Stammverein)");
     }},
    {"tblMitglieder_Kennung",
     [](const QSqlDatabase &db) { return !db::IndexVorhanden(db, QStringLiteral("tblMitglieder_Kennung")); },
     [](const QSqlDatabase &db) { Sql(db, "CREATE INDEX tblMitglieder_Kennung ON tblMitglieder (Gau, MITGLIED_GAU)"); }},
};

constexpr auto kDesignSchritt = "qrdesigns.Standarddesigns";
// How long the design step waits for another program's write lock.
constexpr int kDesignWartezeitMs = 250;

int UserVersion(const QSqlDatabase &db)
{
    return db::Wert(db, QStringLiteral("PRAGMA user_version")).value_or(0).toInt();
}

void Pragma(const QSqlDatabase &db, const QString &pragma)
{
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("PRAGMA ") + pragma))
        throw db::Fehler(db, query.lastError(), QStringLiteral("PRAGMA ") + pragma);
}

// A delivered design or template still as an earlier version delivered it
// gets the mended one; a design the user changed stays. Done when the file
// can be written: a file that cannot be written now (read-only, or another
// program holds the write lock) opens with its former designs, which print as
// before, and a later open mends them.
void DesignsNachfuehren(const QSqlDatabase &db, QStringList *schritte)
{
    try {
        if (!StandardDesignsVeraltet(db))
            return;
        const int warten = db::Wert(db, QStringLiteral("PRAGMA busy_timeout")).value_or(0).toInt();
        QSqlQuery(db).exec(QStringLiteral("PRAGMA busy_timeout = %1").arg(std::min(warten, kDesignWartezeitMs)));
        try {
            StandardDesignsErneuern(db);
            if (schritte)
                *schritte << QString::fromLatin1(kDesignSchritt);
        } catch (const db::TDatenbankFehler &) {
        }
        QSqlQuery(db).exec(QStringLiteral("PRAGMA busy_timeout = %1").arg(warten));
    } catch (const db::TDatenbankFehler &) {
    }
}

} // namespace

TDateiArt DateiArtPruefen(const QString &path)
{
    QFileInfo info(path);
    if (!info.exists())
        return TDateiArt::Fehlt;
    if (!info.isFile())
        return TDateiArt::Fremd;
    QFile datei(path);
    if (!datei.open(QIODevice::ReadOnly))
        return TDateiArt::NichtLesbar;
    const QByteArray kopf = datei.read(32);
    if (kopf.isEmpty())
        return TDateiArt::Leer;
    if (kopf.startsWith(kSqliteKopf))
        return TDateiArt::SQLite;
    // Access files carry "Standard Jet DB" (or "Standard ACE DB") from byte 4.
    if (kopf.size() >= 19 &&
        (kopf.mid(4, 15) == QByteArray("Standard Jet DB") || kopf.mid(4, 15) == QByteArray("Standard ACE DB")))
        return TDateiArt::Access;
    return TDateiArt::Fremd;
}

QString DateiArtMeldung(TDateiArt art, const QString &path, const QString &datenbank)
{
    const QString name = QDir::toNativeSeparators(path);
    switch (art) {
    case TDateiArt::SQLite:
        return {};
    case TDateiArt::Fehlt:
        return QStringLiteral("Die Datenbank \"%1\" wurde nicht gefunden.").arg(name);
    case TDateiArt::Leer:
        return QStringLiteral("Die Datei \"%1\" ist leer und keine %2.").arg(name, datenbank);
    case TDateiArt::Access:
        return QStringLiteral("Die Datei \"%1\" ist eine Access-Datenbank (Jet) und kann nicht geöffnet werden. "
                              "Das Programm arbeitet mit SQLite-Datenbanken; bitte übernehmen Sie die Daten "
                              "in eine neue %2.")
            .arg(name, datenbank);
    case TDateiArt::Fremd:
        return QStringLiteral("Die Datei \"%1\" ist keine %2 (SQLite).").arg(name, datenbank);
    case TDateiArt::NichtLesbar:
        return QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden.").arg(name);
    }
    return {};
}

namespace {

// The lock each open connection holds on its database (by connection name),
// so that the database tools leave the file alone meanwhile.
std::mutex g_sperrenMutex;
std::map<QString, std::unique_ptr<TDatenbankSperre>> &Sperren()
{
    static std::map<QString, std::unique_ptr<TDatenbankSperre>> sperren;
    return sperren;
}

} // namespace

QSqlDatabase VerbindungOeffnen(const QString &path, const QString &verbindungsName, QString *error,
                               int sperrWartezeitMs)
{
    const TDateiArt art = DateiArtPruefen(path);
    if (art != TDateiArt::SQLite) {
        if (error)
            *error = DateiArtMeldung(art, path);
        return {};
    }
    QString sperrFehler;
    auto sperre = TDatenbankSperre::Nehmen(path, TDatenbankSperre::Art::Gemeinsam, &sperrFehler);
    if (!sperre) {
        if (error)
            *error = sperrFehler;
        return {};
    }
    // A change a program left unfinished is taken back before anything
    // reads the file; where that cannot be done, the user is told how.
    if (!db::UnterbrocheneAenderungZuruecknehmen(path, error, sperrWartezeitMs))
        return {};
    // The connection carries the SQL function of German name order.
    SortiertextAnmelden();
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), verbindungsName);
    db.setDatabaseName(path);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(sperrWartezeitMs));
    if (!db.open()) {
        if (error)
            *error = QStringLiteral("Die Datenbank \"%1\" kann nicht geöffnet werden: %2")
                         .arg(QDir::toNativeSeparators(path), db.lastError().text());
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(verbindungsName);
        return {};
    }
    try {
        Pragma(db, QStringLiteral("foreign_keys = ON"));
    } catch (const db::TDatenbankFehler &fehler) {
        if (error)
            *error = fehler.Text();
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(verbindungsName);
        return {};
    }
    // Statements and designs written in Access's dialect.
    db::JetFunktionenAnmelden(db);
    const std::lock_guard<std::mutex> schutz(g_sperrenMutex);
    Sperren()[verbindungsName] = std::move(sperre);
    return db;
}

bool WettkampfTabellenVorhanden(const QSqlDatabase &db)
{
    for (const char *tabelle : {"Starter", "Verein", "Wettk", "Ergebnis", "Wettb_def"})
        if (!db::TabelleVorhanden(db, QString::fromLatin1(tabelle)))
            return false;
    return true;
}

void VerbindungEntfernen(const QString &verbindungsName)
{
    {
        QSqlDatabase db = QSqlDatabase::database(verbindungsName, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(verbindungsName);
    const std::lock_guard<std::mutex> schutz(g_sperrenMutex);
    Sperren().erase(verbindungsName);
}

bool SchemaAktualisieren(const QSqlDatabase &db, QString *error, QStringList *schritte)
{
    bool etwasZuTun = false;
    bool umbau = false;
    int version = 0;
    try {
        for (const TSchritt &schritt : kSchritte)
            etwasZuTun = etwasZuTun || schritt.noetig(db);
        umbau = db::SpalteVorhanden(db, QStringLiteral("Starter"), QStringLiteral("Kontonr")) &&
                !KontonrBreiteStimmt(db);
        version = UserVersion(db);
    } catch (const db::TDatenbankFehler &fehler) {
        if (error)
            *error = fehler.Text();
        return false;
    }
    if (!etwasZuTun) {
        // Only the version mark or delivered designs may be behind: a file
        // that cannot be written opens as it is.
        if (version < kWettkampfSchemaVersion)
            QSqlQuery(db).exec(QStringLiteral("PRAGMA user_version = %1").arg(kWettkampfSchemaVersion));
        DesignsNachfuehren(db, schritte);
        return true;
    }

    // Rebuilding a table needs foreign keys off (a PRAGMA that only works
    // outside a transaction), so that dropping the old table cascades
    // nothing; the renamed new table keeps every reference to it.
    try {
        if (umbau) {
            Pragma(db, QStringLiteral("foreign_keys = OFF"));
            Pragma(db, QStringLiteral("legacy_alter_table = ON"));
        }
        {
            // The write lock at once: two programs opening one old file
            // together take turns instead of failing.
            db::TTransaktion transaktion(db, db::TTransaktion::Schreiben);
            // Each step is checked again right before it runs: an earlier
            // step may make it needed (a new BLZ table still lacks BIC).
            for (const TSchritt &schritt : kSchritte) {
                if (!schritt.noetig(db))
                    continue;
                schritt.ausfuehren(db);
                if (schritte)
                    *schritte << QString::fromLatin1(schritt.name);
            }
            if (version < kWettkampfSchemaVersion)
                Pragma(db, QStringLiteral("user_version = %1").arg(kWettkampfSchemaVersion));
            transaktion.Commit();
        }
        if (umbau) {
            Pragma(db, QStringLiteral("legacy_alter_table = OFF"));
            Pragma(db, QStringLiteral("foreign_keys = ON"));
        }
    } catch (const db::TDatenbankFehler &fehler) {
        if (umbau) {
            QSqlQuery query(db);
            query.exec(QStringLiteral("PRAGMA legacy_alter_table = OFF"));
            query.exec(QStringLiteral("PRAGMA foreign_keys = ON"));
        }
        if (schritte)
            schritte->clear();
        if (error)
            *error = QStringLiteral("Die Datenbank kann nicht auf den aktuellen Stand gebracht werden "
                                    "(schreibgeschützt oder von einem anderen Programm gesperrt?).\n%1")
                         .arg(fehler.Text());
        return false;
    }
    DesignsNachfuehren(db, schritte);
    return true;
}

bool CreateCompetitionDatabase(const QString &path, QString *error)
{
    TSqliteAufbau aufbau;
    aufbau.skript = SkriptLesen(error);
    if (aufbau.skript.isEmpty())
        return false;
    aufbau.danach = [](const QSqlDatabase &db) {
        db::Ausfuehren(db, QStringLiteral("INSERT INTO Veranstaltung (Option, Wert_int) VALUES ('SPORTJAHR', :jahr)"),
                       {{QStringLiteral(":jahr"), QDate::currentDate().year()}});
        // The default designs: start ticket, cards, result and payout lists.
        StandardDesignsEinspielen(db);
        // The result-list templates of the template library.
        StandardVorlagenEinspielen(db);
    };
    aufbau.userVersion = kWettkampfSchemaVersion;
    aufbau.bezeichnung = QStringLiteral("Die Wettkampfdatenbank");
    return SqliteDateiAufbauen(path, aufbau, error);
}

} // namespace orvo
