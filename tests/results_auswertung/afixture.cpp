/*
 * Creates a new competition database file for each test, in a folder named after the test, and
 * opens a connection under that same name. The helpers insert shooting types, disciplines with
 * their option rows, starters and series rows straight into the tables by SQL, and run the
 * discipline evaluation. They also read the stored Raenge rows back as text for exact comparison.
 * Every helper uses `db`, so SetUp must have succeeded first. TearDown gives up the handle before
 * the named connection is removed.
 */
#include "afixture.h"

#include "core/database/competitiondb.h"

#include <QSqlRecord>

using orvo::db::Ausfuehren;
using orvo::db::Wert;
using orvo::db::Zeilen;

void AuswertungFixture::SetUp()
{
    const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The name joins suite and test, e.g. "Abwechselnd_TurnsOfRingsAndTeilers". Parameterized
    // gtest names contain '/', and the name is used as both folder and connection name, so '/'
    // becomes '_'.
    m_name = QString::fromLatin1(info->test_suite_name()) + u'_' + QString::fromLatin1(info->name());
    m_name.replace(u'/', u'_');
    pfad = testing_support::FreshFolder(m_name) + QStringLiteral("/sport.mdb");
    QString fehler;
    // An ASSERT inside a void SetUp only returns from it, so on failure `db` stays unopened and
    // gtest skips the test body.
    ASSERT_TRUE(orvo::CreateCompetitionDatabase(pfad, &fehler)) << fehler.toStdString();
    db = orvo::VerbindungOeffnen(pfad, m_name, &fehler);
    ASSERT_TRUE(db.isOpen()) << fehler.toStdString();
}

void AuswertungFixture::TearDown()
{
    // The handle is reset first so that no copy of the connection is still held when the named
    // connection is removed.
    db = QSqlDatabase();
    orvo::VerbindungEntfernen(m_name);
}

// Every type uses the fixed target 'LG 10er Band', 10 shots per intermediate sum and one shot per
// target; only name, series count, measurement, weapon and selekt1 vary. Returns the new row id.
int AuswertungFixture::Schiessart(const QString &name, int zehnerSerien, const QString &messung, const QString &waffe,
                                  const QVariant &selekt1)
{
    return Ausfuehren(db,
                      QStringLiteral("INSERT INTO Wettk (Bezeichnung, Scheibentyp, ZehnerSerien, SchussProZwSumme, "
                                     "SchussProScheibe, Teilermessung, Waffe, selekt1) "
                                     "VALUES (:b, 'LG 10er Band', :z, 10, 1, :m, :w, :s)"),
                      {{":b", name}, {":z", zehnerSerien}, {":m", messung}, {":w", waffe}, {":s", selekt1}})
        .lastInsertId()
        .toInt();
}

int AuswertungFixture::Disziplin(const QString &titel, const QString &sortierung, std::initializer_list<int> typen,
                                 int summeR, int summeB, bool alleKlassen, bool mannschaft)
{
    // The zeitstempel is set to a fixed early value so a later change to it can be detected.
    const int id = Ausfuehren(db,
                              QStringLiteral("INSERT INTO Wettb_def (Titel, Sortierung, zeitstempel, SummeR, SummeB, "
                                             "AlleKl, mannschaft, selekt) VALUES (:t, :s, '1900-01-01T00:00:00', :r, "
                                             ":b, :a, :m, 0)"),
                              {{":t", titel},
                               {":s", sortierung},
                               {":r", summeR},
                               {":b", summeB},
                               {":a", orvo::db::JaNeinWert(alleKlassen)},
                               {":m", orvo::db::JaNeinWert(mannschaft)}})
                       .lastInsertId()
                       .toInt();
    // Each type id becomes its own "DP_ID" option row of the new discipline.
    for (int dp : typen)
        Option(id, QStringLiteral("DP_ID"), dp);
    return id;
}

// Any value column not passed is bound as a null QVariant.
void AuswertungFixture::Option(int disziplin, const QString &name, const QVariant &in, const QVariant &st,
                               const QVariant &fl)
{
    Ausfuehren(db,
               QStringLiteral("INSERT INTO Wettb_Opt_def (ERGLIST_ID, Option, Wert_In, Wert_ST, Wert_float) "
                              "VALUES (:id, :o, :i, :s, :f)"),
               {{":id", disziplin}, {":o", name}, {":i", in}, {":s", st}, {":f", fl}});
}

void AuswertungFixture::Veranstaltung(const QString &option, const QVariant &str, const QVariant &fl)
{
    Ausfuehren(db, QStringLiteral("INSERT INTO Veranstaltung (Option, Wert_str, Wert_float) VALUES (:o, :s, :f)"),
               {{":o", option}, {":s", str}, {":f", fl}});
}

void AuswertungFixture::Starter(int startnr, const QString &klasse)
{
    // INSERT OR IGNORE keeps an existing starter, so Serie can call this for every row. The first
    // name is "Nr. <startnr>", e.g. "Nr. 7".
    Ausfuehren(db,
               QStringLiteral("INSERT OR IGNORE INTO Starter (Startnr, Nachname, Vorname, KLasse) "
                              "VALUES (:nr, 'Schütze', :vn, :kl)"),
               {{":nr", startnr}, {":vn", QStringLiteral("Nr. %1").arg(startnr)}, {":kl", klasse}});
}

