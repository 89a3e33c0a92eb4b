/*
 * Helpers for the bank tests. They build a fresh SQLite BLZ table, validate XML files against an
 * XSD with libxml2, read SEPA files back into maps keyed by element path, and build fixed-width
 * lines of the bank-code file. SchemaFehler sends libxml2's structured errors through a callback
 * into one list. SepaLesen tracks the element path below the message element and sorts each text
 * into the header map or the map of the open transaction. ErwarteSepaDatei runs both and checks
 * the counts and sums that every written file must carry.
 */
#include "bankhelpers.h"

#include "support/testsupport.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QXmlStreamReader>

#include <gtest/gtest.h>
#include <libxml/xmlschemas.h>

namespace bank_test {

QSqlDatabase NeueBlzDatenbank(const QString &name)
{
    // A UUID in the connection name keeps calls with the same name from colliding with an existing
    // Qt connection. The fresh folder gives each connection its own database file.
    const QString verbindung = QStringLiteral("bank-") + name + QUuid::createUuid().toString(QUuid::Id128);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), verbindung);
    db.setDatabaseName(testing_support::FreshFolder(verbindung) + QStringLiteral("/sport.mdb"));
    EXPECT_TRUE(db.open()) << db.lastError().text().toStdString();
    QSqlQuery q(db);
    const char *schema[] = {
        "CREATE TABLE BLZ (BLZ INTEGER, Name TEXT(27) COLLATE NOCASE, PLZ TEXT(5) COLLATE NOCASE, "
        "Ort TEXT(17) COLLATE NOCASE, PZM TEXT(2) COLLATE NOCASE, eb INTEGER, BIC TEXT(11) COLLATE NOCASE)",
        // SQLite keeps index names beside table names, so an index cannot be
        // called "blz" as the table is.
        "CREATE INDEX BLZ_blz ON BLZ (BLZ)",
        "CREATE INDEX BLZ_PLZ ON BLZ (PLZ)",
        "CREATE INDEX BLZ_Ort ON BLZ (Ort)",
    };
    // Failures are expectations rather than assertions, so a broken schema statement is reported
    // and the database is still returned.
    for (const char *sql : schema)
        EXPECT_TRUE(q.exec(QString::fromLatin1(sql))) << q.lastError().text().toStdString();
    return db;
}

int BlzZeilen(QSqlDatabase db)
{
    QSqlQuery q(db);
    // -1 marks a failed count, for example a missing table, so that it cannot be mistaken for an
    // empty table.
    if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM blz")) || !q.next())
        return -1;
    return q.value(0).toInt();
}

namespace {
void SammleFehler(void *ctx, const xmlError *e)
{
    // ctx is the error list that SchemaFehler registers along with this callback.
    auto *liste = static_cast<QStringList *>(ctx);
    liste->append(QStringLiteral("Zeile %1: %2").arg(e->line).arg(QString::fromUtf8(e->message).trimmed()));
}
} // namespace

QStringList SchemaFehler(const QString &xsdPfad, const QString &xmlPfad)
{
    QStringList fehler;
    // A missing schema file is reported before libxml2 is asked to parse it.
    if (!QFile::exists(xsdPfad))
        return {QStringLiteral("Schema fehlt: ") + xsdPfad};
    xmlSchemaParserCtxtPtr pctx = xmlSchemaNewParserCtxt(QFile::encodeName(xsdPfad).constData());
    // Errors raised while parsing the schema go to the same list as the validation errors below.
    xmlSchemaSetParserStructuredErrors(pctx, reinterpret_cast<xmlStructuredErrorFunc>(&SammleFehler), &fehler);
    xmlSchemaPtr schema = xmlSchemaParse(pctx);
    // The parser context is only needed for parsing. Errors it collected stay in fehler.
    xmlSchemaFreeParserCtxt(pctx);
    if (!schema)
        return fehler << QStringLiteral("Schema nicht lesbar: ") + xsdPfad;
    xmlSchemaValidCtxtPtr vctx = xmlSchemaNewValidCtxt(schema);
    xmlSchemaSetValidStructuredErrors(vctx, reinterpret_cast<xmlStructuredErrorFunc>(&SammleFehler), &fehler);
    // libxml2 returns 0 for a valid document, a positive code for a validation error and -1 for an
    // internal failure.
    const int rc = xmlSchemaValidateFile(vctx, QFile::encodeName(xmlPfad).constData(), 0);
    xmlSchemaFreeValidCtxt(vctx);
    xmlSchemaFree(schema);
    // Makes sure a failed validation never comes back as an empty list, which would read as valid.
    if (rc != 0 && fehler.isEmpty())
        fehler << QStringLiteral("Validierung fehlgeschlagen (%1)").arg(rc);
    return fehler;
}

QString UeberweisungsSchema()
{
    return testing_support::TestDataPath(QStringLiteral("sepa/pain.001.001.09_GBIC_4.xsd"));
}

QString LastschriftSchema()
{
    return testing_support::TestDataPath(QStringLiteral("sepa/pain.008.001.08_GBIC_4.xsd"));
}

