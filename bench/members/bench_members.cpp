// The member program on a club database of 20,000 members with fees,
// activities, honours and some pictures: opening until the first member
// shows, a column sort of the member list, the sort by name, the filtered
// list of an activity held by 2,000 members, the move to the next member;
// each once on the data module alone and once through the main window
// (offscreen). Prints the times; opening should stay well under a second,
// the others under 100 ms.
//
//   bench_members [members]   (default 20000)
#include "platform/sql.h"
#include "members/bilder.h"
#include "members/dm.h"
#include "members/fenster/fmg.h"
#include "members/mitgliederdb.h"

#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>
#include <QElapsedTimer>
#include <QImage>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace orvo;

namespace {

// 20 surnames, 10 places and 16 first names, matching the bounds z.bounded(20), (10) and (16) used
// in Fuellen.
const char *const kNamen[] = {"Müller", "Maier", "Huber", "Schmid", "Bauer", "Wagner", "Fischer", "Köhler", "Bachmann",
                              "Lohr", "Ritter", "Zeller", "Gruber", "Stadler", "Hofer", "Weber", "Brauer", "Keller",
                              "Roth", "Schuster"};
const char *const kOrte[] = {"Arnstorf", "Eggenfelden", "Pfarrkirchen", "Zeilarn", "Gangkofen", "Massing",
                             "Simbach", "Triftern", "Tann", "Wurmannsquick"};
const char *const kVornamen[] = {"Hans", "Anna", "Sepp", "Maria", "Franz", "Eva", "Max", "Lea",
                                 "Karl", "Sophie", "Paul", "Lena", "Georg", "Julia", "Anton", "Laura"};

void Fuellen(const QString &pfad, int anzahl)
{
    // A connection of its own, removed only after the inner block has closed and the handle is
    // gone.
    const QString name = QStringLiteral("bench_fill");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(pfad);
        db.open();
        // Syncing is switched off only for the bulk fill.
        QSqlQuery(db).exec(QStringLiteral("PRAGMA synchronous = OFF"));
        db::TTransaktion t(db);
        for (int i = 1; i <= 10; ++i)
            db::Ausfuehren(db, QStringLiteral("INSERT INTO Aktivitaetenaw (FU_id, Bezeichnung, Gruppe) VALUES (:i, :b, 'A')"),
                           {{":i", i}, {":b", QStringLiteral("Aktivität %1").arg(i)}});
        for (int i = 1; i <= 5; ++i)
            db::Ausfuehren(db, QStringLiteral("INSERT INTO EhrungenAW (EH_id, Bezeichnung) VALUES (:i, :b)"),
                           {{":i", i}, {":b", QStringLiteral("Ehrung %1").arg(i)}});
        // A fixed seed gives the same members on every run.
        QRandomGenerator z(42);
        // One 300 x 400 JPEG is built once and stored for every picture member.
        const QByteArray foto = [] {
            QImage bild(300, 400, QImage::Format_RGB32);
            for (int y = 0; y < 400; ++y)
                for (int x = 0; x < 300; ++x)
                    bild.setPixel(x, y, qRgb(x % 256, y % 256, (x + y) % 256));
            return SaveImageToBlob(bild, TBildFormat::Jpeg);
        }();
        // Each statement is prepared once and reused per member with positional values, bound in
        // column order.
        QSqlQuery m(db), b(db), a(db), e(db);
        m.prepare(QStringLiteral("INSERT INTO Mitglieder (MG_Nr, MName, Vorname, Strasse, PLZ, Ort, Geburtsdatum, "
                                 "Geschlecht, Zahlweise, Beitragsstufe, Notizen, bild) VALUES (?, ?, ?, 'Hauptstr. 1', "
                                 "'84326', ?, ?, ?, 'B', 'A', ?, ?)"));
        b.prepare(QStringLiteral("INSERT INTO Beitraege (MG_nr, Betrag, Bezeichnung, FaelligAM, Type) VALUES (?, ?, "
                                 "'Jahresbeitrag', ?, 'B')"));
        a.prepare(QStringLiteral("INSERT INTO Aktivitaeten (Fu_id, MG_nr, Seit) VALUES (?, ?, '2010-01-01')"));
        e.prepare(QStringLiteral("INSERT INTO Ehrungen (EH_id, Mg_nr, Am) VALUES (?, ?, '2015-05-01')"));
        for (int nr = 1; nr <= anzahl; ++nr) {
            m.addBindValue(nr);
            // Surname plus 0 to 399, so names repeat only rarely across the list being sorted.
            m.addBindValue(QString::fromUtf8(kNamen[z.bounded(20)]) + QString::number(z.bounded(400)));
            m.addBindValue(QString::fromUtf8(kVornamen[z.bounded(16)]));
            m.addBindValue(QString::fromUtf8(kOrte[z.bounded(10)]));
            // Birth dates from 1940 to 2009 with month and day zero-padded, such as "1955-03-07";
            // days stop at 28, so every date exists.
            m.addBindValue(QStringLiteral("%1-%2-%3").arg(1940 + z.bounded(70)).arg(1 + z.bounded(12), 2, 10, QChar('0'))
                               .arg(1 + z.bounded(28), 2, 10, QChar('0')));
            m.addBindValue(z.bounded(2) ? QStringLiteral("m") : QStringLiteral("w"));
            m.addBindValue(QStringLiteral("Notiz zu Mitglied %1").arg(nr));
            // Every 20th member has a picture, 1,000 of 20,000; the rest get a null byte array.
            m.addBindValue(nr % 20 == 0 ? QVariant(foto) : QVariant(QMetaType::fromType<QByteArray>()));
            m.exec();
            // Three fees per member, 30, 31 and 32 due in 2022, 2023 and 2024, which gives the 3 *
            // anzahl printed in main.
            for (int j = 0; j < 3; ++j) {
                b.addBindValue(nr);
                b.addBindValue(30.0 + j);
                b.addBindValue(QStringLiteral("%1-01-15").arg(2022 + j));
                b.exec();
            }
            // Activity 1 is held by every tenth member (2,000 of 20,000).
            a.addBindValue(nr % 10 == 0 ? 1 : 2 + z.bounded(9));
            a.addBindValue(nr);
            a.exec();
            // Every third member gets one honour.
            if (nr % 3 == 0) {
                e.addBindValue(1 + z.bounded(5));
                e.addBindValue(nr);
                e.exec();
            }
        }
        t.Commit();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// Returns the median of the runs: element 2 of 5, element 10 of 21.
double Zeit(const std::function<void()> &schritt, int wiederholungen = 5)
{
    std::vector<double> zeiten;
    for (int i = 0; i < wiederholungen; ++i) {
        QElapsedTimer t;
        t.start();
        schritt();
        zeiten.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
    }
    std::sort(zeiten.begin(), zeiten.end());
    return zeiten[zeiten.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    // Uses the offscreen platform unless one is set, so windows can be created without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // At least 10 members; 20,000 if no argument is given.
    const int anzahl = argc > 1 ? std::max(10, atoi(argv[1])) : 20000;
    QTemporaryDir ordner;
    const QString pfad = ordner.filePath(QStringLiteral("Mitgliederverwaltung.mdb"));
    QString fehler;
    if (!CreateMemberDatabase(pfad, &fehler)) {
        std::fprintf(stderr, "%s\n", fehler.toUtf8().constData());
        return 1;
    }
    QElapsedTimer fuellen;
    fuellen.start();
    Fuellen(pfad, anzahl);
    std::printf("member database: %d members, %d fees, filled in %.0f ms\n", anzahl, 3 * anzahl,
                static_cast<double>(fuellen.elapsed()));

    // Opening until the first member's name, fees and activities are there.
    QString erster;
    // Each run opens a new data module, so opening is inside the time; reading 30 list rows and
    // the first fee makes the data load.
    const double start = Zeit([&] {
        TDM dm;
        if (!dm.Oeffnen(pfad)) {
            std::fprintf(stderr, "%s\n", dm.Fehler().toUtf8().constData());
            std::exit(1);
        }
        erster = dm.ADMg().Text(QStringLiteral("MName"));
        auto *liste = dm.ADMg().Liste();
        for (int r = 0; r < 30; ++r)
            liste->data(liste->index(r, 1));
        dm.ADBetraege().data(dm.ADBetraege().index(0, 0));
    });
    std::printf("open until the first member shows (%s): %8.2f ms\n", erster.toUtf8().constData(), start);

    TDM dm;
    dm.Oeffnen(pfad);
    auto *liste = dm.ADMg().Liste();
    bool absteigend = false;
    // Each run flips the direction, so every sort changes the order; reading 30 rows of column 5
    // makes the sorted rows load.
    const double sortieren = Zeit([&] {
        absteigend = !absteigend;
        dm.ADMg().Ordnen(QStringLiteral("Ort"), absteigend);
        for (int r = 0; r < 30; ++r)
            liste->data(liste->index(r, 5));
    });
    std::printf("sort the member list by a column:      %8.2f ms\n", sortieren);
    const double nachName = Zeit([&] {
        absteigend = !absteigend;
        dm.ADMg().Ordnen(QStringLiteral("MName"), absteigend);
        for (int r = 0; r < 30; ++r)
            liste->data(liste->index(r, 1));
    });
    std::printf("sort the member list by name:          %8.2f ms\n", nachName);

    // Member 10 holds activity 1 (10 % 10 == 0), the one held by every tenth member; with its
    // first activity row current the filter lists those members.
    dm.ADMg().Suchen(10);
    dm.ADAdktivitaet().SetzeAktuelleZeile(0);
    const double filtern = Zeit([&] { dm.FilterAnwenden(TFilterArt::Aktivitaet); });
    std::printf("filtered list of an activity (%d members): %8.2f ms\n", dm.ADsuche().rowCount(), filtern);

    dm.ADMg().Ordnen(QStringLiteral("MName"), false);
    // Sorted by name and placed at the middle, so each of the 21 moves has members ahead of it.
    dm.ADMg().GeheZu(anzahl / 2);
    const double weiter = Zeit([&] { dm.ADMg().Naechster(); }, 21);
    std::printf("move to the next member:               %8.2f ms\n", weiter);

    // The same through the main window, as a user sees it.
    TStderrDialogs dialoge;
    QString gezeigt;
    // Each run opens a new data module and window; processEvents lets the show take effect before
    // the MName field is read.
    const double fenster = Zeit([&] {
        TDM d;
        d.Oeffnen(pfad);
        TFMG fmg(d, dialoge);
        fmg.resize(1366, 768);
        fmg.show();
        QApplication::processEvents();
        gezeigt = fmg.findChild<QLineEdit *>(QStringLiteral("MName"))->text();
    });
    std::printf("window: start until the first member shows (%s): %8.2f ms\n", gezeigt.toUtf8().constData(), fenster);
    TDM d;
    d.Oeffnen(pfad);
    TFMG fmg(d, dialoge);
    fmg.resize(1366, 768);
    fmg.show();
    // The list page is shown before the table is looked up, so the sorts below work on it.
    fmg.ZeigeSeite(TFMG::SeiteListe);
    QApplication::processEvents();
    auto *kopf = fmg.findChild<QTableView *>(QStringLiteral("Mitgliederliste"));
    // Column indices are looked up by name in Spalten, not fixed numbers.
    const int ort = TMitgliederListe::Spalten().indexOf(QStringLiteral("Ort"));
    const double fensterSortieren = Zeit([&] {
        fmg.SortMemberList(ort);
        // repaint paints at once, so the drawing of the sorted rows falls inside the time.
        kopf->viewport()->repaint();
    });
    std::printf("window: sort the member list by a column: %8.2f ms\n", fensterSortieren);
    const int name = TMitgliederListe::Spalten().indexOf(QStringLiteral("MName"));
    const double fensterNachName = Zeit([&] {
        fmg.SortMemberList(name);
        kopf->viewport()->repaint();
    });
    std::printf("window: sort the member list by name:     %8.2f ms\n", fensterNachName);
    fmg.ZeigeSeite(TFMG::SeiteEinzeldaten);
    // The same member 10 and first activity row as in the data-module case.
    d.ADMg().Suchen(10);
    fmg.ZeigeReiter(TFMG::ReiterAktivitaeten);
    d.ADAdktivitaet().SetzeAktuelleZeile(0);
    // Each run returns to the single-member page, so the next run opens the filter from the same
    // starting state.
    const double fensterFiltern = Zeit([&] {
        fmg.FilterZeigen(TFilterArt::Aktivitaet);
        QApplication::processEvents();
        fmg.ZeigeSeite(TFMG::SeiteEinzeldaten);
    });
    std::printf("window: filtered list of the activity:    %8.2f ms\n", fensterFiltern);
    fmg.ZeigeReiter(TFMG::ReiterPersonen);
    auto *naechster = fmg.findChild<QToolButton *>(QStringLiteral("Naechster"));
    // Clicks the window's own next button and processes the events it causes, 21 times.
    const double fensterWeiter = Zeit([&] {
        naechster->click();
        QApplication::processEvents();
    }, 21);
    std::printf("window: move to the next member:          %8.2f ms\n", fensterWeiter);
    return 0;
}
