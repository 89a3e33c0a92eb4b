#include "core/sqlkonsole/sqlkonsole.h"

#include "platform/dateischreiber.h"
#include "platform/delphi.h"
#include "platform/german.h"
#include "platform/jetsql.h"
#include "platform/legacytext.h"
#include "platform/paths.h"
#include "platform/sanduhr.h"
#include "platform/sql.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringDecoder>

#include <sqlite3.h>

#include <algorithm>
#include <map>

namespace orvo {

QString SqlAusMemo(const QString &memo)
{
    QStringList zeilen;
    for (QString z : memo.split(u'\n')) {
        if (z.endsWith(u'\r'))
            z.chop(1);
        if (!z.trimmed().isEmpty())
            zeilen << z;
    }
    return zeilen.join(u'\n');
}

QStringList SqlAnweisungen(const QString &text)
{
    QStringList anweisungen;
    QString aktuell;
    bool inhalt = false;         // something other than blanks and comments
    QStringList ersteWoerter;    // the first words, upper case
    bool trigger = false;        // CREATE [TEMP] TRIGGER: ";" inside BEGIN ... END
    int tiefe = 0;
    QString wort;

    auto wortEnde = [&] {
        if (wort.isEmpty())
            return;
        const QString w = wort.toUpper();
        wort.clear();
        if (ersteWoerter.size() < 3) {
            ersteWoerter << w;
            if (ersteWoerter.value(0) == QLatin1String("CREATE")) {
                const QString zweites = ersteWoerter.value(1);
                trigger = zweites == QLatin1String("TRIGGER")
                          || ((zweites == QLatin1String("TEMP") || zweites == QLatin1String("TEMPORARY"))
                              && ersteWoerter.value(2) == QLatin1String("TRIGGER"));
            }
        }
        if (trigger) {
            if (w == QLatin1String("BEGIN") || w == QLatin1String("CASE"))
                ++tiefe;
            else if (w == QLatin1String("END") && tiefe > 0)
                --tiefe;
        }
    };
    auto abschliessen = [&] {
        wortEnde();
        if (inhalt)
            anweisungen << aktuell.trimmed();
        aktuell.clear();
        inhalt = false;
        ersteWoerter.clear();
        trigger = false;
        tiefe = 0;
    };

    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == u'-' && i + 1 < n && text.at(i + 1) == u'-') {
            wortEnde();
            qsizetype ende = text.indexOf(u'\n', i);
            if (ende < 0)
                ende = n;
            aktuell += text.mid(i, ende - i);
            i = ende - 1;
            continue;
        }
        if (c == u'/' && i + 1 < n && text.at(i + 1) == u'*') {
            wortEnde();
            qsizetype ende = text.indexOf(QStringLiteral("*/"), i + 2);
            ende = ende < 0 ? n : ende + 2;
            aktuell += text.mid(i, ende - i);
            i = ende - 1;
            continue;
        }
        if (c == u'\'' || c == u'"' || c == u'`' || c == u'[') {
            wortEnde();
            const QChar schluss = c == u'[' ? QChar(u']') : c;
            qsizetype j = i + 1;
            while (j < n) {
                if (text.at(j) == schluss) {
                    if (schluss != u']' && j + 1 < n && text.at(j + 1) == schluss) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            const qsizetype ende = j < n ? j + 1 : n;
            aktuell += text.mid(i, ende - i);
            inhalt = true;
            i = ende - 1;
            continue;
        }
        if (c == u';') {
            wortEnde();
            if (tiefe == 0) {
                abschliessen();
                continue;
            }
        }
        if (c.isLetterOrNumber() || c == u'_')
            wort += c;
        else
            wortEnde();
        if (!c.isSpace())
            inhalt = true;
        aktuell += c;
    }
    abschliessen();
    return anweisungen;
}

namespace {

// One token of an SQL text, for finding calls in schema statements.
struct TSqlToken {
    enum Art { Name, Text, Zahl, Zeichen } art = Zeichen;
    QString text;        // a name without its quotes, a character
    bool zitiert = false;
    int tiefe = 0;       // brackets open before it (for "(" itself: before it opens)
};

std::vector<TSqlToken> SqlTokens(const QString &sql)
{
    std::vector<TSqlToken> tokens;
    int tiefe = 0;
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql.at(i);
        if (c.isSpace())
            continue;
        if (c == u'-' && i + 1 < n && sql.at(i + 1) == u'-') {
            const qsizetype ende = sql.indexOf(u'\n', i);
            i = ende < 0 ? n : ende;
            continue;
        }
        if (c == u'/' && i + 1 < n && sql.at(i + 1) == u'*') {
            const qsizetype ende = sql.indexOf(QStringLiteral("*/"), i + 2);
            i = ende < 0 ? n : ende + 1;
            continue;
        }
        TSqlToken t;
        t.tiefe = tiefe;
        if (c == u'\'' || c == u'"' || c == u'`' || c == u'[') {
            const QChar schluss = c == u'[' ? QChar(u']') : c;
            const qsizetype ende = db::SqlZitatEnde(sql, i);
            t.art = c == u'\'' ? TSqlToken::Text : TSqlToken::Name;
            t.zitiert = true;
            t.text = sql.mid(i + 1, ende - i - 1);
            if (schluss != u']')
                t.text.replace(QString(2, schluss), QString(schluss));
            i = ende;
        } else if (c.isLetter() || c == u'_') {
            qsizetype j = i;
            while (j < n && (sql.at(j).isLetterOrNumber() || sql.at(j) == u'_' || sql.at(j) == u'$'))
                ++j;
            t.art = TSqlToken::Name;
            t.text = sql.mid(i, j - i);
            i = j - 1;
        } else if (c.isDigit() || (c == u'.' && i + 1 < n && sql.at(i + 1).isDigit())) {
            qsizetype j = i;
            while (j < n && (sql.at(j).isLetterOrNumber() || sql.at(j) == u'.'
                             || ((sql.at(j) == u'+' || sql.at(j) == u'-') && (sql.at(j - 1) == u'e' || sql.at(j - 1) == u'E'))))
                ++j;
            t.art = TSqlToken::Zahl;
            t.text = sql.mid(i, j - i);
            i = j - 1;
        } else {
            t.text = c;
            if (c == u'(')
                ++tiefe;
            else if (c == u')' && tiefe > 0)
                t.tiefe = --tiefe;
        }
        tokens.push_back(std::move(t));
    }
    return tokens;
}

bool IstWort(const TSqlToken &t, const char *wort)
{
    return t.art == TSqlToken::Name && !t.zitiert && t.text.compare(QLatin1String(wort), Qt::CaseInsensitive) == 0;
}

// The first word of a statement (comments and blanks before it skipped), upper case.
QString ErstesWort(const QString &sql)
{
    const std::vector<TSqlToken> tokens = SqlTokens(sql);
    return tokens.empty() || tokens.front().art != TSqlToken::Name ? QString() : tokens.front().text.toUpper();
}

QString Zitiert(QString text)
{
    text.replace(u'"', QStringLiteral("\"\""));
    return u'"' + text + u'"';
}

QString ExportWert(const QVariant &wert)
{
    if (wert.isNull() || !wert.isValid())
        return QString();
    switch (wert.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return FloatToStr(wert.toDouble(), kGermanSeparators);
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return wert.toString();
    case QMetaType::Bool:
        return wert.toBool() ? QStringLiteral("-1") : QStringLiteral("0");
    case QMetaType::QByteArray:
        return QString();   // binary data (designs, pictures) has no text form
    default:
        break;
    }
    const QString text = wert.toString();
    // Dates are stored as ISO text; they are written as people read them.
    static const QRegularExpression isoDatum(QStringLiteral(R"(^\d{4}-\d{2}-\d{2}$)"));
    static const QRegularExpression isoZeit(QStringLiteral(R"(^\d{4}-\d{2}-\d{2}[ T]\d{2}:\d{2}(:\d{2}(\.\d+)?)?$)"));
    if (isoDatum.match(text).hasMatch()) {
        if (const auto d = FromIsoDate(text))
            return GermanDate(*d);
    } else if (isoZeit.match(text).hasMatch()) {
        if (const auto dt = FromIsoDateTime(text)) {
            if (dt->time() == QTime(0, 0))
                return GermanDate(dt->date());
            return GermanDate(dt->date()) + u' ' + dt->time().toString(QStringLiteral("hh:mm:ss"));
        }
    }
    return Zitiert(text);
}

// Why a statement did not run: the text for the user, and whether the
// sentence on SQLite's SQL belongs to it (only where the statement itself may
// be at fault, not where the disk or another program refused the write).
struct TAusfuehrFehler {
    QString Text;
    bool Sprache = false;
};

// The engine's failure as the database layer tells it: a write that the file,
// the disk or another program refused in German, with the engine's own text
// beside it; any other failure (syntax, a missing table) in the engine's
// words, which the sentence on SQLite's SQL then explains.
TAusfuehrFehler FehlerVon(const QSqlDatabase &db, const QSqlError &e, const QString &sql)
{
    const QString engine = (e.databaseText().isEmpty() ? e.text() : e.databaseText()).trimmed();
    const db::TDatenbankFehler f = db::Fehler(db, e, sql);
    if (f.Art() == db::TFehlerArt::Sonstiger)
        return {engine, true};
    if (engine.isEmpty() || f.Text().contains(engine))
        return {f.Text(), false};
    return {f.Text() + QStringLiteral("\n\nMeldung der Datenbank: ") + engine, false};
}

// A failure of the console's own steps around a schema statement (its
// transaction, the look at the schema).
TAusfuehrFehler FehlerVon(const db::TDatenbankFehler &e)
{
    if (e.Art() == db::TFehlerArt::Sonstiger || e.Einzelheiten().isEmpty())
        return {e.Text(), false};
    return {e.Text() + QStringLiteral("\n\n") + e.Einzelheiten(), false};
}

// Runs one statement; a result set goes into `erg`. False with the failure.
bool AnweisungAusfuehren(const QSqlDatabase &db, const QString &sql, TSqlErgebnis &erg, TAusfuehrFehler *fehler)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(sql)) {
        *fehler = FehlerVon(db, q.lastError(), sql);
        return false;
    }
    if (q.isSelect()) {
        erg.Abfrage = true;
        const QSqlRecord satz = q.record();
        for (int i = 0; i < satz.count(); ++i)
            erg.Spalten << satz.fieldName(i);
        while (q.next()) {
            QVariantList zeile;
            zeile.reserve(satz.count());
            for (int i = 0; i < satz.count(); ++i)
                zeile << q.value(i);
            erg.Zeilen.push_back(std::move(zeile));
        }
        if (q.lastError().isValid()) {
            *fehler = FehlerVon(db, q.lastError(), sql);
            return false;
        }
    } else {
        erg.Geaendert = std::max(0, q.numRowsAffected());
    }
    return true;
}

