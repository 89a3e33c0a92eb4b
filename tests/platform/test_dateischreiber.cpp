// The writer every save of the suite goes through: complete or not there,
// a former file intact on failure, the failure told in German.
#include "platform/dateischreiber.h"
#include "support/testsupport.h"
#include "support/vollerdatentraeger.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>

#include <gtest/gtest.h>

using namespace orvo;
using testing_support::TDateiGrenze;
using testing_support::TVollerOrdner;

namespace {

QByteArray Lesen(const QString &pfad)
{
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<fehlt>");
}

void Anlegen(const QString &pfad, const QByteArray &inhalt)
{
    QFile f(pfad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(inhalt), inhalt.size());
}

// Nothing but the named files is in the folder (no new file left behind).
QStringList Dateien(const QString &ordner)
{
    return QDir(ordner).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

const QByteArray kFrueher = "frühere vollständige Datei\r\n";

} // namespace

TEST(DateiSchreiber, WritesTheWholeFileAndKeepsItsRightsAndLink)
{
    const QString ordner = testing_support::FreshFolder("schreiber-gut");
    const QString pfad = ordner + "/setup.ini";
    Anlegen(pfad, kFrueher);
    QFile::setPermissions(pfad, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    const QByteArray neu(100000, 'n');

    const TSchreibErgebnis e = DateiSchreiben(pfad, neu);
    ASSERT_TRUE(e) << e.Text().toStdString();
    EXPECT_TRUE(e.Text().isEmpty());
    EXPECT_EQ(Lesen(pfad), neu);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(pfad).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(Dateien(ordner), QStringList{"setup.ini"});

    // A link stays a link; the file it names gets the bytes.
    ASSERT_TRUE(QFile::link(pfad, ordner + "/verweis.ini"));
    ASSERT_TRUE(DateiSchreiben(ordner + "/verweis.ini", "über den Verweis"));
    EXPECT_TRUE(QFileInfo(ordner + "/verweis.ini").isSymLink());
    EXPECT_EQ(Lesen(pfad), QByteArray("über den Verweis"));

    // A copy the same way.
    ASSERT_TRUE(DateiKopieren(pfad, ordner + "/kopie.BAK"));
    EXPECT_EQ(Lesen(ordner + "/kopie.BAK"), QByteArray("über den Verweis"));
}

// Small files too: a file smaller than any buffer must fail at once, not be
// put in place cut or empty.
TEST(DateiSchreiber, UnderAFileSizeLimitFailsAndLeavesTheFormerFile)
{
    const QString ordner = testing_support::FreshFolder("schreiber-grenze");
    struct Fall {
        const char *name;
        qsizetype groesse;
    };
    const Fall faelle[] = {{"klein.ini", 5400}, {"mittel.xml", 36000}, {"gross.pdf", 400000}};
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.name);
        const QString pfad = ordner + u'/' + QString::fromLatin1(f.name);
        Anlegen(pfad, kFrueher);
        TSchreibErgebnis e;
        {
            TDateiGrenze grenze(2048);
            e = DateiSchreiben(pfad, QByteArray(f.groesse, 'z'));
        }
        EXPECT_FALSE(e);
        EXPECT_EQ(e.Ursache, TSchreibUrsache::ZuGross);
        EXPECT_EQ(Lesen(pfad), kFrueher);
        EXPECT_TRUE(e.Text().contains(QDir::toNativeSeparators(pfad))) << e.Text().toStdString();
        EXPECT_TRUE(e.Text().contains("bleibt unverändert"));
    }
    // A new name is not there afterwards.
    {
        TDateiGrenze grenze(2048);
        EXPECT_FALSE(DateiSchreiben(ordner + "/neu.xml", QByteArray(5000, 'z')));
    }
    EXPECT_FALSE(QFile::exists(ordner + "/neu.xml"));
    EXPECT_EQ(Dateien(ordner), (QStringList{"gross.pdf", "klein.ini", "mittel.xml"}));
}

TEST(DateiSchreiber, OnAFullDiskFailsAndLeavesTheFormerFile)
{
    TVollerOrdner voll({{"sepa.xml", kFrueher}});
    if (!voll.Bereit())
        GTEST_SKIP() << voll.Grund().toStdString();
    const QString pfad = voll.Pfad() + "/sepa.xml";
    for (qsizetype groesse : {qsizetype(1), qsizetype(6000), qsizetype(300000)}) {
        SCOPED_TRACE(groesse);
        const TSchreibErgebnis e = DateiSchreiben(pfad, QByteArray(groesse, 's'));
        EXPECT_FALSE(e);
        EXPECT_EQ(e.Ursache, TSchreibUrsache::DatentraegerVoll);
        EXPECT_TRUE(e.Text().contains("Der Datenträger ist voll")) << e.Text().toStdString();
        EXPECT_EQ(Lesen(pfad), kFrueher);
    }
    EXPECT_EQ(Dateien(voll.Pfad()), (QStringList{"fuellung", "sepa.xml"}));
}