TSepaDatei SepaLesen(const QString &pfad)
{
    TSepaDatei datei;
    QFile f(pfad);
    if (!f.open(QIODevice::ReadOnly)) {
        datei.Fehler = QStringLiteral("nicht lesbar: ") + pfad;
        return datei;
    }
    QXmlStreamReader xml(&f);
    // Holds the names of the open elements below the message element. The Document and message
    // elements are never pushed.
    QStringList pfadTeile;   // below the message element
    int tiefe = 0;           // 1 = Document, 2 = the message
    // The index just after the transaction's own element. For
    // Document/Msg/PmtInf/CdtTrfTxInf/Cdtr/Nm it is 2, and the key becomes "Cdtr/Nm".
    int buchungAb = -1;      // size of pfadTeile where the open transaction starts
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            ++tiefe;
            if (tiefe == 1)
                datei.Namensraum = xml.namespaceUri().toString();
            if (tiefe <= 2)
                continue;
            const QString name = xml.name().toString();
            // Only PmtInf elements directly below the message count as payment blocks.
            if (tiefe == 3 && name == QLatin1String("PmtInf"))
                ++datei.Zahlungsbloecke;
            if (name == QLatin1String("CdtTrfTxInf") || name == QLatin1String("DrctDbtTxInf")) {
                datei.Buchungen.emplace_back();
                buchungAb = int(pfadTeile.size()) + 1;
            }
            pfadTeile << name;
        } else if (xml.isCharacters() && !xml.isWhitespace() && !pfadTeile.isEmpty()) {
            if (buchungAb >= 0)
                datei.Buchungen.back()[pfadTeile.mid(buchungAb).join(u'/')] += xml.text().toString();
            else
                datei.Kopf[pfadTeile.join(u'/')] += xml.text().toString();
        } else if (xml.isEndElement()) {
            if (tiefe > 2) {
                pfadTeile.removeLast();
                // Once the transaction element itself is closed, the path is shorter than
                // buchungAb, and later texts go to the header map again.
                if (int(pfadTeile.size()) < buchungAb)
                    buchungAb = -1;
            }
            --tiefe;
        }
    }
    // Only a read error is recorded. Whatever was read before the error stays in the result.
    if (xml.hasError())
        datei.Fehler = xml.errorString();
    return datei;
}

TSepaDatei ErwarteSepaDatei(const QString &xsdPfad, const QString &pfad, const QString &namensraum, int anzahl,
                            const QString &summe)
{
    // All checks are expectations, so a schema error still lets the field checks run on what was
    // read.
    const QStringList schemaFehler = SchemaFehler(xsdPfad, pfad);
    EXPECT_TRUE(schemaFehler.isEmpty()) << pfad.toStdString() << "\n" << schemaFehler.join(u'\n').toStdString();
    TSepaDatei d = SepaLesen(pfad);
    EXPECT_TRUE(d.Fehler.isEmpty()) << d.Fehler.toStdString();
    EXPECT_EQ(d.Namensraum, namensraum);
    EXPECT_EQ(d.Zahlungsbloecke, 1);
    const QString n = QString::number(anzahl);
    EXPECT_EQ(d.Kopf.value(QStringLiteral("GrpHdr/NbOfTxs")), n);
    EXPECT_EQ(d.Kopf.value(QStringLiteral("PmtInf/NbOfTxs")), n);
    // The sum is compared as the exact text written, so a formatting difference such as a missing
    // decimal also fails.
    EXPECT_EQ(d.Kopf.value(QStringLiteral("GrpHdr/CtrlSum")), summe);
    EXPECT_EQ(d.Kopf.value(QStringLiteral("PmtInf/CtrlSum")), summe);
    return d;
}

void ErwarteUeberweisung(const QMap<QString, QString> &buchung, const TGeschriebeneUeberweisung &soll)
{
    EXPECT_EQ(buchung.value(QStringLiteral("Cdtr/Nm")), soll.name);
    EXPECT_EQ(buchung.value(QStringLiteral("CdtrAcct/Id/IBAN")), soll.iban);
    EXPECT_EQ(buchung.value(QStringLiteral("CdtrAgt/FinInstnId/BICFI")), soll.bic);
    // value() returns an empty string for a missing key, so this check separates an absent agent
    // element from an empty one.
    EXPECT_EQ(buchung.contains(QStringLiteral("CdtrAgt/FinInstnId/BICFI")), !soll.bic.isEmpty());
    EXPECT_EQ(buchung.value(QStringLiteral("Amt/InstdAmt")), soll.betrag);
    EXPECT_EQ(buchung.value(QStringLiteral("RmtInf/Ustrd")), soll.zweck);
}

void SchreibeLatin1(const QString &pfad, const QStringList &zeilen)
{
    QFile f(pfad);
    // An ASSERT in a void helper only returns from the helper. The calling test goes on with
    // whatever file exists.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    for (const QString &z : zeilen)
        f.write(z.toLatin1() + '\n');
}

QString BlzZeile(const QString &blz, char eb, const QString &plz, const QString &ort,
                 const QString &name, const QString &bic, const QString &pzm, const QString &regel)
{
    // Every field is padded or cut to its column width: 8 + 1 + 58 + 5 + 35 + 27 + 5 + 11 + 2 + 16
    // + 6 = 174. The place starts at character 72, the name at 107, the BIC at 139 and the rule at
    // 168. The long-name field, the field after the name and the field after PZM are fixed filler.
    QString z = blz.leftJustified(8, u' ', true) + QChar::fromLatin1(eb)
        + QStringLiteral("Langer Name").leftJustified(58, u' ', true)
        + plz.leftJustified(5, u' ', true) + ort.leftJustified(35, u' ', true)
        + name.leftJustified(27, u' ', true) + QStringLiteral("12345")
        + bic.leftJustified(11, u' ', true) + pzm.leftJustified(2, u' ', true)
        + QStringLiteral("000001U000000000") + regel.leftJustified(6, u' ', true);
    return z;
}

} // namespace bank_test
