// The import of the old DOS member program's files: lines and records, and
// the whole import that replaces fee levels, classes and members only when
// every file is read.
#include "dossatz.h"
#include "members/dosimport.h"
#include "mgfixture.h"

#include <QDir>
#include <QFile>
#include <QSqlRecord>

using namespace orvo;
using mgtest::TDosSatzBauer;

// Worked cases at the fixed rate of 1.95583 DM per euro: 10000 DM cents (100.00 DM) is 5112.9 euro
// cents and rounds to 5113, 195583 is exactly 100000, 3 gives 1.53 and so 2, and a negative amount
// is the mirror of the positive one.
TEST(DosImport, DmToEuroInCentsHalvesToEven)
{
    const std::pair<int64_t, int64_t> faelle[] = {{10000, 5113}, {0, 0}, {195583, 100000}, {1, 1}, {2, 1},
                                                  {3, 2},        {550, 281}, {-10000, -5113}};
    for (const auto &[dm, euro] : faelle)
        EXPECT_EQ(DmNachEuroCent(dm), euro) << dm;
}

TEST(DosImport, FeeLevelLines)
{
    struct Fall {
        const char *zeile;
        bool umrechnen;
        bool ok;
        const char *stufe;
        int64_t cent;
        // The expected description when the line is read, or a part of the error message when it
        // is refused.
        const char *text;   // description, or a part of the error
    };
    // umrechnen decides whether the amount is converted from DM: 5.50 becomes 281 cents, and 12.00
    // unconverted stays 1200. A lower-case level is kept as it is, trailing blanks are cut from
    // the description, and a description of only blanks counts as missing.
    const Fall faelle[] = {
        {"A 100.00 Aktive Mitglieder", true, true, "A", 5113, "Aktive Mitglieder"},
        {"A 100.00 Aktive Mitglieder", false, true, "A", 10000, "Aktive Mitglieder"},
        {"B   5.50    Jugend   ", true, true, "B", 281, "Jugend"},
        {"c  12.00 klein geschrieben", false, true, "c", 1200, "klein geschrieben"},
        {"C  10.00", true, false, "", 0, "Bei einer Beitragsstufe fehlt die Bezeichnung."},
        {"C  10.00          ", true, false, "", 0, "Bei einer Beitragsstufe fehlt die Bezeichnung."},
        {"D", true, false, "", 0, "kein gültiger Betrag"},
        {"E  zehn  Text", true, false, "", 0, "kein gültiger Betrag"},
        {"  10.00 Ohne Stufe", true, false, "", 0, "Buchstabe"},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.zeile);
        QString fehler;
        const auto s = DosStufeLesen(QString::fromLatin1(f.zeile), f.umrechnen, &fehler);
        ASSERT_EQ(s.has_value(), f.ok) << fehler.toStdString();
        if (f.ok) {
            EXPECT_EQ(s->Stufe, QString::fromLatin1(f.stufe));
            EXPECT_EQ(s->Cent, f.cent);
            EXPECT_EQ(s->Bezeichnung, QString::fromLatin1(f.text));
        } else {
            // Only a part of the error is compared, so the surrounding wording of the message can
            // differ.
            EXPECT_TRUE(fehler.contains(QString::fromUtf8(f.text))) << fehler.toStdString();
        }
    }
}

// von and bis use -1 for "none". An age bound may be left out, and a line of only the short name
// is valid with an empty name.
TEST(DosImport, ClassLines)
{
    struct Fall {
        const char *zeile;
        bool ok;
        const char *kurz;
        const char *name;
        int von;   // -1: none
        int bis;
    };
    const Fall faelle[] = {
        {"SK   Schützenklasse       21   45", true, "SK", "Schützenklasse", 21, 45},
        {"  JU Jugend               15   16", true, "JU", "Jugend", 15, 16},
        {"SEN  Senioren             56", true, "SEN", "Senioren", 56, -1},
        {"OHNE", true, "OHNE", "", -1, -1},
        {"X    Falsch               ab   16", false, "", "", 0, 0},
        {"     Ohne Kurzname        10   12", false, "", "", 0, 0},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.zeile);
        QString fehler;
        // The line is decoded from UTF-8 because the case table holds umlauts, so the reader
        // receives text that is already decoded.
        const auto k = DosKlasseLesen(QString::fromUtf8(f.zeile), &fehler);
        ASSERT_EQ(k.has_value(), f.ok) << fehler.toStdString();
        if (!f.ok)
            continue;
        EXPECT_EQ(k->Kurzb, QString::fromLatin1(f.kurz));
        EXPECT_EQ(k->Bezeichnung, QString::fromUtf8(f.name));
        EXPECT_EQ(k->AlterVon.value_or(-1), f.von);
        EXPECT_EQ(k->AlterBis.value_or(-1), f.bis);
    }
}