TEST(DateiSchreiber, AWriterLeftOrFailedRemovesItsNewFile)
{
    const QString ordner = testing_support::FreshFolder("schreiber-abbruch");
    const QString pfad = ordner + "/spiel.RW";
    Anlegen(pfad, kFrueher);
    {
        TDateiSchreiber datei(pfad);
        ASSERT_TRUE(datei.Oeffnen());
        EXPECT_EQ(datei.write("halb"), 4);
        EXPECT_EQ(Dateien(ordner).size(), 2);
    }   // no Abschliessen: like a save that was given up
    EXPECT_EQ(Lesen(pfad), kFrueher);
    EXPECT_EQ(Dateien(ordner), QStringList{"spiel.RW"});

    // After a failed write every later write fails and nothing is put in place.
    TDateiSchreiber datei(pfad);
    ASSERT_TRUE(datei.Oeffnen());
    {
        TDateiGrenze grenze(16);
        EXPECT_EQ(datei.write(QByteArray(64, 'a')), -1);
    }
    EXPECT_EQ(datei.write("b"), -1);
    EXPECT_FALSE(datei.Abschliessen());
    EXPECT_EQ(datei.Ergebnis().Ursache, TSchreibUrsache::ZuGross);
    EXPECT_EQ(Lesen(pfad), kFrueher);
    EXPECT_EQ(Dateien(ordner), QStringList{"spiel.RW"});
}

TEST(DateiSchreiber, AMissingFolderIsNamed)
{
    const QString pfad = testing_support::FreshFolder("schreiber-ordner") + "/fehlt/sepa.xml";
    const TSchreibErgebnis e = DateiSchreiben(pfad, "x");
    EXPECT_EQ(e.Ursache, TSchreibUrsache::OrdnerFehlt);
    EXPECT_TRUE(e.Text().contains(QDir::toNativeSeparators(QFileInfo(pfad).absolutePath()) + "\" existiert nicht"))
        << e.Text().toStdString();
}

TEST(DateiSchreiber, EachCauseOfTheSystemIsToldInGerman)
{
    struct Fall {
        int fehlernummer;
        TSchreibUrsache ursache;
        const char *im_text;
    };
    const Fall faelle[] = {
        {ENOSPC, TSchreibUrsache::DatentraegerVoll, "Der Datenträger ist voll"},
        {EDQUOT, TSchreibUrsache::DatentraegerVoll, "Der Datenträger ist voll"},
        {EFBIG, TSchreibUrsache::ZuGross, "größer, als an diesem Speicherort erlaubt"},
        {EACCES, TSchreibUrsache::KeineBerechtigung, "Schreibberechtigung"},
        {EPERM, TSchreibUrsache::KeineBerechtigung, "Schreibberechtigung"},
        {EROFS, TSchreibUrsache::KeineBerechtigung, "schreibgeschützt"},
        {ENOENT, TSchreibUrsache::OrdnerFehlt, "existiert nicht"},
        {EIO, TSchreibUrsache::Sonstige, "Fehler aufgetreten"},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.fehlernummer);
        const TSchreibErgebnis e = SchreibFehlerAus("/daten/sepa.xml", f.fehlernummer);
        EXPECT_EQ(e.Ursache, f.ursache);
        EXPECT_TRUE(e.Text().startsWith("Die Datei \"/daten/sepa.xml\" konnte nicht gespeichert werden."));
        EXPECT_TRUE(e.Text().contains(QString::fromUtf8(f.im_text))) << e.Text().toStdString();
        EXPECT_TRUE(e.Grund().contains("erneut")) << e.Grund().toStdString();
        // A file at its one place (a settings file): the same cause, and
        // advice that names no other place.
        const QString fest = e.Text(TSpeicherort::Fest);
        EXPECT_TRUE(fest.startsWith("Die Datei \"/daten/sepa.xml\" konnte nicht gespeichert werden."));
        EXPECT_TRUE(fest.contains(QString::fromUtf8(f.im_text))) << fest.toStdString();
        EXPECT_TRUE(e.Grund(TSpeicherort::Fest).contains("erneut")) << fest.toStdString();
        EXPECT_FALSE(fest.contains("anderen Speicherort")) << fest.toStdString();
    }
}

// A file that must appear only with a database change: on disk first, in
// place only after the commit; a failed commit leaves the former file.
TEST(DateiSchreiber, TwoStepsPutTheFileInPlaceOnlyWhenAsked)
{
    const QString ordner = testing_support::FreshFolder("schreiber-zwei");
    const QString pfad = ordner + "/sepa.xml";
    Anlegen(pfad, kFrueher);
    {
        TDateiSchreiber datei(pfad);
        ASSERT_TRUE(datei.Oeffnen());
        datei.write("neu");
        ASSERT_TRUE(datei.Bereitstellen());
        EXPECT_EQ(Lesen(pfad), kFrueher);
        datei.Verwerfen();   // the commit failed
    }
    EXPECT_EQ(Lesen(pfad), kFrueher);
    EXPECT_EQ(Dateien(ordner), QStringList{"sepa.xml"});

    TDateiSchreiber datei(pfad);
    ASSERT_TRUE(datei.Oeffnen());
    datei.write("neu");
    ASSERT_TRUE(datei.Bereitstellen());
    ASSERT_TRUE(datei.Einsetzen());
    EXPECT_EQ(Lesen(pfad), QByteArray("neu"));
    EXPECT_EQ(Dateien(ordner), QStringList{"sepa.xml"});
}