// A table, index, trigger or view of a database's schema as SQLite keeps it.
struct TSchemaObjekt {
    QString Datenbank;   // "main" or the name of an attached database
    QString Typ;
    QString Name;
    QString Sql;
    QString Beschreibung() const
    {
        const QString art = Typ == QLatin1String("table")   ? QStringLiteral("Tabelle")
                            : Typ == QLatin1String("index") ? QStringLiteral("Index")
                            : Typ == QLatin1String("view")  ? QStringLiteral("Sicht")
                                                            : QStringLiteral("Trigger");
        return art + u' ' + NameImText();
    }
    QString NameImText() const
    {
        const bool haupt = Datenbank.compare(QLatin1String("main"), Qt::CaseInsensitive) == 0;
        return u'"' + (haupt ? QString() : Datenbank + u'.') + Name + u'"';
    }
};
using TSchema = std::map<QString, TSchemaObjekt>;

QString Schluessel(const QString &datenbank, const QString &typ, const QString &name)
{
    return datenbank.toLower() + u'\n' + typ + u'\n' + name.toLower();
}

// The tables, indexes, triggers and views of the main database and of every
// attached one, by database, type and name. (A temporary object lives only
// in this connection, no other tool sees it.)
TSchema SchemaStand(const QSqlDatabase &db)
{
    TSchema stand;
    for (const QSqlRecord &d : db::Zeilen(db, QStringLiteral("PRAGMA database_list"))) {
        const QString datenbank = d.value(1).toString();
        if (datenbank.compare(QLatin1String("temp"), Qt::CaseInsensitive) == 0)
            continue;
        QString zitiert = datenbank;
        zitiert.replace(u'"', QStringLiteral("\"\""));
        for (const QSqlRecord &r : db::Zeilen(db, QStringLiteral("SELECT type, name, sql FROM \"%1\".sqlite_master "
                                                                 "WHERE type IN ('table', 'index', 'trigger', 'view') "
                                                                 "AND sql IS NOT NULL")
                                                      .arg(zitiert))) {
            TSchemaObjekt o{datenbank, r.value(0).toString(), r.value(1).toString(), r.value(2).toString()};
            stand[Schluessel(datenbank, o.Typ, o.Name)] = std::move(o);
        }
    }
    return stand;
}