TEST(DosImport, MemberRecords)
{
    struct Fall {
        const char *name;
        QByteArray satz;
        bool ok;
        bool inGebrauch;
        const char *mname;
        const char *vorname;
        const char *plz;
        const char *ort;
    };
    // With a comma the name splits at the comma. Without one, the first word is the surname and
    // the rest is the first name. The postal code is the first word of the place. Umlauts come
    // from code page 850. A leading blank leaves no surname and is refused.
    const Fall faelle[] = {
        {"surname, first name", mgtest::DosMitgliedSatz(7, "Bauer, Eva"), true, true, "Bauer", "Eva", "84424", "Isen"},
        {"two first names", mgtest::DosMitgliedSatz(7, "Huber Max Josef"), true, true, "Huber", "Max Josef", "84424",
         "Isen"},
        {"place of several words", mgtest::DosMitgliedSatz(7, "Huber Max", "84424 Isen am Inn"), true, true, "Huber",
         "Max", "84424", "Isen am Inn"},
        {"code page 850", mgtest::DosMitgliedSatz(7, "Müller, Jürgen", "84032 Höhenberg"), true, true, "Müller",
         "Jürgen", "84032", "Höhenberg"},
        {"skipped", TDosSatzBauer().Markierung(1).Nr(7).Name(",,,").satz, true, false, "", "", "", ""},
        {"no surname", mgtest::DosMitgliedSatz(7, " Eva"), false, true, "", "", "", ""},
        {"over-long length byte", TDosSatzBauer().Nr(7).Name("Maier").Text(32, "JUGMX", 200).satz, true, true, "Maier",
         "", "", ""},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.name);
        QString fehler;
        const auto m = DosMitgliedLesen(f.satz, &fehler);
        ASSERT_EQ(m.has_value(), f.ok) << fehler.toStdString();
        if (!f.ok) {
            EXPECT_EQ(fehler, "Die Aufteilung nach Vor- und Nachname konnte nicht durchgeführt werden");
            continue;
        }
        EXPECT_EQ(m->InGebrauch, f.inGebrauch);
        EXPECT_EQ(m->Nr, 7);
        if (!f.inGebrauch)
            continue;
        EXPECT_EQ(m->MName, QString::fromUtf8(f.mname));
        EXPECT_EQ(m->Vorname, QString::fromUtf8(f.vorname));
        EXPECT_EQ(m->PLZ, QString::fromUtf8(f.plz));
        EXPECT_EQ(m->Ort, QString::fromUtf8(f.ort));
        // KIH_Name is the surname, one space, then the first name.
        EXPECT_EQ(m->KIH_Name, QString::fromUtf8(f.mname) + " " + QString::fromUtf8(f.vorname));
        if (QString(f.name) == "over-long length byte") {
            EXPECT_EQ(m->Klasse, "JUGM");
        }
    }
    // The other fields of a full record.
    QString fehler;
    // The expected values below come from the builder's defaults. Only the payer number and a zero
    // birth date are set here.
    TDosSatzBauer voll{mgtest::DosMitgliedSatz(9, "Bauer, Eva")};
    auto m = DosMitgliedLesen(voll.Zahler(4).Geboren(0).satz, &fehler);
    ASSERT_TRUE(m) << fehler.toStdString();
    EXPECT_EQ(m->Klasse, "SK");
    EXPECT_EQ(m->Strasse, "Hauptstr. 1");
    EXPECT_EQ(m->Geschlecht, "M");
    EXPECT_EQ(m->Beitragsstufe, "A");
    EXPECT_EQ(m->Telefon, "08083/1234");
    EXPECT_EQ(m->Passnummer, "12345678");
    // A stored 0 gives an invalid date, not some base date.
    EXPECT_FALSE(m->Geburtsdatum.isValid()) << "a stored 0 is no date";
    EXPECT_EQ(m->Eintritt, QDate(2000, 1, 1));
    EXPECT_EQ(m->Zahlweise, "B");
    EXPECT_EQ(m->KontoNr, "202051");
    EXPECT_EQ(m->BLZ, "70050000");
    EXPECT_EQ(m->BankBezeichnung, "Landesbank");
    EXPECT_EQ(m->ZusammenmitMgNr, 4);
    EXPECT_EQ(m->Notizen, "Erste Zeile   letzte Zeile");
}

