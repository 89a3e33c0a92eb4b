#include "platform/sql.h"

#include <QRegularExpression>
#include <QSqlError>

#include <atomic>

namespace orvo::db {

namespace {

QString FehlerText(const QSqlError &fehler, const QString &sql)
{
    QString text = fehler.databaseText().trimmed();
    if (text.isEmpty())
        text = fehler.text().trimmed();
    return QStringLiteral("Datenbankfehler: %1\nAnweisung: %2").arg(text, sql.simplified());
}

QString MitDoppelpunkt(const QString &name)
{
    return name.startsWith(u':') ? name : u':' + name;
}

} // namespace

TDatenbankFehler::TDatenbankFehler(const QString &text) : std::runtime_error(text.toStdString()), m_text(text)
{
}

QSqlQuery Ausfuehren(const QSqlDatabase &db, const QString &sql, const TParameter &parameter)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        throw TDatenbankFehler(FehlerText(query.lastError(), sql));
    for (const auto &[name, wert] : parameter)
        query.bindValue(MitDoppelpunkt(name), wert);
    if (!query.exec())
        throw TDatenbankFehler(FehlerText(query.lastError(), sql));
    return query;
}

std::vector<QSqlRecord> Zeilen(const QSqlDatabase &db, const QString &sql, const TParameter &parameter)
{
    QSqlQuery query = Ausfuehren(db, sql, parameter);
    std::vector<QSqlRecord> zeilen;
    while (query.next())
        zeilen.push_back(query.record());
    if (query.lastError().isValid())
        throw TDatenbankFehler(FehlerText(query.lastError(), sql));
    return zeilen;
}

std::optional<QVariant> Wert(const QSqlDatabase &db, const QString &sql, const TParameter &parameter)
{
    QSqlQuery query = Ausfuehren(db, sql, parameter);
    if (!query.next()) {
        if (query.lastError().isValid())
            throw TDatenbankFehler(FehlerText(query.lastError(), sql));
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
        QSqlQuery query(db);
        if (!query.exec(anweisung))
            throw TDatenbankFehler(FehlerText(query.lastError(), anweisung));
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
    const QString begin = modus == Schreiben ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN");
    QSqlQuery query(m_db);
    if (query.exec(begin))
        return;
    const QString text = query.lastError().databaseText();
    if (!text.contains(QStringLiteral("within a transaction"), Qt::CaseInsensitive)) {
        if (modus == Schreiben)
            throw TDatenbankFehler(QStringLiteral("Die Datenbank ist gesperrt oder nicht beschreibbar: ") + text);
        throw TDatenbankFehler(FehlerText(query.lastError(), begin));
    }
    static std::atomic<unsigned> zaehler{0};
    m_savepoint = QStringLiteral("orvo_t%1").arg(++zaehler);
    if (!query.exec(QStringLiteral("SAVEPOINT ") + m_savepoint))
        throw TDatenbankFehler(FehlerText(query.lastError(), QStringLiteral("SAVEPOINT")));
}

TTransaktion::~TTransaktion()
{
    if (!m_offen)
        return;
    QSqlQuery query(m_db);
    if (m_savepoint.isEmpty()) {
        query.exec(QStringLiteral("ROLLBACK"));
    } else {
        query.exec(QStringLiteral("ROLLBACK TO ") + m_savepoint);
        query.exec(QStringLiteral("RELEASE ") + m_savepoint);
    }
}

void TTransaktion::Commit()
{
    if (!m_offen)
        return;
    QSqlQuery query(m_db);
    const QString sql = m_savepoint.isEmpty() ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE ") + m_savepoint;
    if (!query.exec(sql))
        throw TDatenbankFehler(FehlerText(query.lastError(), QStringLiteral("COMMIT")));
    m_offen = false;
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