// Where the text of a view's query or of a trigger's condition and body
// begins: after "AS" of CREATE VIEW, after the table of "ON" of CREATE
// TRIGGER (the view of an INSTEAD OF trigger is written, not read by it).
std::size_t RumpfAnfang(const std::vector<TSqlToken> &t, bool sicht)
{
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i].tiefe != 0)
            continue;
        if (sicht && IstWort(t[i], "AS"))
            return i + 1;
        if (!sicht && IstWort(t[i], "ON")) {
            std::size_t j = i + 2;   // the table
            if (j < t.size() && t[j].art == TSqlToken::Zeichen && t[j].text == u'.')
                j += 2;              // schema.table
            return std::min(j, t.size());
        }
    }
    return t.size();
}

// The functions `namen` that the query of a view calls (as SchemaFunktionsaufrufe).
QStringList SichtFunktionsaufrufe(const QString &sql, const QStringList &namen)
{
    const std::vector<TSqlToken> t = SqlTokens(sql);
    QStringList aufrufe;
    for (std::size_t i = RumpfAnfang(t, true); i + 1 < t.size(); ++i) {
        if (t[i].art != TSqlToken::Name || t[i + 1].art != TSqlToken::Zeichen || t[i + 1].text != u'(')
            continue;
        // "schema.name(", "FROM name(": a table-valued function or a table, no call of ours.
        if (i > 0 && ((t[i - 1].art == TSqlToken::Zeichen && t[i - 1].text == u'.') || IstWort(t[i - 1], "FROM")
                      || IstWort(t[i - 1], "JOIN")))
            continue;
        for (const QString &name : namen)
            if (t[i].text.compare(name, Qt::CaseInsensitive) == 0 && !aufrufe.contains(name))
                aufrufe << name;
    }
    return aufrufe;
}