TEST(DosImport, MemberFilesThatAreRefused)
{
    // The file begins with a zero-filled head of 509 bytes, and every record that follows has the
    // same length.
    const QByteArray kopf(509, '\0');
    struct Fall {
        const char *name;
        QByteArray inhalt;
        const char *fehler;
    };
    // An empty file is refused with the same message as a cut-off one. A duplicate or bad record
    // is named by its position after the head and by its member number.
    const Fall faelle[] = {
        {"truncated", kopf + mgtest::DosMitgliedSatz(1, "Bauer, Eva").left(300), "kein Vielfaches von 509 Bytes"},
        {"empty", QByteArray(), "kein Vielfaches"},
        {"number twice", kopf + mgtest::DosMitgliedSatz(1, "Bauer, Eva") + mgtest::DosMitgliedSatz(1, "Huber, Max"),
         "Satz 2 (Mitglied 1): Die Mitgliedsnummer 1 steht zweimal"},
        {"bad name", kopf + mgtest::DosMitgliedSatz(1, "Bauer, Eva") + mgtest::DosMitgliedSatz(2, " Max"),
         "Satz 2 (Mitglied 2): Die Aufteilung"},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.name);
        QString fehler;
        EXPECT_FALSE(DosMitgliederLesen(f.inhalt, "Mgdaten.dat", nullptr, &fehler));
        EXPECT_TRUE(fehler.contains(QString::fromUtf8(f.fehler))) << fehler.toStdString();
        // Every refusal names the file, so the user can tell which of the three files failed.
        EXPECT_TRUE(fehler.contains("Mgdaten.dat"));
    }
    // A skipped record may repeat a number.
    QString fehler;
    int saetze = 0;
    // A record with marker 0xffffffff is skipped before the duplicate check, so it may repeat
    // number 1. It still counts in saetze: two records, one member.
    const auto liste = DosMitgliederLesen(kopf + mgtest::DosMitgliedSatz(1, "Bauer, Eva") +
                                              TDosSatzBauer().Markierung(0xffffffff).Nr(1).satz,
                                          "Mgdaten.dat", &saetze, &fehler);
    ASSERT_TRUE(liste) << fehler.toStdString();
    EXPECT_EQ(liste->size(), 1u);
    EXPECT_EQ(saetze, 2);
}

namespace {

// Sets up a fresh folder holding the three DOS files and a new database that already has data in
// every table the import replaces or empties. The file names differ in case from the names used in
// the messages.
struct TDosOrdner {
    // d is built from pfad, which works because pfad is declared before d and members are
    // initialised in declaration order.
    TDosOrdner() : ordner(testing_support::FreshFolder("dosimport")), pfad(mgtest::NeueDatenbank()), d(pfad)
    {
        // The fee file ends with the DOS end-of-file character 0x1A, and the reader must not take
        // it for a line.
        Schreiben("MGBECONF.TXT", "A 100.00 Aktive\r\nB  50.00 Jugend\r\n\x1a");
        // The class file is written in code page 850, as the DOS program stored it.
        Schreiben("mgklconf.txt", ToCp850("SK   Schützenklasse       21   45\r\nJU   Jugend               15   16\r\n"));
        Schreiben("MgDaten.DAT", QByteArray(509, '\0') + mgtest::DosMitgliedSatz(3, "Bauer, Eva") +
                                     mgtest::DosMitgliedSatz(5, "Huber Max Josef"));
        // What the database held before.
        mgtest::Mitglied(d.db(), 1, "Alt", "Anna");
        db::Ausfuehren(d.db(), "INSERT INTO Beitragsstufen (Stufe, Bezeichnung, Betrag) VALUES ('Z', 'Alt', 1)");
        db::Ausfuehren(d.db(), "INSERT INTO Beitraege (MG_nr, Betrag) VALUES (1, 5)");
        db::Ausfuehren(d.db(), "INSERT INTO EhrungenAW (EH_id, Bezeichnung) VALUES (1, 'Nadel')");
        db::Ausfuehren(d.db(), "INSERT INTO Ehrungen (EH_id, Mg_nr) VALUES (1, 1)");
        db::Ausfuehren(d.db(), "INSERT INTO Waffenbesitzkarten (WB_ID, mg_nr) VALUES (1, 1)");
    }
    void Schreiben(const QString &name, const QByteArray &inhalt)
    {
        QFile f(ordner + "/" + name);
        // ASSERT_TRUE in a void function only returns from Schreiben, so the test goes on with the
        // file missing.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(inhalt);
    }
    // Every table that the import touches, as text.
    QString Stand()
    {
        // Each row becomes its values joined by '|', and each query ends with "--". Two calls
        // return equal strings only if no table changed.
        QStringList teile;
        for (const char *sql :
             {"SELECT Stufe, Bezeichnung, Betrag, Altervon, AlterBis FROM Beitragsstufen ORDER BY Stufe",
              "SELECT Kennzahl, Kurzb, Bezeichnung, Geschlecht, \"Alter von\", \"Alter bis\" FROM klasse ORDER BY "
              "Kennzahl, Kurzb",
              "SELECT MG_Nr, MName, Vorname, PLZ, Ort, Geburtsdatum, Eintritt, Zahlweise, KIH_Name FROM Mitglieder "
              "ORDER BY MG_Nr",
              "SELECT COUNT(*) FROM Beitraege", "SELECT COUNT(*) FROM Ehrungen",
              "SELECT COUNT(*) FROM Waffenbesitzkarten"}) {
            for (const QSqlRecord &r : db::Zeilen(d.db(), QString::fromUtf8(sql))) {
                QStringList werte;
                for (int i = 0; i < r.count(); ++i)
                    werte << r.value(i).toString();
                teile << werte.join('|');
            }
            teile << "--";
        }
        return teile.join('\n');
    }
    QString ordner;
    QString pfad;
    mgtest::TDirekt d;
    // Records every message shown. Answer sets the reply to the confirmation question.
    testing_support::ScriptedMessages meldungen;
};

} // namespace