int AuswertungFixture::Serie(int startnr, int dp, int pos, double summe, std::vector<int> teiler,
                             const QString &datum)
{
    Starter(startnr);
    // A starter has one Ergebnis row per type. It is reused when present and created otherwise, so
    // several series of one starter share it.
    auto erg = Wert(db, QStringLiteral("SELECT Erg_id FROM Ergebnis WHERE Startnr = :nr AND DP_Id = :dp"),
                    {{":nr", startnr}, {":dp", dp}});
    const int ergId = erg ? erg->toInt()
                          : Ausfuehren(db, QStringLiteral("INSERT INTO Ergebnis (Startnr, DP_Id) VALUES (:nr, :dp)"),
                                       {{":nr", startnr}, {":dp", dp}})
                                .lastInsertId()
                                .toInt();
    QStringList spalten{QStringLiteral("Summe"), QStringLiteral("AE_datum")};
    QStringList werte{QStringLiteral(":summe"), QStringLiteral(":datum")};
    orvo::db::TParameter p{{":summe", summe}, {":datum", datum}};
    // The teilers fill T1, T2, … in order; e.g. {2500, 1200} adds the columns T1 and T2 with the
    // values 2500 and 1200 beside Summe and AE_datum.
    for (std::size_t i = 0; i < teiler.size(); ++i) {
        spalten << QStringLiteral("T%1").arg(i + 1);
        werte << QStringLiteral(":t%1").arg(i + 1);
        p.emplace_back(QStringLiteral(":t%1").arg(i + 1), teiler[i]);
    }
    const int sch = Ausfuehren(db,
                               QStringLiteral("INSERT INTO Scheiben (%1) VALUES (%2)")
                                   .arg(spalten.join(u','), werte.join(u',')),
                               p)
                        .lastInsertId()
                        .toInt();
    // The new target row is tied to the result at position `pos`.
    Ausfuehren(db, QStringLiteral("INSERT INTO Zuordnung (Erg_id, Pos, Scheiben_id) VALUES (:e, :p, :s)"),
               {{":e", ergId}, {":p", pos}, {":s", sch}});
    return sch;
}

void AuswertungFixture::Serien(int startnr, int dp, std::initializer_list<double> summen)
{
    // Positions count from 1: summen {95, 97} go to positions 1 and 2.
    int pos = 0;
    for (double s : summen)
        Serie(startnr, dp, ++pos, s);
}

orvo::TDisziplinAuswertung AuswertungFixture::Auswerten(int disziplin, orvo::TAuswertungsCode code,
                                                        orvo::TAuswertungsUmgebung umgebung)
{
    return orvo::DisziplinAuswerten(db, disziplin, code, umgebung);
}

QString Zahl(const QVariant &v)
{
    // Null prints as "-" so that empty E columns stay visible within a row.
    if (v.isNull())
        return QStringLiteral("-");
    // 'g' with 15 digits drops trailing zeros: 192.0 prints "192", 101.3 prints "101.3".
    return QString::number(v.toDouble(), 'g', 15);
}

QStringList AuswertungFixture::Rangliste(int disziplin) const
{
    QStringList out;
    for (const QSqlRecord &r : Zeilen(db, QStringLiteral("SELECT * FROM Raenge WHERE ErgListID = :id ORDER BY Rang"),
                                      {{":id", disziplin}})) {
        // `letzte` is the highest of E1..E30 that is not null. Columns after it are dropped and
        // nulls before it print "-"; if only E1 and E3 are set, the row ends "E: v1 - v3".
        int letzte = 0;
        for (int k = 1; k <= 30; ++k)
            if (!r.value(QStringLiteral("E%1").arg(k)).isNull())
                letzte = k;
        QStringList e;
        for (int k = 1; k <= letzte; ++k)
            e << Zahl(r.value(QStringLiteral("E%1").arg(k)));
        out << QStringLiteral("%1 #%2 %3 %4 [%5] E: %6")
                   .arg(r.value(QStringLiteral("Rang")).toString(), r.value(QStringLiteral("Startnr")).toString(),
                        Zahl(r.value(QStringLiteral("HauptErg"))), r.value(QStringLiteral("Einheit")).toString(),
                        r.value(QStringLiteral("TeilErg")).toString(), e.join(u' '));
    }
    return out;
}

QStringList AuswertungFixture::Abstaende(int disziplin) const
{
    QStringList out;
    for (const QSqlRecord &r :
         Zeilen(db, QStringLiteral("SELECT Startnr, E21, E22, E23, E24, E25 FROM Raenge WHERE ErgListID = :id ORDER BY Rang"),
                {{":id", disziplin}})) {
        QStringList e;
        // Index 0 is Startnr, so the indices 1..5 are E21..E25.
        for (int k = 1; k <= 5; ++k)
            e << Zahl(r.value(k));
        out << QStringLiteral("#%1 %2").arg(r.value(0).toString(), e.join(u' '));
    }
    return out;
}

long long AuswertungFixture::Anzahl(const QString &sql, const orvo::db::TParameter &p) const
{
    return Wert(db, sql, p)->toLongLong();
}

QVariant AuswertungFixture::Zeitstempel(int disziplin) const
{
    // A discipline id without a row gives a null QVariant.
    return Wert(db, QStringLiteral("SELECT zeitstempel FROM Wettb_def WHERE ID = :id"), {{":id", disziplin}})
        .value_or(QVariant());
}