// The views of database `datenbank` that a view's query or a trigger's
// condition and body name (lower case). A name counts wherever it stands
// outside quoted text, as a table or as a column: a column that happens to
// bear a view's name makes the check stricter, never laxer.
QStringList GelesenSichten(const TSchemaObjekt &o, const TSchema &schema)
{
    const std::vector<TSqlToken> t = SqlTokens(o.Sql);
    QStringList sichten;
    for (std::size_t i = RumpfAnfang(t, o.Typ == QLatin1String("view")); i < t.size(); ++i) {
        if (t[i].art != TSqlToken::Name)
            continue;
        if (i + 1 < t.size() && t[i + 1].art == TSqlToken::Zeichen && t[i + 1].text == u'(' && !t[i].zitiert)
            continue;   // a function
        if (i >= 2 && t[i - 1].art == TSqlToken::Zeichen && t[i - 1].text == u'.'
            && t[i - 2].text.compare(o.Datenbank, Qt::CaseInsensitive) != 0
            && t[i - 2].text.compare(QLatin1String("main"), Qt::CaseInsensitive) != 0)
            continue;   // a column of a table ("new.x"), or an object of another database
        const QString name = t[i].text.toLower();
        if (!sichten.contains(name) && schema.count(Schluessel(o.Datenbank, QStringLiteral("view"), name)))
            sichten << name;
    }
    return sichten;
}

// A function of the programs that an object runs, and the views through
// which it reaches it (empty: its own text calls it).
struct TAufruf {
    QString Funktion;
    QStringList Sichten;   // names, the first is the one the object names
};

// What the objects of a schema run of the functions `namen`.
class TAufrufe {
public:
    TAufrufe(const TSchema &schema, const QStringList &namen) : m_schema(schema), m_namen(namen) {}

    // A table or an index: its DEFAULT, CHECK, generated columns, its index
    // expressions. A trigger: its own calls and those of every view it reads.
    // A view: its calls and those of the views it reads.
    std::vector<TAufruf> Von(const TSchemaObjekt &o)
    {
        std::vector<TAufruf> aufrufe;
        if (o.Typ == QLatin1String("view"))
            return Sicht(o, {});
        for (const QString &f : SchemaFunktionsaufrufe(o.Sql, m_namen))
            aufrufe.push_back({f, {}});
        if (o.Typ == QLatin1String("trigger"))
            for (const QString &sicht : GelesenSichten(o, m_schema))
                for (TAufruf a : Sicht(m_schema.at(Schluessel(o.Datenbank, QStringLiteral("view"), sicht)), {})) {
                    a.Sichten.prepend(m_schema.at(Schluessel(o.Datenbank, QStringLiteral("view"), sicht)).Name);
                    aufrufe.push_back(std::move(a));
                }
        return aufrufe;
    }

private:
    std::vector<TAufruf> Sicht(const TSchemaObjekt &v, QStringList besucht)
    {
        std::vector<TAufruf> aufrufe;
        besucht << v.Name.toLower();
        for (const QString &f : SichtFunktionsaufrufe(v.Sql, m_namen))
            aufrufe.push_back({f, {}});
        for (const QString &sicht : GelesenSichten(v, m_schema)) {
            if (besucht.contains(sicht))
                continue;
            const TSchemaObjekt &w = m_schema.at(Schluessel(v.Datenbank, QStringLiteral("view"), sicht));
            for (TAufruf a : Sicht(w, besucht)) {
                a.Sichten.prepend(w.Name);
                aufrufe.push_back(std::move(a));
            }
        }
        return aufrufe;
    }

    const TSchema &m_schema;
    const QStringList &m_namen;
};