TEST(DosImport, ImportReplacesLevelsClassesAndMembersWithAllThatHangsOnThem)
{
    TDosOrdner o;
    // The database is passed as a function, so the import gets the connection when it runs.
    TDosImport import([&] { return o.d.db(); }, o.meldungen);
    QStringList log;
    ASSERT_TRUE(import.ImportDosMemberData(o.ordner, true, log)) << o.meldungen.texts.join('\n').toStdString();
    // The amounts arrive converted: 100.00 gives 51.13 and 50.00 gives 25.56. The levels get ages
    // 0 to 99, and the classes get numbers 1 and 2 in file order with Geschlecht "b". Members 3
    // and 5 replace member 1, and the fees, honours and permits are emptied.
    EXPECT_EQ(o.Stand(), "A|Aktive|51.13|0|99\nB|Jugend|25.56|0|99\n--\n"
                         "1|SK|Schützenklasse|b|21|45\n2|JU|Jugend|b|15|16\n--\n"
                         "3|Bauer|Eva|84424|Isen|1979-05-27|2000-01-01|B|Bauer Eva\n"
                         "5|Huber|Max Josef|84424|Isen|1979-05-27|2000-01-01|B|Huber Max Josef\n--\n"
                         "0\n--\n0\n--\n0\n--");
    // The first message is the warning question. The scripted default answer lets the import go
    // on.
    EXPECT_EQ(o.meldungen.texts.front(), "Achtung! Evtl. bestehende Daten werden vor dem Import gelöscht!\n\rFortführen?");
    EXPECT_EQ(log.front(), "2 Beitragsstufen importiert");
    EXPECT_TRUE(log.contains("2  Klassen importiert"));
    EXPECT_EQ(log.back(), "** Import erfolgreich beendet  **");
}

