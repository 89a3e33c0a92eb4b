// Import of the federation's export TXT055.dat into tblMitglieder.
#include "registration/dampass.h"
#include "registration/txt055import.h"
#include "core/settings/setupdat.h"
#include "platform/inifile.h"
#include "quellen.h"

#include <QFile>
#include <QFileInfo>

using namespace orvo;

namespace {

// One line with the fields at their positions (first character = 1).
QByteArray Zeile(const char *verein, const char *name, const char *vorname, const char *geburt, const char *sex,
                 const char *pass, int laenge = 170)
{
    // Builds one fixed-width line of spaces and writes each field from its 1-based position: club
    // at 2, surname at 20, first name at 41, birth date at 62 as YYMMDD, sex at 69 and pass number
    // at 155. The default length of 170 holds them all.
    QByteArray z(laenge, ' ');
    auto setze = [&](int pos, const QByteArray &wert) {
        // Bytes past the line's end are dropped, so a length of 100 gives a line without the pass
        // number field.
        for (int i = 0; i < wert.size() && pos - 1 + i < z.size(); ++i)
            z[pos - 1 + i] = wert[i];
    };
    setze(2, verein);
    setze(20, name);
    setze(41, vorname);
    setze(62, geburt);
    setze(69, sex);
    setze(155, pass);
    return z;
}

// Fixed today for the two-digit birth years, as in the search tests.
const QDate kHeute(2026, 12, 13);

} // namespace

TEST(Txt055, FieldsAndCenturyPivot)
{
    QByteArray datei;
    // "\xfc" is ü in Windows-1252, and the expected "Müller" shows the reader decodes that code
    // page.
    datei += Zeile("123001", "M\xfcller", "Hans", "621105", "M", "12345001") + "\r\n";   // Windows-1252
    datei += Zeile("123001", "Klein", "Lea", "100301", "W", "12345002") + "\r\n";
    datei += Zeile("123002", "Alt", "Otto", "110101", "M", "12345003") + "\r\n";
    datei += Zeile("456001", "Neu", "Mia", "260101", " ", "45600004") + "\r\n";
    datei += Zeile("456001", "Uralt", "Max", "270101", "m", "45600005") + "\r\n";
    // A trailing empty line gives no row: five lines, five rows.
    datei += "\r\n";
    const TTxt055Ergebnis e = Txt055Lesen(datei, kHeute);
    ASSERT_TRUE(e.Fehler.isEmpty()) << e.Fehler.toStdString();
    ASSERT_EQ(e.Zeilen.size(), 5u);
    const auto &m = e.Zeilen[0];
    EXPECT_EQ(m.VereinsNr, 123001);
    // The district is the first three digits of the club number 123001. The ident is the last five
    // digits of the pass number 12345001, which is 45001.
    EXPECT_EQ(m.Gau, 123);
    EXPECT_EQ(m.MName, QStringLiteral("Müller"));
    EXPECT_EQ(m.VorName, "Hans");
    EXPECT_EQ(m.Geburtsdatum, QDate(1962, 11, 5));
    // "M" gives 1, "W" gives 0, and lower-case "m" gives 1 as well.
    EXPECT_EQ(m.Geschlecht, 1);
    EXPECT_EQ(m.Passnummer, 12345001);
    EXPECT_EQ(m.Kennung, 45001);
    // Two-digit years: the latest such year not after today.
    EXPECT_EQ(e.Zeilen[1].Geburtsdatum, QDate(2010, 3, 1));
    EXPECT_EQ(e.Zeilen[1].Geschlecht, 0);
    EXPECT_EQ(e.Zeilen[2].Geburtsdatum, QDate(2011, 1, 1));
    // 26 is this year and stays 2026; 27 lies after it and becomes 1927.
    EXPECT_EQ(e.Zeilen[3].Geburtsdatum, QDate(2026, 1, 1));
    EXPECT_EQ(e.Zeilen[4].Geburtsdatum, QDate(1927, 1, 1));
    // A blank sex stays unknown.
    EXPECT_FALSE(e.Zeilen[3].Geschlecht.has_value());
    EXPECT_EQ(e.Zeilen[4].Geschlecht, 1);
}