// How the call of `funktion` is written in the first of `texte` that calls
// it: the refusal names it as the user typed it. Access's InStr runs under
// the name JetInStr (see db::JetSqlUmschreiben); the user wrote InStr.
QString Schreibweise(const QString &funktion, const QStringList &texte)
{
    const bool inStr = funktion.compare(QLatin1String("JetInStr"), Qt::CaseInsensitive) == 0;
    for (const QString &text : texte) {
        const std::vector<TSqlToken> t = SqlTokens(text);
        for (std::size_t i = 0; i + 1 < t.size(); ++i) {
            // A quoted name is a call too: the rewrite quotes Left and Right ("[Left](").
            if (t[i].art != TSqlToken::Name || t[i + 1].art != TSqlToken::Zeichen || t[i + 1].text != u'(')
                continue;
            if (t[i].text.compare(funktion, Qt::CaseInsensitive) == 0 && !inStr)
                return t[i].text;
            if (inStr && t[i].text.compare(QLatin1String("InStr"), Qt::CaseInsensitive) == 0)
                return t[i].text;
        }
    }
    return inStr ? QStringLiteral("InStr") : funktion;
}

QString Funktionen(const QStringList &funktionen)
{
    return funktionen.size() == 1 ? QStringLiteral("die Funktion ") + funktionen.first()
                                  : QStringLiteral("die Funktionen ") + funktionen.join(QStringLiteral(", "));
}

// A refused part of the schema that runs on writes. `nurAnweisungen`: those
// of `funktionen` that SQLite does not run in a view either.
QString Verweigerung(const QStringList &funktionen, const QString &objekt, const QStringList &nurAnweisungen)
{
    QString rat;
    if (nurAnweisungen.size() == funktionen.size())
        rat = QStringLiteral("Verwenden Sie sie nur in Abfragen.");
    else if (nurAnweisungen.isEmpty())
        rat = QStringLiteral("Verwenden Sie sie nur in Abfragen oder in einer Sicht (CREATE VIEW), die kein Trigger "
                             "liest.");
    else
        rat = QStringLiteral("Verwenden Sie sie nur in Abfragen oder in einer Sicht (CREATE VIEW), die kein Trigger "
                             "liest, %1 nur in Abfragen.")
                  .arg(nurAnweisungen.join(QStringLiteral(", ")));
    return QStringLiteral("Die SQL-Anweisung wurde nicht ausgeführt: Sie würde %1 in den Aufbau der Datenbank "
                          "schreiben%2.\n"
                          "Diese Funktionen kennen nur die Programme, nicht SQLite selbst. In einem Vorgabewert "
                          "(DEFAULT), einer Prüfung (CHECK), einem Index, einer berechneten Spalte oder einem Trigger "
                          "ließen sie jedes Schreiben in die Tabelle scheitern, sobald ein anderes SQLite-Werkzeug "
                          "(etwa sqlite3) die Datei bearbeitet.\n"
                          "%3 Es wurde nichts geändert.")
        .arg(Funktionen(funktionen), objekt.isEmpty() ? QString() : QStringLiteral(" (") + objekt + u')', rat);
}

// A refused view: it calls a function that SQLite runs only in a statement.
QString SichtVerweigerung(const QStringList &funktionen, const TSchemaObjekt &sicht, const QStringList &ueber)
{
    return QStringLiteral("Die SQL-Anweisung wurde nicht ausgeführt: Die Sicht %1 würde %2 aufrufen%3.\n"
                          "Diese Funktion führt die Datenbank nur aus, wenn eine Abfrage sie selbst aufruft, nicht in "
                          "einer Sicht: jedes Lesen der Sicht würde scheitern.\n"
                          "Verwenden Sie sie nur in Abfragen (etwa SELECT Name FROM Verein ORDER BY Sortiertext(Name)). "
                          "Es wurde nichts geändert.")
        .arg(sicht.NameImText(), Funktionen(funktionen),
             ueber.isEmpty() ? QString() : QStringLiteral(" (über die Sicht \"%1\")").arg(ueber.first()));
}

// The first object of `nachher` that runs a function of the programs that it
// did not run in `vorher` where SQLite or another tool cannot run it: the
// refusal, or empty. `getippt`: the statement as the user typed it.
QString NeueProgrammfunktion(const TSchema &vorher, const TSchema &nachher, const QString &getippt)
{
    const QStringList namen = db::ProgrammFunktionsnamen();
    const QStringList nurAnweisungen = db::NurInAnweisungenFunktionsnamen();
    TAufrufe alt(vorher, namen);
    TAufrufe neu(nachher, namen);
    for (const auto &[schluessel, objekt] : nachher) {
        const bool sicht = objekt.Typ == QLatin1String("view");
        std::vector<TAufruf> aufrufe = neu.Von(objekt);
        // A view may call every function but those SQLite runs only in statements.
        if (sicht)
            std::erase_if(aufrufe, [&](const TAufruf &a) { return !nurAnweisungen.contains(a.Funktion); });
        if (aufrufe.empty())
            continue;
        // A call the object had before stays the object's.
        if (const auto it = vorher.find(schluessel); it != vorher.end())
            for (const TAufruf &a : alt.Von(it->second))
                std::erase_if(aufrufe, [&](const TAufruf &b) { return b.Funktion == a.Funktion; });
        if (aufrufe.empty())
            continue;

        QStringList funktionen, nurHier;
        QStringList texte{getippt, objekt.Sql};
        bool direkt = false;
        for (const TAufruf &a : aufrufe) {
            for (const QString &s : a.Sichten)
                if (const auto w = nachher.find(Schluessel(objekt.Datenbank, QStringLiteral("view"), s)); w != nachher.end())
                    texte << w->second.Sql;
            direkt = direkt || a.Sichten.isEmpty();
        }
        for (const TAufruf &a : aufrufe) {
            const QString name = Schreibweise(a.Funktion, texte);
            if (funktionen.contains(name))
                continue;
            funktionen << name;
            if (nurAnweisungen.contains(a.Funktion))
                nurHier << name;
        }
        if (sicht)
            return SichtVerweigerung(funktionen, objekt, direkt ? QStringList() : aufrufe.front().Sichten);
        QString beschreibung = objekt.Beschreibung();
        if (!direkt)
            beschreibung += QStringLiteral(" liest die Sicht \"%1\", die sie aufruft").arg(aufrufe.front().Sichten.first());
        return Verweigerung(funktionen, beschreibung, nurHier);
    }
    return QString();
}