TEST(DosImport, AFaultAnywhereLeavesEveryTableAsItWas)
{
    struct Fall {
        const char *name;
        std::function<void(TDosOrdner &)> verderben;
        const char *meldung;
    };
    // The failures come at different stages: a missing file, a bad line or record, or the database
    // refusing an insert after earlier tables were already replaced.
    const Fall faelle[] = {
        {"fee levels missing", [](TDosOrdner &o) { QFile::remove(o.ordner + "/MGBECONF.TXT"); }, "mgbeconf.txt"},
        {"classes missing", [](TDosOrdner &o) { QFile::remove(o.ordner + "/mgklconf.txt"); }, "mgKLconf.txt"},
        {"members missing", [](TDosOrdner &o) { QFile::remove(o.ordner + "/MgDaten.DAT"); }, "Mgdaten.dat"},
        {"bad record at the end",
         [](TDosOrdner &o) {
             o.Schreiben("MgDaten.DAT", QByteArray(509, '\0') + mgtest::DosMitgliedSatz(3, "Bauer, Eva") +
                                            mgtest::DosMitgliedSatz(5, " kaputt"));
         },
         "Satz 2 (Mitglied 5)"},
        {"bad fee line", [](TDosOrdner &o) { o.Schreiben("MGBECONF.TXT", "A 100.00 Aktive\r\nB  50.00\r\n"); },
         "Zeile 2: Bei einer Beitragsstufe fehlt die Bezeichnung."},
        {"database refuses",
         [](TDosOrdner &o) {
             // Member 5 is the second record, so member 3 and the new levels and classes were
             // already written. An unchanged Stand shows the whole import is undone.
             db::Ausfuehren(o.d.db(), "CREATE TRIGGER nein BEFORE INSERT ON Mitglieder WHEN NEW.MG_Nr = 5 "
                                      "BEGIN SELECT RAISE(ABORT, 'gesperrt'); END");
         },
         "gesperrt"},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.name);
        TDosOrdner o;
        f.verderben(o);
        const QString vorher = o.Stand();
        TDosImport import([&] { return o.d.db(); }, o.meldungen);
        QStringList log;
        EXPECT_FALSE(import.ImportDosMemberData(o.ordner, true, log));
        EXPECT_EQ(o.Stand(), vorher);
        EXPECT_TRUE(o.meldungen.texts.back().contains(QString::fromUtf8(f.meldung)))
            << o.meldungen.texts.back().toStdString();
        EXPECT_TRUE(o.meldungen.texts.back().contains("Es wurde nichts geändert."));
    }
    // Cancelled at the question.
    TDosOrdner o;
    const QString vorher = o.Stand();
    // The answer Cancel stops the import at the question, before any table is touched.
    o.meldungen.Answer(MsgResult::Cancel);
    TDosImport import([&] { return o.d.db(); }, o.meldungen);
    QStringList log;
    EXPECT_FALSE(import.ImportDosMemberData(o.ordner, true, log));
    EXPECT_EQ(o.meldungen.texts.back(), "Import wurde abgebrochen! ");
    EXPECT_EQ(o.Stand(), vorher);
}

// Replays the fuzzing corpus of the readers: every input is read or refused
// with a message, and what is read agrees with the input.
TEST(DosImport, FuzzCorpusIsReadOrRefused)
{
    // Each corpus file's first byte picks the reader, and the rest is its input.
    QStringList dateien = QDir(QStringLiteral(SUITE_SOURCE_DIR "/fuzz/dosimport/corpus")).entryList(QDir::Files);
    ASSERT_GE(dateien.size(), 10) << "Korpus fehlt: " SUITE_SOURCE_DIR "/fuzz/dosimport/corpus";
    int gelesen = 0;
    for (const QString &name : dateien) {
        SCOPED_TRACE(name.toStdString());
        QFile f(QStringLiteral(SUITE_SOURCE_DIR "/fuzz/dosimport/corpus/") + name);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray alles = f.readAll();
        ASSERT_FALSE(alles.isEmpty());
        const QByteArray daten = alles.mid(1);
        QString fehler;
        bool ok = false;
        // byte % 3 chooses the reader, and for fee levels bit 0x80 chooses conversion. For
        // example, 0x83 selects fee levels with conversion.
        switch (quint8(alles[0]) % 3) {
        case 0:
            ok = DosStufenLesen(daten, "mgbeconf.txt", quint8(alles[0]) & 0x80, &fehler).has_value();
            break;
        case 1:
            ok = DosKlassenLesen(daten, "mgKLconf.txt", &fehler).has_value();
            break;
        default: {
            int saetze = 0;
            const auto m = DosMitgliederLesen(daten, "Mgdaten.dat", &saetze, &fehler);
            ok = m.has_value();
            if (ok) {
                // A read member file is exactly the head plus saetze records, and skipped records
                // make the member count at most saetze.
                EXPECT_EQ(qint64(saetze + 1) * kDosSatzLaenge, daten.size());
                EXPECT_LE(int(m->size()), saetze);
            }
        }
        }
        // Success and an empty error must go together: every refusal has a message, and no read
        // input leaves one.
        EXPECT_EQ(ok, fehler.isEmpty()) << fehler.toStdString();
        gelesen += ok ? 1 : 0;
    }
    // At least 6 inputs must be read, so the corpus still reaches the paths past the first
    // refusals.
    EXPECT_GE(gelesen, 6);
}
