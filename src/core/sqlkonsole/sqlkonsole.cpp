#include "core/sqlkonsole/sqlkonsole.h"

#include "platform/delphi.h"
#include "platform/german.h"
#include "platform/jetsql.h"
#include "platform/legacytext.h"
#include "platform/paths.h"
#include "platform/sanduhr.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringDecoder>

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

} // namespace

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
    {
        TSanduhr sanduhr;
        QSqlQuery q(db);
        q.setForwardOnly(true);
        // Access's date literals and Left/Right as SQLite reads them.
        if (!q.exec(db::JetSqlUmschreiben(anweisungen.first()))) {
            fehler = q.lastError().databaseText().isEmpty() ? q.lastError().text() : q.lastError().databaseText();
        } else if (q.isSelect()) {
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
            if (q.lastError().isValid())
                fehler = q.lastError().databaseText().isEmpty() ? q.lastError().text() : q.lastError().databaseText();
        } else {
            erg.Geaendert = std::max(0, q.numRowsAffected());
        }
    }
    // Whatever the statement did to it, the relations are enforced again.
    QSqlQuery(db).exec(QStringLiteral("PRAGMA foreign_keys = ON"));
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
    QSaveFile f(datei);
    if (!f.open(QIODevice::WriteOnly)) {
        *fehler = QStringLiteral("Die Datei \"%1\" kann nicht angelegt werden: %2")
                      .arg(QDir::toNativeSeparators(datei), f.errorString());
        return false;
    }
    const int64_t anzahl = int64_t(m_ergebnis.Zeilen.size());
    int64_t nr = 0;
    for (const QVariantList &zeile : m_ergebnis.Zeilen) {
        f.write(ToWindows1252(ExportZeile(zeile)));
        f.write("\r\n", 2);
        ++nr;
        if (fortschritt && !fortschritt(nr, anzahl)) {
            f.cancelWriting();
            *fehler = QStringLiteral("Der Export wurde abgebrochen.");
            return false;
        }
    }
    if (!f.commit()) {
        *fehler = QStringLiteral("Die Datei \"%1\" konnte nicht geschrieben werden: %2")
                      .arg(QDir::toNativeSeparators(datei), f.errorString());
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
    QSaveFile f(datei);
    bool ok = f.open(QIODevice::WriteOnly);
    if (ok) {
        QString inhalt = text;
        inhalt.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        if (!inhalt.isEmpty() && !inhalt.endsWith(u'\n'))
            inhalt += u'\n';
        f.write(inhalt.toUtf8());
        ok = f.commit();
    }
    if (!ok)
        m_dialoge.MessageDlg(QStringLiteral("Die Datei \"%1\" konnte nicht gespeichert werden: %2")
                                 .arg(QDir::toNativeSeparators(datei), f.errorString()),
                             MsgType::Error, mbOK);
    return ok;
}

} // namespace orvo