// A CREATE or ALTER statement in a transaction of its own (see Ausfuehren).
// False with the failure in `fehler` or the refusal in `verweigert`.
bool SchemaAnweisungAusfuehren(QSqlDatabase &db, const QString &sql, const QString &getippt, TSqlErgebnis &erg,
                               TAusfuehrFehler *fehler, QString *verweigert)
{
    try {
        const TSchema vorher = SchemaStand(db);
        db::TTransaktion t(db);
        if (!AnweisungAusfuehren(db, sql, erg, fehler)) {
            // The engine refused it (SQLite refuses some of these calls
            // itself, in English): the same German answer for all of them.
            const QStringList aufrufe = SchemaFunktionsaufrufe(sql, db::ProgrammFunktionsnamen());
            if (!aufrufe.isEmpty() && fehler->Sprache) {
                const QStringList nurAnweisungen = db::NurInAnweisungenFunktionsnamen();
                QStringList funktionen, nurHier;
                for (const QString &f : aufrufe) {
                    funktionen << Schreibweise(f, {getippt, sql});
                    if (nurAnweisungen.contains(f))
                        nurHier << funktionen.last();
                }
                *fehler = {};
                *verweigert = Verweigerung(funktionen, QString(), nurHier);
            }
            return false;
        }
        // What the statement made or changed, and what now reads what it
        // made: a call it brought in is refused.
        *verweigert = NeueProgrammfunktion(vorher, SchemaStand(db), getippt);
        if (!verweigert->isEmpty()) {
            erg = {};
            return false;   // the transaction rolls back
        }
        t.Commit();
        return true;
    } catch (const db::TDatenbankFehler &e) {
        erg = {};
        *fehler = FehlerVon(e);
        return false;
    }
}

} // namespace

QStringList SchemaFunktionsaufrufe(const QString &sql, const QStringList &namen)
{
    const std::vector<TSqlToken> t = SqlTokens(sql);
    const std::size_t n = t.size();
    enum class Art { Keine, Tabelle, Index, Trigger, Spalte } art = Art::Keine;
    std::size_t ab = 0;   // calls are looked for from this token on
    if (n >= 2 && IstWort(t[0], "CREATE")) {
        std::size_t i = 1;
        while (i < n && (IstWort(t[i], "TEMP") || IstWort(t[i], "TEMPORARY") || IstWort(t[i], "UNIQUE")))
            ++i;
        if (i < n && IstWort(t[i], "TABLE")) {
            art = Art::Tabelle;
            // CREATE TABLE ... AS SELECT: SQLite keeps only the columns.
            for (std::size_t j = i; j < n; ++j)
                if (t[j].tiefe == 0 && IstWort(t[j], "AS"))
                    art = Art::Keine;
        } else if (i < n && IstWort(t[i], "INDEX")) {
            art = Art::Index;
        } else if (i < n && IstWort(t[i], "TRIGGER")) {
            art = Art::Trigger;
        }
        ab = i;
    } else if (n >= 2 && IstWort(t[0], "ALTER") && IstWort(t[1], "TABLE")) {
        for (std::size_t i = 2; i < n; ++i)
            if (t[i].tiefe == 0 && IstWort(t[i], "ADD")) {
                art = Art::Spalte;
                ab = i + 1;
                break;
            }
    }
    QStringList aufrufe;
    if (art == Art::Keine)
        return aufrufe;
    for (std::size_t i = ab; i + 1 < n; ++i) {
        if (t[i].art != TSqlToken::Name || t[i + 1].art != TSqlToken::Zeichen || t[i + 1].text != u'(')
            continue;
        // "schema.name(": a table (or a table-valued function), no call.
        if (i > 0 && t[i - 1].art == TSqlToken::Zeichen && t[i - 1].text == u'.')
            continue;
        switch (art) {
        case Art::Tabelle:
            // The column list is one bracket deep: a name before "(" there is
            // a type ("Int(11)") or the table of REFERENCES; expressions
            // (DEFAULT, CHECK, AS) are in brackets of their own.
            if (t[i].tiefe < 2)
                continue;
            break;
        case Art::Spalte:
            if (t[i].tiefe < 1)
                continue;
            break;
        case Art::Index:
        case Art::Trigger:
            // The table of ON, INTO, FROM, JOIN, UPDATE (and its column list).
            if (i > 0
                && (IstWort(t[i - 1], "ON") || IstWort(t[i - 1], "INTO") || IstWort(t[i - 1], "FROM")
                    || IstWort(t[i - 1], "JOIN") || IstWort(t[i - 1], "UPDATE") || IstWort(t[i - 1], "TABLE")))
                continue;
            break;
        case Art::Keine:
            break;
        }
        for (const QString &name : namen)
            if (t[i].text.compare(name, Qt::CaseInsensitive) == 0 && !aufrufe.contains(name))
                aufrufe << name;
    }
    return aufrufe;
}

