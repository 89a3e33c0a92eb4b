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

QString FehlerText(const QSqlQuery &q)
{
    return q.lastError().databaseText().isEmpty() ? q.lastError().text() : q.lastError().databaseText();
}

// Runs one statement; a result set goes into `erg`. False with the engine's text.
bool AnweisungAusfuehren(const QSqlDatabase &db, const QString &sql, TSqlErgebnis &erg, QString *fehler)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(sql)) {
        *fehler = FehlerText(q);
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
            *fehler = FehlerText(q);
            return false;
        }
    } else {
        erg.Geaendert = std::max(0, q.numRowsAffected());
    }
    return true;
}

// A table, index or trigger of the database's schema as SQLite keeps it.
struct TSchemaObjekt {
    QString Typ;
    QString Name;
    QString Sql;
    QString Beschreibung() const
    {
        const QString art = Typ == QLatin1String("table") ? QStringLiteral("Tabelle")
                            : Typ == QLatin1String("index") ? QStringLiteral("Index")
                                                            : QStringLiteral("Trigger");
        return art + QStringLiteral(" \"") + Name + u'"';
    }
};

// The tables, indexes and triggers of the main schema by type and name. (A
// temporary object lives only in this connection, no other tool sees it.)
std::map<QString, TSchemaObjekt> SchemaStand(const QSqlDatabase &db)
{
    std::map<QString, TSchemaObjekt> stand;
    for (const QSqlRecord &r : db::Zeilen(db, QStringLiteral("SELECT type, name, sql FROM main.sqlite_master "
                                                             "WHERE type IN ('table', 'index', 'trigger') "
                                                             "AND sql IS NOT NULL"))) {
        TSchemaObjekt o{r.value(0).toString(), r.value(1).toString(), r.value(2).toString()};
        stand[o.Typ + u'\n' + o.Name.toLower()] = std::move(o);
    }
    return stand;
}

QString Verweigerung(const QStringList &funktionen, const QString &objekt)
{
    const QString welche = funktionen.size() == 1 ? QStringLiteral("die Funktion ") + funktionen.first()
                                                   : QStringLiteral("die Funktionen ") + funktionen.join(QStringLiteral(", "));
    return QStringLiteral("Die SQL-Anweisung wurde nicht ausgeführt: Sie würde %1 in den Aufbau der Datenbank "
                          "schreiben%2.\n"
                          "Diese Funktionen kennen nur die Programme, nicht SQLite selbst. In einem Vorgabewert "
                          "(DEFAULT), einer Prüfung (CHECK), einem Index, einer berechneten Spalte oder einem Trigger "
                          "ließen sie jedes Schreiben in die Tabelle scheitern, sobald ein anderes SQLite-Werkzeug "
                          "(etwa sqlite3) die Datei bearbeitet.\n"
                          "Verwenden Sie sie nur in Abfragen oder in einer Sicht (CREATE VIEW). Es wurde nichts geändert.")
        .arg(welche, objekt.isEmpty() ? QString() : QStringLiteral(" (") + objekt + u')');
}

// A CREATE or ALTER statement in a transaction of its own (see Ausfuehren).
// False with the engine's text in `fehler` or the refusal in `verweigert`.
bool SchemaAnweisungAusfuehren(QSqlDatabase &db, const QString &sql, TSqlErgebnis &erg, QString *fehler,
                               QString *verweigert)
{
    const QStringList namen = db::ProgrammFunktionsnamen();
    try {
        const std::map<QString, TSchemaObjekt> vorher = SchemaStand(db);
        db::TTransaktion t(db);
        if (!AnweisungAusfuehren(db, sql, erg, fehler)) {
            // The engine refused it (SQLite refuses some of these calls
            // itself, in English): the same German answer for all of them.
            const QStringList aufrufe = SchemaFunktionsaufrufe(sql, namen);
            if (!aufrufe.isEmpty()) {
                fehler->clear();
                *verweigert = Verweigerung(aufrufe, QString());
            }
            return false;
        }
        // What the statement made or changed: a call it brought in is refused
        // (one the object had before stays the object's).
        for (const auto &[schluessel, objekt] : SchemaStand(db)) {
            QStringList neu = SchemaFunktionsaufrufe(objekt.Sql, namen);
            if (neu.isEmpty())
                continue;
            if (const auto alt = vorher.find(schluessel); alt != vorher.end()) {
                const QStringList schon = SchemaFunktionsaufrufe(alt->second.Sql, namen);
                neu.removeIf([&](const QString &name) { return schon.contains(name); });
            }
            if (!neu.isEmpty()) {
                erg = {};
                *verweigert = Verweigerung(neu, objekt.Beschreibung());
                return false;   // the transaction rolls back
            }
        }
        t.Commit();
        return true;
    } catch (const db::TDatenbankFehler &e) {
        erg = {};
        *fehler = e.Text();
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
    QString fehler;
    QString verweigert;
    {
        TSanduhr sanduhr;
        // Access's date literals and Left/Right as SQLite reads them.
        const QString sql = db::JetSqlUmschreiben(anweisungen.first());
        const QString wort = ErstesWort(sql);
        if (wort == QLatin1String("CREATE") || wort == QLatin1String("ALTER"))
            SchemaAnweisungAusfuehren(db, sql, erg, &fehler, &verweigert);
        else
            AnweisungAusfuehren(db, sql, erg, &fehler);
    }
    // Whatever the statement did to it, the relations are enforced again.
    QSqlQuery(db).exec(QStringLiteral("PRAGMA foreign_keys = ON"));
    if (!verweigert.isEmpty()) {
        m_dialoge.MessageDlg(verweigert, MsgType::Error, mbOK);
        return false;
    }
    if (!fehler.isEmpty()) {
        m_dialoge.MessageDlg(QStringLiteral("Die SQL-Anweisung konnte nicht ausgeführt werden:\n") + fehler
                                 + QStringLiteral("\n\n") + db::SqliteSprachHinweis(),
                             MsgType::Error, mbOK);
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