TEST(Txt055, BadLinesNameTheLineAndGiveNoRows)
{
    struct TFall {
        const char *was;
        QByteArray zeile;
        const char *fehlerteil;
    };
    // The bad lines are: month 13, a space among the date digits, a line cut at 100 before the
    // pass number, a blank pass number, and a letter in the club number.
    const TFall faelle[] = {
        {"bad date", Zeile("123001", "B", "C", "621305", "M", "12345009"), "Geburtsdatum \"621305\""},
        {"date not digits", Zeile("123001", "B", "C", "62 105", "M", "12345009"), "Geburtsdatum"},
        {"short line", Zeile("123001", "B", "C", "621105", "M", "", 100), "zu kurz"},
        {"no pass number", Zeile("123001", "B", "C", "621105", "M", "        "), "Passnummer"},
        {"club number", Zeile("12A001", "B", "C", "621105", "M", "12345009"), "Vereinsnummer"},
    };
    for (const TFall &f : faelle) {
        SCOPED_TRACE(f.was);
        const QByteArray datei = Zeile("123001", "A", "B", "621105", "M", "12345001") + "\n" + f.zeile + "\n";
        const TTxt055Ergebnis e = Txt055Lesen(datei, kHeute);
        EXPECT_EQ(e.FehlerZeile, 2);
        EXPECT_TRUE(e.Fehler.startsWith("Zeile 2 ")) << e.Fehler.toStdString();
        EXPECT_TRUE(e.Fehler.contains(QString::fromUtf8(f.fehlerteil))) << e.Fehler.toStdString();
        // One bad line discards the whole file, the good first line included.
        EXPECT_TRUE(e.Zeilen.empty());
    }
}

class Txt055Import : public ::testing::Test {
protected:
    // Each test starts from four things. One is a competition source whose five tblMitglieder rows
    // the checks below count. The others are settings that name another member file, a direct
    // connection, and an empty folder for the import file.
    void SetUp() override
    {
        wettkampf = mgtest::WettkampfQuelle("import");
        mgtest::SetupIni(wettkampf, "C:\\Verband\\KVRBVD.MDB");
        direkt = std::make_unique<mgtest::TDirekt>(wettkampf);
        ordner = testing_support::FreshFolder("importdatei");
    }
    QString Datei(const QByteArray &inhalt)
    {
        // Each test writes the same file name, truncated first.
        const QString pfad = ordner + "/TXT055.dat";
        QFile f(pfad);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(inhalt);
        return pfad;
    }
    QString Mitglpfad() const
    {
        // Reads the member path that the import writes to the settings under FILENAMES/MITGLPFAD.
        return TIniFile(SettingsFileName()).ReadString("FILENAMES", "MITGLPFAD", QString());
    }
    QString wettkampf, ordner;
    std::unique_ptr<mgtest::TDirekt> direkt;
    testing_support::ScriptedMessages meldungen;
    TSetupdat setupdat;
};

TEST_F(Txt055Import, BadLineLeavesTableAndSettingsAsTheyWere)
{
    const QString datei = Datei(Zeile("123001", "Neu", "A", "621105", "M", "77700001") + "\r\n" +
                                Zeile("123001", "Neu", "B", "629905", "M", "77700002") + "\r\n");
    // Scripts the answer to the question whether existing data may be overwritten.
    meldungen.Answer(MsgResult::Ok);
    // No TDamPass is passed, so none is reconnected.
    EXPECT_FALSE(Txt055Importieren(datei, direkt->db(), nullptr, setupdat, meldungen, kHeute));
    ASSERT_EQ(meldungen.texts.size(), 2);
    EXPECT_EQ(meldungen.texts[0], "Achtung! Bestehende Daten werden überschrieben. Weiter?");
    EXPECT_TRUE(meldungen.texts[1].startsWith("Zeile 2 ")) << meldungen.texts[1].toStdString();
    // The valid first line was not imported either, and table and member path are untouched.
    EXPECT_EQ(db::Wert(direkt->db(), "SELECT count(*) FROM tblMitglieder")->toInt(), 5);
    EXPECT_EQ(Mitglpfad(), "C:\\Verband\\KVRBVD.MDB");
}

TEST_F(Txt055Import, EmptyFileIsRefused)
{
    meldungen.Answer(MsgResult::Ok);
    // A file holding only a line break has no members and is refused.
    EXPECT_FALSE(Txt055Importieren(Datei("\r\n"), direkt->db(), nullptr, setupdat, meldungen, kHeute));
    EXPECT_TRUE(meldungen.texts.last().contains("keine Mitglieder")) << meldungen.texts.last().toStdString();
    EXPECT_EQ(db::Wert(direkt->db(), "SELECT count(*) FROM tblMitglieder")->toInt(), 5);
    EXPECT_EQ(Mitglpfad(), "C:\\Verband\\KVRBVD.MDB");
}

