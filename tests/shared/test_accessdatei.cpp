// The Access reader (libmdb) and the SQLite cache made from an Access file.
#include "shared/accessdatei.h"
#include "platform/sql.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QThread>

using namespace orvo;

namespace {

QString DateTest()
{
    return testing_support::TestDataPath("mdb/DateTestDatabase.mdb");
}

} // namespace

TEST(AccessDatei, TablesColumnsDatesAndNumbersComeThrough)
{
    const QString pfad = DateTest();
    ASSERT_TRUE(QFileInfo::exists(pfad)) << "test data missing: " << pfad.toStdString();
    TAccessDatei mdb(pfad);
    ASSERT_TRUE(mdb.Offen());
    const QStringList tabellen = mdb.Tabellen();
    EXPECT_TRUE(tabellen.contains("DateTest"));
    for (const QString &t : tabellen)
        EXPECT_FALSE(t.startsWith("MSys")) << t.toStdString();

    std::vector<TAccessSpalte> spalten;
    std::vector<std::vector<QVariant>> zeilen;
    QString fehler;
    ASSERT_TRUE(mdb.TabelleLesen("DateTest", spalten,
                                 [&](const std::vector<QVariant> &w) {
                                     zeilen.push_back(w);
                                     return true;
                                 },
                                 &fehler))
        << fehler.toStdString();
    QStringList namen;
    for (const auto &s : spalten)
        namen << s.Name;
    EXPECT_EQ(namen, QStringList({"IDCol", "DateTimeCol", "DateCol", "TimeCol", "LongTextCol", "ShortTextCol"}));
    EXPECT_EQ(spalten[0].SqliteTyp(), "INTEGER");
    EXPECT_EQ(spalten[1].SqliteTyp(), "DATETIME");
    EXPECT_TRUE(spalten[5].SqliteTyp().startsWith("TEXT"));
    ASSERT_GE(zeilen.size(), 4u);

    // Row: id, date-time, date, time, long text, short text.
    struct TErwartet {
        qlonglong id;
        const char *datumZeit, *datum, *zeit, *kurz;
    };
    // The dates before 1900 and in the year 9999 are read from the stored
    // value itself (the library's own text form gets them wrong).
    const TErwartet erwartet[] = {
        {1, "2021-12-02", "2021-12-02", "2021-12-02", "Hello"},
        {2, "9999-01-01", "9999-01-01", "9999-01-01", "Year 1999"},
        {3, "1898-01-01", "1899-01-01", "1900-01-01", "Pre-1900 years"},
        {4, "0632-01-01", "0633-01-01", "0634-01-01", "Pre-1000 years"},
    };
    for (size_t i = 0; i < std::size(erwartet); ++i) {
        SCOPED_TRACE(i);
        const auto &z = zeilen[i];
        EXPECT_EQ(z[0].typeId(), QMetaType::LongLong);
        EXPECT_EQ(z[0].toLongLong(), erwartet[i].id);
        EXPECT_EQ(z[1].toString(), QString::fromLatin1(erwartet[i].datumZeit));
        EXPECT_EQ(z[2].toString(), QString::fromLatin1(erwartet[i].datum));
        EXPECT_EQ(z[3].toString(), QString::fromLatin1(erwartet[i].zeit));
        EXPECT_EQ(z[5].toString(), QString::fromLatin1(erwartet[i].kurz));
    }
}

TEST(AccessDatei, JetDateValues)
{
    EXPECT_EQ(JetDatumIso(0.0), "1899-12-30");
    EXPECT_EQ(JetDatumIso(44532.0), "2021-12-02");
    EXPECT_EQ(JetDatumIso(44532.5), "2021-12-02T12:00:00");
    // Before 1899-12-30 the fraction still counts forward from midnight.
    EXPECT_EQ(JetDatumIso(-1.25), "1899-12-29T06:00:00");
}

TEST(AccessCache, MadeOnceRenewedWhenTheFileChanges)
{
    const QString original = DateTest();
    ASSERT_TRUE(QFileInfo::exists(original)) << "test data missing: " << original.toStdString();
    const QString ordner = testing_support::FreshFolder("cache");
    const QString kopie = ordner + "/Verband.mdb";
    ASSERT_TRUE(QFile::copy(original, kopie));
    QFile(kopie).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    QString fehler;
    const QString cache = AccessCache(kopie, &fehler, ordner + "/cache");
    ASSERT_FALSE(cache.isEmpty()) << fehler.toStdString();
    {
        testing_support::TDirekt d(cache);
        EXPECT_EQ(db::Wert(d.db(), "SELECT DateCol FROM DateTest WHERE IDCol = 3")->toString(), "1899-01-01");
        EXPECT_EQ(db::Wert(d.db(), "SELECT count(*) FROM DateTest")->toInt(), 6);
        // Text compares without regard to case, as in the Access file.
        EXPECT_EQ(db::Wert(d.db(), "SELECT IDCol FROM DateTest WHERE ShortTextCol = 'hello'")->toInt(), 1);
    }
    const QDateTime erstellt = QFileInfo(cache).lastModified();

    // Unchanged file: the cache is used as it is.
    QThread::msleep(20);
    EXPECT_EQ(AccessCache(kopie, &fehler, ordner + "/cache"), cache);
    EXPECT_EQ(QFileInfo(cache).lastModified(), erstellt);

    // A newer file: the cache is made again.
    QFile f(kopie);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime);
    f.close();
    EXPECT_EQ(AccessCache(kopie, &fehler, ordner + "/cache"), cache);
    EXPECT_NE(QFileInfo(cache).lastModified(), erstellt);
}