QString ExportZeile(const QVariantList &werte)
{
    QStringList felder;
    felder.reserve(werte.size());
    for (const QVariant &w : werte)
        felder << ExportWert(w);
    return felder.join(u'\t');
}

TSqlKonsole::TSqlKonsole(std::function<QSqlDatabase()> verbindung, const TSetupdat &setupdat, IUserDialogs &dialoge)
    : m_verbindung(std::move(verbindung)), m_setupdat(setupdat), m_dialoge(dialoge)
{
}

bool TSqlKonsole::Ausfuehren(const QString &memo)
{
    m_ergebnis = {};
    const QStringList anweisungen = SqlAnweisungen(SqlAusMemo(memo));
    if (anweisungen.isEmpty()) {
        m_dialoge.MessageDlg(QStringLiteral("Es ist keine SQL-Anweisung eingegeben."), MsgType::Information, mbOK);
        return false;
    }
    if (anweisungen.size() > 1) {
        m_dialoge.MessageDlg(
            QStringLiteral("Der Text enthält %1 SQL-Anweisungen. Es wird immer nur eine Anweisung ausgeführt: "
                           "bitte die Anweisungen einzeln ausführen.\nEs wurde nichts ausgeführt.")
                .arg(anweisungen.size()),
            MsgType::Error, mbOK);
        return false;
    }
    QSqlDatabase db = m_verbindung();
    if (!db.isOpen()) {
        m_dialoge.MessageDlg(QStringLiteral("Es ist keine Veranstaltungsdatenbank geöffnet."), MsgType::Error, mbOK);
        return false;
    }

    TSqlErgebnis erg;
    TAusfuehrFehler fehler;
    QString verweigert;
    bool ok = false;
    // A transaction the user began with BEGIN: when the engine takes it back
    // as a whole after a failure (a full disk), the user is told.
    sqlite3 *roh = db::SqliteHandle(db);
    const bool transaktionOffen = roh && sqlite3_get_autocommit(roh) == 0;
    {
        TSanduhr sanduhr;
        // Access's date literals and Left/Right as SQLite reads them.
        const QString sql = db::JetSqlUmschreiben(anweisungen.first());
        const QString wort = ErstesWort(sql);
        if (wort == QLatin1String("CREATE") || wort == QLatin1String("ALTER"))
            ok = SchemaAnweisungAusfuehren(db, sql, anweisungen.first(), erg, &fehler, &verweigert);
        else
            ok = AnweisungAusfuehren(db, sql, erg, &fehler);
    }
    const bool transaktionVerloren = !ok && transaktionOffen && sqlite3_get_autocommit(roh) != 0;
    // Whatever the statement did to it, the relations are enforced again.
    QSqlQuery(db).exec(QStringLiteral("PRAGMA foreign_keys = ON"));
    if (!verweigert.isEmpty()) {
        m_dialoge.MessageDlg(verweigert, MsgType::Error, mbOK);
        return false;
    }
    if (!ok) {
        QString text = QStringLiteral("Die SQL-Anweisung konnte nicht ausgeführt werden:\n") + fehler.Text;
        if (fehler.Sprache)
            text += QStringLiteral("\n\n") + db::SqliteSprachHinweis();
        if (transaktionVerloren)
            text += QStringLiteral("\n\nDie Datenbank hat dabei die mit BEGIN begonnene Transaktion ganz "
                                   "zurückgenommen: keine ihrer Änderungen ist gespeichert.");
        m_dialoge.MessageDlg(text, MsgType::Error, mbOK);
        return false;
    }
    m_ergebnis = std::move(erg);
    return true;
}