TEST_F(Txt055Import, OpenDatabaseOtherThanTheConfiguredOneIsNamed)
{
    // Points the settings at another competition database. The import then stores the absolute
    // path of the database it wrote to.
    mgtest::SetupIni("C:\\anderswo\\sport.mdb", QString());
    meldungen.Answer(MsgResult::Ok);
    ASSERT_TRUE(Txt055Importieren(Datei(Zeile("123001", "A", "B", "621105", "M", "77700001")), direkt->db(), nullptr,
                                  setupdat, meldungen, kHeute));
    EXPECT_EQ(Mitglpfad(), QFileInfo(wettkampf).absoluteFilePath());
}

TEST_F(Txt055Import, CancelAndMissingFileChangeNothing)
{
    // Cancel at the overwrite question stops the import.
    meldungen.Answer(MsgResult::Cancel);
    EXPECT_FALSE(Txt055Importieren(Datei(Zeile("123001", "A", "B", "621105", "M", "77700001")), direkt->db(),
                                   nullptr, setupdat, meldungen, kHeute));
    // A missing file fails with a message naming it as not openable.
    EXPECT_FALSE(Txt055Importieren(ordner + "/fehlt.dat", direkt->db(), nullptr, setupdat, meldungen, kHeute));
    EXPECT_TRUE(meldungen.texts.last().startsWith("Fehler: ")) << meldungen.texts.last().toStdString();
    EXPECT_TRUE(meldungen.texts.last().endsWith(" kann nicht geöffnet werden."));
    // Neither call changed the table or the member path.
    EXPECT_EQ(db::Wert(direkt->db(), "SELECT count(*) FROM tblMitglieder")->toInt(), 5);
    EXPECT_EQ(Mitglpfad(), "C:\\Verband\\KVRBVD.MDB");
}

TEST_F(Txt055Import, ImportReplacesRowsThenMakesTheCompetitionDatabaseTheSource)
{
    const QString datei = Datei(Zeile("123001", "O'Neill", "Sean", "080301", "M", "12377001") + "\r\n" +
                                Zeile("123002", "Kurz", "Eva", "551224", "W", "12377002") + "\r\n");
    TDamPass pass(meldungen);
    meldungen.Answer(MsgResult::Ok);
    // The pass is handed over so the import can point it at the new members.
    ASSERT_TRUE(Txt055Importieren(datei, direkt->db(), &pass, setupdat, meldungen, kHeute))
        << meldungen.texts.join('|').toStdString();
    // The two imported rows replace the five earlier ones.
    EXPECT_EQ(db::Wert(direkt->db(), "SELECT count(*) FROM tblMitglieder")->toInt(), 2);
    EXPECT_EQ(Mitglpfad(), wettkampf);
    // Both the settings file and setupdat name the competition database.
    EXPECT_EQ(setupdat.Mitgliederdatei, wettkampf);
    EXPECT_EQ(meldungen.texts.last(), "2 Mitglieder wurden importiert.");

    // The member source now is the competition database, and a search by
    // pass number parts, name and look-up work end to end.
    ASSERT_TRUE(pass.Verbunden());
    EXPECT_EQ(pass.Quelle().Layout, TMitgliederLayout::VerbandMitglieder);
    EXPECT_EQ(pass.LookupMember("12377001"), "12377001");
    EXPECT_EQ(pass.MemberText("NAME"), "O'Neill");
    // "080301" gives 1 March 2008 under the pivot.
    EXPECT_EQ(pass.MemberBirthDate(), QDate(2008, 3, 1));
    // The lines carry no place, so ORT reads empty.
    EXPECT_EQ(pass.MemberText("ORT"), "");
    EXPECT_EQ(pass.MemberInteger("VEREINSNR"), 123001);
    // The club filter matches, since Eva's club is 123002.
    EXPECT_EQ(pass.LookupMember("12377002", "123002"), "12377002");
    EXPECT_EQ(pass.MemberInteger("GESCHLECHT"), 0);
    pass.Filtern({.Passnummer = "123"});
    EXPECT_EQ(pass.Treffer().size(), 2u);
    // Ident 77001 lies within the district: seven digits 1237700 ask for 77000.
    pass.Filtern({.Passnummer = "1237700"});
    // Neither imported ident equals 77000, so there is no hit.
    EXPECT_EQ(pass.Treffer().size(), 0u);
    // Lower case, an apostrophe and a star together still find O'Neill.
    pass.Filtern({.Nachname = "o'n*"});
    EXPECT_EQ(pass.Treffer().size(), 1u);
}