bool TSqlKonsole::ExportNach(const QString &datei, const TProgress &fortschritt, QString *fehler)
{
    // Row by row into a new file beside the target, which takes its place
    // only when complete; a failure or a cancel leaves a former file as it was.
    TDateiSchreiber f(datei);
    if (!f.Oeffnen()) {
        *fehler = f.Ergebnis().Text();
        return false;
    }
    const int64_t anzahl = int64_t(m_ergebnis.Zeilen.size());
    int64_t nr = 0;
    for (const QVariantList &zeile : m_ergebnis.Zeilen) {
        if (f.write(ToWindows1252(ExportZeile(zeile)) + "\r\n") < 0)
            break;   // the disk refused it: Abschliessen tells why
        ++nr;
        if (fortschritt && !fortschritt(nr, anzahl)) {
            f.Verwerfen();
            *fehler = QStringLiteral("Der Export wurde abgebrochen. Die Datei \"%1\" wurde nicht geschrieben.")
                          .arg(QDir::toNativeSeparators(datei));
            return false;
        }
    }
    if (!f.Abschliessen()) {
        *fehler = f.Ergebnis().Text();
        return false;
    }
    return true;
}

bool TSqlKonsole::Exportieren(const QString &datei, const TProgress &fortschritt)
{
    QString fehler;
    TSanduhr sanduhr;
    if (ExportNach(datei, fortschritt, &fehler))
        return true;
    m_dialoge.MessageDlg(fehler, MsgType::Error, mbOK);
    return false;
}

QString TSqlKonsole::SchussbildOrdner() const
{
    return JoinPath(NativeStoredPath(m_setupdat.Exportverzeichnis), QStringLiteral("ergabfrage"));
}

bool TSqlKonsole::Schussbildexport(const std::function<void(const QString &)> &anzeigen, const TProgress &fortschritt)
{
    const QString ordner = SchussbildOrdner();
    const QString exportOrdner = NativeStoredPath(m_setupdat.Exportverzeichnis);
    if (!QFileInfo(ordner).isDir()) {
        if (exportOrdner.isEmpty() || !QFileInfo(exportOrdner).isDir() || !QDir(exportOrdner).mkdir(QStringLiteral("ergabfrage"))) {
            m_dialoge.MessageDlg(QStringLiteral("Der Ordner \"%1\" für den Schussbildexport fehlt und kann nicht angelegt "
                                                "werden. Bitte im Setup unter \"Exportpfad\" einen vorhandenen Ordner "
                                                "eintragen.\nEs wurde nichts gespeichert.")
                                     .arg(QDir::toNativeSeparators(ordner)),
                                 MsgType::Error, mbOK);
            return false;
        }
    }
    const std::pair<QString, QString> teile[] = {
        {QStringLiteral("select * from it_starter"), QStringLiteral("Starter.txt")},
        {QStringLiteral("select * from it_erg"), QStringLiteral("Erg.txt")},
    };
    for (const auto &[sql, name] : teile) {
        if (anzeigen)
            anzeigen(sql);
        if (!Ausfuehren(sql))
            return false;
        if (!Exportieren(JoinPath(ordner, name), fortschritt))
            return false;
    }
    // Where the files went: the export folder is a setting the user may not
    // have in mind.
    m_dialoge.MessageDlg(QStringLiteral("Speichern erfolgreich abgeschlossen\nDie Dateien Starter.txt und Erg.txt "
                                        "liegen im Ordner \"%1\".")
                             .arg(QDir::toNativeSeparators(ordner)),
                         MsgType::Information, mbOK);
    return true;
}

std::optional<QString> TSqlKonsole::SqlDateiLesen(const QString &datei)
{
    QFile f(datei);
    if (!QFileInfo(datei).isFile()) {
        m_dialoge.MessageDlg(QStringLiteral("File nicht gefunden!"), MsgType::Error, mbOK);
        return std::nullopt;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        m_dialoge.MessageDlg(QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden: %2")
                                 .arg(QDir::toNativeSeparators(datei), f.errorString()),
                             MsgType::Error, mbOK);
        return std::nullopt;
    }
    QByteArray bytes = f.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        text = FromWindows1252(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (text.endsWith(u'\n'))
        text.chop(1);
    return text;
}

bool TSqlKonsole::SqlDateiSchreiben(const QString &datei, const QString &text)
{
    QString inhalt = text;
    inhalt.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (!inhalt.isEmpty() && !inhalt.endsWith(u'\n'))
        inhalt += u'\n';
    const TSchreibErgebnis e = DateiSchreiben(datei, inhalt.toUtf8());
    if (!e)
        m_dialoge.MessageDlg(e.Text(), MsgType::Error, mbOK);
    return e.Ok();
}

} // namespace orvo
