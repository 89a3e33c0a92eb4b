// The evaluation run: dispatch by sort code, stamps, what happens to a
// discipline that is not evaluated, the one-transaction write with the team
// evaluation, the special-sort handshake with real programs, and the rules
// of the sorting form's list, countdown and date filter.
#include "afixture.h"

#include "core/disciplines/disziplin.h"
#include "results/auswertung/sortierlauf.h"
#include "results/auswertung/sortierliste.h"

#include <QDir>
#include <QFile>
#include <QThread>

using namespace orvo;

namespace {
// The clock every run uses unless a test sets another one. kLaufZeit is the stamp such a run
// writes.
const QDateTime kJetzt(QDate(2024, 12, 10), QTime(12, 0));
const QString kLaufZeit = QStringLiteral("2024-12-10T12:00:00");
// The stamp the fixture's disciplines carry before any run. A discipline that fails or is skipped
// keeps it.
const QString kAlt = QStringLiteral("1900-01-01T00:00:00");
} // namespace

class Lauf : public AuswertungFixture {
protected:
    // Collects what one run left behind: dialog texts, status lines, the sum and number of
    // non-zero waits, and the outcome for each discipline reached.
    struct Protokoll {
        QStringList meldungen;
        QStringList status;
        int gewartet = 0;
        int wartezeiten = 0;
        std::vector<std::pair<int, TSortierLauf::TAusgang>> ausgaenge;
    };

    // Drives the run step by step. Weiter returns nullopt when the run is done, 0 to go on at
    // once, or a wait in ms. A wait is only counted, and it is slept for echtMs only when that is
    // positive, so runs without a real program finish immediately.
    Protokoll Laufen(std::vector<int> ids, TSortierLaufOptionen o = {}, int echtMs = 0)
    {
        Protokoll p;
        if (!o.jetzt)
            o.jetzt = [] { return kJetzt; };
        testing_support::ScriptedMessages dialoge;
        TSortierLauf lauf(db, std::move(ids), o, dialoge, [&](const QString &s) { p.status << s; });
        while (const auto w = lauf.Weiter()) {
            if (*w == 0)
                continue;
            p.gewartet += *w;
            ++p.wartezeiten;
            if (echtMs > 0)
                QThread::msleep(static_cast<unsigned long>(echtMs));
        }
        EXPECT_TRUE(lauf.Beendet());
        p.ausgaenge = lauf.Ausgaenge();
        p.meldungen = dialoge.texts;
        // Every dialog the run raised must be an error.
        for (const auto &r : dialoge.requests)
            EXPECT_EQ(r.type, MsgType::Error) << r.text.toStdString();
        return p;
    }

    // A discipline over exactly one shooting type. The last flag asks for team evaluation.
    int RingDisziplin(const QString &titel, int dp, bool mannschaft = false, const QString &code = QStringLiteral("ringe"))
    {
        return Disziplin(titel, code, {dp}, 0, 0, true, mannschaft);
    }

    // A single row for starter 42 (rank 1, 99 R), rendered "1 #42 99 R [] E: ". Its presence after
    // a run shows that the ranking was left alone.
    void AlteRangliste(int d)
    {
        orvo::db::Ausfuehren(db,
                             QStringLiteral("INSERT INTO Raenge (ErgListID, Startnr, Rang, HauptErg, Einheit) "
                                            "VALUES (:id, 42, 1, 99, 'R')"),
                             {{":id", d}});
    }

    // An executable shell script in the special-sort folder.
    QString Skript(const QString &name, const QString &rumpf)
    {
        // Creates the special-sort folder if needed, then writes a sh script that only its owner
        // may read, write and execute.
        QDir().mkpath(SonderprogrammOrdner());
        const QString datei = SonderprogrammOrdner() + u'/' + name;
        QFile f(datei);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(("#!/bin/sh\n" + rumpf + "\n").toUtf8());
        f.close();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        return datei;
    }
};

using A = TSortierLauf::TAusgang;

TEST_F(Lauf, EvaluatesAndStampsInListOrderAndStopsAtAnError)
{
    const int ganz = Schiessart(QStringLiteral("LG Ring"), 1, QStringLiteral("Ring"));
    // The "ZR" shooting type differs from "Ring". Discipline B mixes both, which is the error that
    // stops the run.
    const int zehntel = Schiessart(QStringLiteral("LG ZR"), 1, QStringLiteral("ZR"));
    Serien(1, ganz, {95});
    const int a = RingDisziplin(QStringLiteral("A"), ganz);
    const int b = Disziplin(QStringLiteral("B"), QStringLiteral("ringe"), {ganz, zehntel});
    const int c = RingDisziplin(QStringLiteral("C"), ganz);
    // B and C get old rankings so the expectations can show that both stay untouched.
    AlteRangliste(b);
    AlteRangliste(c);

    const Protokoll p = Laufen({a, b, c});
    EXPECT_EQ(Rangliste(a), QStringList{"1 #1 95 R [] E: 95"});
    EXPECT_EQ(Zeitstempel(a).toString(), kLaufZeit);
    // B fails with 1301: its ranking and stamp stay, and the run ends there.
    EXPECT_EQ(Rangliste(b), QStringList{"1 #42 99 R [] E: "});
    EXPECT_EQ(Zeitstempel(b).toString(), kAlt);
    EXPECT_EQ(Rangliste(c), QStringList{"1 #42 99 R [] E: "});
    EXPECT_EQ(Zeitstempel(c).toString(), kAlt);
    EXPECT_EQ(p.meldungen, QStringList{sortiertexte::Abgebrochen(auswertungstexte::RingartGemischtZR(), "B")});
    EXPECT_EQ(p.ausgaenge, (std::vector<std::pair<int, A>>{{a, A::Ausgewertet}, {b, A::Fehler}}));
    // Each discipline reached gets a loading line. Only A gets "Sortierung beendet", and C is
    // never loaded.
    EXPECT_EQ(p.status, (QStringList{"Daten von \"A\" werden geladen", "Sortierung beendet", "Daten von \"B\" werden geladen"}));
}

TEST_F(Lauf, DisciplinesNotEvaluatedAreNamedAndKeepRankingAndStamp)
{
    const int lg = Schiessart(QStringLiteral("LG"), 1, QStringLiteral("RingBlattl"));
    Serie(1, lg, 1, 95, {1500});
    // Each discipline hits a different case: an unknown sort code, no shooting type, and a team
    // evaluation under the default options, which set no team evaluator. "Meister", "Punkte" and
    // "Zuletzt" are evaluated normally.
    const int unbekannt = RingDisziplin(QStringLiteral("Unbekannt"), lg, false, QStringLiteral("xyz"));
    const int ohneArt = Disziplin(QStringLiteral("Ohne Schießart"), QStringLiteral("ringe"), {});
    const int meister = RingDisziplin(QStringLiteral("Meister"), lg, false, QStringLiteral("m.ringe"));
    const int punkte = RingDisziplin(QStringLiteral("Punkte"), lg, false, QStringLiteral("punkt"));
    const int team = RingDisziplin(QStringLiteral("Team"), lg, true, QStringLiteral("blattl"));
    const int ok = RingDisziplin(QStringLiteral("Zuletzt"), lg, false, QStringLiteral("blattl"));
    // An id with no discipline behind it. It gets no old ranking, no message and no outcome, so
    // the seven ids yield six outcomes.
    const int geloescht = 99999;
    const std::vector<int> alle{unbekannt, ohneArt, meister, geloescht, punkte, team, ok};
    for (int d : alle)
        if (d != geloescht)
            AlteRangliste(d);

    const Protokoll p = Laufen(alle);
    EXPECT_EQ(p.meldungen,
              (QStringList{
                  TSortierLauf::NichtAusgewertet(sortiertexte::UnbekannteMethode(), "Unbekannt"),
                  TSortierLauf::NichtAusgewertet(auswertungstexte::KeineSchiessart(), "Ohne Schießart"),
                  TSortierLauf::NichtAusgewertet(sortiertexte::MannschaftNochNicht(), "Team"),
              }));
    EXPECT_TRUE(p.meldungen.front().contains(QStringLiteral("Die Disziplin \"Unbekannt\" wurde nicht ausgewertet.")));
    for (int d : {unbekannt, ohneArt, team}) {
        EXPECT_EQ(Zeitstempel(d).toString(), kAlt) << d;
        EXPECT_EQ(Rangliste(d), QStringList{"1 #42 99 R [] E: "}) << d;
    }
    for (int d : {meister, punkte, ok}) {
        EXPECT_EQ(Zeitstempel(d).toString(), kLaufZeit) << d;
        EXPECT_EQ(Rangliste(d).size(), 1) << d;
    }
    EXPECT_EQ(p.ausgaenge.back(), (std::pair<int, A>{ok, A::Ausgewertet}));
    EXPECT_EQ(p.ausgaenge.size(), 6u);   // the deleted discipline is skipped
}

TEST_F(Lauf, TeamEvaluationFollowsTheRankingInItsTransaction)
{
    const int lg = Schiessart(QStringLiteral("LG"), 1, QStringLiteral("RingBlattl"));
    Serie(1, lg, 1, 95, {1500});
    const int blattl = RingDisziplin(QStringLiteral("Blattl Team"), lg, true, QStringLiteral("blattl"));
    const int ringe = RingDisziplin(QStringLiteral("Ringe Team"), lg, true, QStringLiteral("ringe"));
    // "d.ringe" cannot be evaluated as a team. The run says so once and does not call the
    // evaluator, yet still ranks and stamps the discipline.
    const int schnitt = RingDisziplin(QStringLiteral("Schnitt Team"), lg, true, QStringLiteral("d.ringe"));
    // "geburts" has no team step, so the evaluator is not called, although teams are requested.
    const int geburt = RingDisziplin(QStringLiteral("Geburt Team"), lg, true, QStringLiteral("geburts"));
    Option(geburt, QStringLiteral("GEBTEIL"), 15);
    const int einzeln = RingDisziplin(QStringLiteral("Einzeln"), lg, false, QStringLiteral("ringe"));

    QStringList aufrufe;
    TSortierLaufOptionen o;
    // Records the id, the divisor flag, the tie column and the number of ranking rows already
    // written. The expected "1 0 1" and "0 1 1" match the dispatch table's entries for "blattl"
    // and "ringe".
    o.mannschaftWerten = [&](const QSqlDatabase &d, int id, bool teiler, int spalte, IUserDialogs &dialoge) {
        // The individual ranking is there already when the teams are evaluated.
        const auto n = orvo::db::Wert(d, QStringLiteral("SELECT count(*) FROM Raenge WHERE ErgListID = :id"),
                                      {{":id", id}});
        aufrufe << QStringLiteral("%1 %2 %3 %4").arg(id).arg(teiler).arg(spalte).arg(n->toInt());
        // An error the evaluator reports through the dialogs is shown, but it neither stops the
        // run nor undoes the stamp.
        if (id == ringe)
            dialoge.MessageDlg(QStringLiteral("Mannschaftsmeldung fehlt"), MsgType::Error);
    };
    const Protokoll p = Laufen({blattl, ringe, schnitt, geburt, einzeln}, o);
    EXPECT_EQ(aufrufe, (QStringList{QStringLiteral("%1 1 0 1").arg(blattl), QStringLiteral("%1 0 1 1").arg(ringe)}));
    EXPECT_EQ(p.meldungen, (QStringList{"Mannschaftsmeldung fehlt", sortiertexte::MannschaftNichtMoeglich()}));
    for (int d : {blattl, ringe, schnitt, geburt, einzeln}) {
        EXPECT_EQ(Zeitstempel(d).toString(), kLaufZeit) << d;
        EXPECT_EQ(Rangliste(d).size(), 1) << d;
    }

    // A team evaluation that fails takes the new ranking and the stamp with it.
    const int kaputt = RingDisziplin(QStringLiteral("Kaputt"), lg, true, QStringLiteral("ringe"));
    AlteRangliste(kaputt);
    // An evaluator that throws rolls back the discipline's ranking and stamp together, and the run
    // ends before "Einzeln".
    o.mannschaftWerten = [](const QSqlDatabase &, int, bool, int, IUserDialogs &) {
        throw orvo::db::TDatenbankFehler(QStringLiteral("Datenbankfehler: gesperrt"));
    };
    const Protokoll q = Laufen({kaputt, einzeln}, o);
    EXPECT_EQ(Rangliste(kaputt), QStringList{"1 #42 99 R [] E: "});
    EXPECT_EQ(Zeitstempel(kaputt).toString(), kAlt);
    EXPECT_EQ(q.meldungen, QStringList{sortiertexte::Abgebrochen("Datenbankfehler: gesperrt", "Kaputt")});
    EXPECT_EQ(q.ausgaenge.size(), 1u);
}

TEST_F(Lauf, SpecialSortProgramThatFinishes)
{
    const int d = Disziplin(QStringLiteral("Sonder"), QStringLiteral("sonder"), {});
    // The program name carries spaces around it, which the run strips before looking for the file.
    Option(d, QStringLiteral("Sonder"), QVariant(), QStringLiteral(" sonderprobe "));
    // The wrapper writes its argument count, its arguments and its working directory to
    // aufruf.txt, then hands over to the probe program with the fixture's pfad and the first
    // argument.
    Skript(QStringLiteral("sonderprobe"), QStringLiteral("printf '%s|' \"$#\" \"$@\" > aufruf.txt\npwd >> aufruf.txt\n"
                                                        "exec '%1' '%2' \"$1\"")
                                              .arg(QStringLiteral(SONDERPROBE), pfad));
    const int danach = Disziplin(QStringLiteral("Danach"), QStringLiteral("blattl"), {Schiessart(QStringLiteral("LG"))});

    // Each wait really sleeps 20 ms here, giving the program time to finish.
    const Protokoll p = Laufen({d, danach}, {}, 20);
    EXPECT_TRUE(p.meldungen.isEmpty()) << p.meldungen.join(u'\n').toStdString();
    EXPECT_GE(p.wartezeiten, 1);
    EXPECT_LT(p.wartezeiten, 51);
    // Every wait is 300 ms, and the run finishes in fewer than the 51 polls at which it gives up.
    EXPECT_EQ(p.gewartet, p.wartezeiten * 300);
    // The program's rows stay; the stamp is the run's.
    EXPECT_EQ(Rangliste(d), QStringList{"1 #1 42 P [] E: "});
    EXPECT_EQ(Zeitstempel(d).toString(), kLaufZeit);
    QFile aufruf(SonderprogrammOrdner() + QStringLiteral("/aufruf.txt"));
    ASSERT_TRUE(aufruf.open(QIODevice::ReadOnly));
    // The program gets exactly one argument, the discipline id, and runs inside the special-sort
    // folder.
    EXPECT_EQ(QString::fromUtf8(aufruf.readAll()).trimmed(),
              QStringLiteral("1|%1|%2").arg(d).arg(QDir(SonderprogrammOrdner()).canonicalPath()));
    EXPECT_EQ(p.ausgaenge, (std::vector<std::pair<int, A>>{{d, A::Ausgewertet}, {danach, A::Ausgewertet}}));
}

TEST_F(Lauf, SpecialSortProgramThatNeverFinishes)
{
    const int d = Disziplin(QStringLiteral("Sonder"), QStringLiteral("SONDER"), {});
    Option(d, QStringLiteral("SONDER"), QVariant(), QStringLiteral("schlaefer"));
    // The script exits without writing any ranking, so the run keeps polling until its limit.
    Skript(QStringLiteral("schlaefer"), QStringLiteral("exit 0"));
    const int danach = Disziplin(QStringLiteral("Danach"), QStringLiteral("blattl"), {Schiessart(QStringLiteral("LG"))});

    const Protokoll p = Laufen({d, danach});   // the waits are not slept: 51 polls at once
    // The run gives up after 51 polls of 300 ms each and then moves on to the next discipline.
    EXPECT_EQ(p.wartezeiten, 51);
    EXPECT_EQ(p.gewartet, 51 * 300);
    EXPECT_EQ(p.meldungen, QStringList{TSortierLauf::NichtAusgewertet(sortiertexte::SonderZeitlimit(), "Sonder")});
    // Not evaluated: the stamp stays at the value that means so.
    EXPECT_FALSE(ZeitstempelGesetzt(Zeitstempel(d)));
    EXPECT_EQ(Zeitstempel(d).toInt(), 0);
    EXPECT_EQ(p.ausgaenge, (std::vector<std::pair<int, A>>{{d, A::NichtAusgewertet}, {danach, A::Ausgewertet}}));
}

TEST_F(Lauf, SpecialSortProgramThatDoesNotStart)
{
    struct Fall {
        const char *programm;   // nullptr: no option row
        bool startetNicht;
        QString meldung;
    };
    Skript(QStringLiteral("vorhanden"), QStringLiteral("exit 0"));
    // The cases are: no option row, a blank name, a name with a path, a missing file, and an
    // existing file whose start fails.
    const Fall faelle[] = {
        {nullptr, false, sortiertexte::SonderKeinProgramm()},
        {"   ", false, sortiertexte::SonderKeinProgramm()},
        {"../vorhanden", false, sortiertexte::SonderNameUngueltig()},
        {"/bin/true", false, sortiertexte::SonderNameUngueltig()},
        {"fehlt", false, sortiertexte::SonderNichtGefunden("fehlt", SonderprogrammOrdner())},
        {"vorhanden", true, sortiertexte::SonderNichtGestartet("vorhanden")},
    };
    for (const Fall &f : faelle) {
        const int d = Disziplin(QStringLiteral("Sonder"), QStringLiteral("sonder"), {});
        if (f.programm)
            Option(d, QStringLiteral("sonder"), QVariant(), QString::fromLatin1(f.programm));
        TSortierLaufOptionen o;
        QStringList gestartet;
        // Replaces the real process start. It records the program and its arguments and reports
        // success unless the case says otherwise.
        o.programmStarten = [&](const QString &programm, const QStringList &argumente, const QString &) {
            gestartet << programm + u' ' + argumente.join(u' ');
            return !f.startetNicht;
        };
        const Protokoll p = Laufen({d}, o);
        EXPECT_EQ(p.meldungen, QStringList{TSortierLauf::NichtAusgewertet(f.meldung, "Sonder")}) << f.programm;
        // None of these cases reaches polling, and each keeps the old stamp.
        EXPECT_EQ(p.wartezeiten, 0) << f.programm;
        EXPECT_EQ(Zeitstempel(d).toString(), kAlt) << f.programm;
        EXPECT_EQ(gestartet.size(), f.startetNicht ? 1 : 0) << f.programm;
        if (f.startetNicht) {
            // The program is given as folder plus name, and its only argument is the discipline
            // id.
            EXPECT_EQ(gestartet.front(), SonderprogrammOrdner() + QStringLiteral("/vorhanden %1").arg(d));
        }
    }
}

TEST(Zeitstempel, ValueThatMeansEvaluated)
{
    // A null value, zero, "0" and an empty string count as unstamped. Every other value counts as
    // stamped, including 1 and the 1900 default.
    EXPECT_FALSE(ZeitstempelGesetzt(QVariant()));
    EXPECT_FALSE(ZeitstempelGesetzt(QVariant(0)));
    EXPECT_FALSE(ZeitstempelGesetzt(QVariant(0.0)));
    EXPECT_FALSE(ZeitstempelGesetzt(QVariant(QStringLiteral("0"))));
    EXPECT_FALSE(ZeitstempelGesetzt(QVariant(QString())));
    EXPECT_TRUE(ZeitstempelGesetzt(QVariant(QStringLiteral("2024-12-10T12:00:00"))));
    EXPECT_TRUE(ZeitstempelGesetzt(QVariant(1)));
    EXPECT_TRUE(ZeitstempelGesetzt(QVariant(QStringLiteral("1900-01-01T00:00:00"))));
}

TEST(Sortcodes, DispatchTable)
{
    using C = TAuswertungsCode;
    using M = TMannschaftsSchritt;
    struct Fall {
        const char *sortierung;
        std::optional<C> code;
        M mannschaft;
        int spalte;
    };
    // Each sort code maps to an evaluation, a team step and a tie column. Lookup ignores case and
    // surrounding spaces. The special code has no evaluation of its own.
    const Fall faelle[] = {
        {"blattl", C::Blattl, M::TeilerModus, 0},         {"Ringe", C::Ringe, M::RingModus, 1},
        {"m.ringe", C::MRinge, M::RingModus, -1},         {"ring/blattl", C::RingBlattl, M::MeldungAbwechselnd, 0},
        {"blattl/ring", C::BlattlRing, M::MeldungAbwechselnd, 0}, {"punkt", C::Punkt, M::TeilerModus, 1},
        {"d.ringe", C::DRinge, M::MeldungNichtMoeglich, 0}, {"geburts", C::Geburts, M::Keiner, 0},
        {" sonder ", std::nullopt, M::Keiner, 0},
    };
    for (const Fall &f : faelle) {
        const auto s = SortcodeSuchen(QString::fromLatin1(f.sortierung));
        ASSERT_TRUE(s) << f.sortierung;
        EXPECT_EQ(s->auswertung, f.code) << f.sortierung;
        EXPECT_EQ(s->mannschaft, f.mannschaft) << f.sortierung;
        EXPECT_EQ(s->gleichstandSpalte, f.spalte) << f.sortierung;
    }
    // Only whole codes match, so "ringe2" is unknown, as is an empty string.
    EXPECT_FALSE(SortcodeSuchen(QStringLiteral("ringe2")));
    EXPECT_FALSE(SortcodeSuchen(QString()));
}

class Sortierliste : public AuswertungFixture {};

TEST_F(Sortierliste, NewResultsFirstAndCheckedThenTheOthers)
{
    const int lg = Schiessart(QStringLiteral("LG"), 1, QStringLiteral("Ring"));
    Serien(1, lg, {95});   // captured 2024-12-10T10:00
    const int alt = Disziplin(QStringLiteral("A alt"), QStringLiteral("ringe"), {lg});
    // A stamp at 12:00, after the 10:00 capture, means "A alt" has nothing new.
    orvo::db::Ausfuehren(db, QStringLiteral("UPDATE Wettb_def SET zeitstempel = :z WHERE ID = :id"),
                         {{":z", kLaufZeit}, {":id", alt}});
    const int neu = Disziplin(QStringLiteral("B neu"), QStringLiteral("ringe"), {lg});
    const int team = Disziplin(QStringLiteral("C Team"), QStringLiteral("ringe"), {lg}, 0, 0, true, true);
    const int gesperrt = Disziplin(QStringLiteral("D gesperrt"), QStringLiteral("ringe"), {lg});
    orvo::db::Ausfuehren(db, QStringLiteral("UPDATE Wettb_def SET selekt = 1 WHERE ID = :id"), {{":id", gesperrt}});
    // A discipline with no shooting type has no results, so it is never new.
    const int leer = Disziplin(QStringLiteral("0 ohne Ergebnisse"), QStringLiteral("ringe"), {});

    TSortierListe l = SortierListeLaden(db);
    EXPECT_EQ(l.status, QStringLiteral("Neue Ergebnisse in 2 Disziplinen"));
    // New disciplines come first and are checked. The rest follow unchecked, and "0 ohne
    // Ergebnisse" sorts before "A alt". The third field is true only for the team discipline. "D
    // gesperrt" is missing because of selekt.
    EXPECT_EQ(l.eintraege, (std::vector<TSortierEintrag>{{neu, "B neu", false, true},
                                                         {team, "C Team", true, true},
                                                         {leer, "0 ohne Ergebnisse", false, false},
                                                         {alt, "A alt", false, false}}));

    // After a run the evaluated disciplines are no longer new.
    TSortierLaufOptionen o;
    o.jetzt = [] { return kJetzt; };
    // A no-op team evaluator lets "C Team" be ranked and stamped instead of being skipped.
    o.mannschaftWerten = [](const QSqlDatabase &, int, bool, int, IUserDialogs &) {};
    testing_support::ScriptedMessages dialoge;
    TSortierLauf lauf(db, {neu, team}, o, dialoge);
    while (lauf.Weiter()) {
    }
    EXPECT_TRUE(lauf.Beendet());
    l = SortierListeLaden(db);
    EXPECT_EQ(l.status, QStringLiteral("Keine neuen Ergebnisse vorhanden"));
    EXPECT_TRUE(std::none_of(l.eintraege.begin(), l.eintraege.end(), [](const auto &e) { return e.markiert; }));

    const auto anzeige = DisziplinAnzeige(db, alt);
    ASSERT_TRUE(anzeige);
    EXPECT_EQ(anzeige->titel, QStringLiteral("A alt"));
    EXPECT_EQ(anzeige->sortierung, QStringLiteral("ringe"));
    EXPECT_EQ(anzeige->letzteSortierung, QStringLiteral("10.12.2024 12:00:00"));
    EXPECT_TRUE(anzeige->alleKlassen);
    EXPECT_FALSE(anzeige->mannschaft);
    // An id with no discipline yields no details.
    EXPECT_FALSE(DisziplinAnzeige(db, 4711));
}

TEST(SortierForm, Texts)
{
    EXPECT_EQ(NeueErgebnisseText(0), QStringLiteral("Keine neuen Ergebnisse vorhanden"));
    // The wording depends on the count: none, one, or a number.
    EXPECT_EQ(NeueErgebnisseText(1), QStringLiteral("Neue Ergebnisse in einer Disziplin"));
    EXPECT_EQ(NeueErgebnisseText(12), QStringLiteral("Neue Ergebnisse in 12 Disziplinen"));
    EXPECT_EQ(ZeitstempelText(QVariant()), QString());
    // Unstamped values produce no text. The 1900 default shows as a date only, and any other stamp
    // as date and time.
    EXPECT_EQ(ZeitstempelText(QVariant(0)), QString());
    EXPECT_EQ(ZeitstempelText(QStringLiteral("1900-01-01T00:00:00")), QStringLiteral("01.01.1900"));
    EXPECT_EQ(ZeitstempelText(QStringLiteral("2024-12-10T08:05:03")), QStringLiteral("10.12.2024 08:05:03"));
    EXPECT_EQ(DatumFilterEintraege(),
              (QStringList{"Alle", "Nur heute", "Nur die letzten 6Tage", "Datumsauswahl"}));
    EXPECT_EQ(DatumsauswahlText(QDate(2024, 12, 1), QDate(2024, 12, 10)), QStringLiteral("Von 01.12.2024 bis 10.12.2024"));
}

TEST(SortierForm, RunChoice)
{
    std::vector<TSortierEintrag> leer;
    // An empty list is the only case that produces a message.
    EXPECT_EQ(LaufAuswahl(leer, std::nullopt).meldung, QStringLiteral("Es wurde keine Auswahl getroffen"));

    std::vector<TSortierEintrag> l{{1, "A", false, false}, {2, "B", false, false}, {3, "C", false, false}};
    auto a = LaufAuswahl(l, std::nullopt);
    EXPECT_FALSE(a.meldung);
    EXPECT_TRUE(a.ids.empty());
    // With nothing checked, the selected row is checked and run alone. Once any row is checked,
    // the selection is ignored.
    a = LaufAuswahl(l, 1);
    EXPECT_EQ(a.ids, std::vector<int>{2});
    EXPECT_TRUE(l[1].markiert);
    l[2].markiert = true;
    a = LaufAuswahl(l, 0);   // checked items count, the selection does not
    EXPECT_EQ(a.ids, (std::vector<int>{2, 3}));
    EXPECT_FALSE(l[0].markiert);
}

TEST(SortierForm, AutomaticRunCountdown)
{
    TAutoSortierung t;
    // Switching on starts at 10 seconds. Minutes and seconds are not zero-padded, for example
    // "0:9".
    t.Einschalten();
    EXPECT_EQ(t.Beschriftung(), QStringLiteral("Zeit bis zu nächsten Sortieren: 0:10"));
    QStringList texte;
    for (int i = 0; i < 10; ++i) {
        EXPECT_FALSE(t.Tick());
        texte << t.Beschriftung();
    }
    EXPECT_EQ(texte.front(), QStringLiteral("Zeit bis zu nächsten Sortieren: 0:9"));
    EXPECT_EQ(texte.back(), QStringLiteral("Zeit bis zu nächsten Sortieren: 0:0"));
    // The eleventh tick, past "0:0", returns true and resets the countdown to 600 s. The next tick
    // shows 599 s as "9:59".
    EXPECT_TRUE(t.Tick());
    EXPECT_EQ(t.Restsekunden(), 600);
    EXPECT_FALSE(t.Tick());
    EXPECT_EQ(t.Beschriftung(), QStringLiteral("Zeit bis zu nächsten Sortieren: 9:59"));
}

TEST(SortierForm, DateDialogTakesFourDigitYearsAndValidDatesOnly)
{
    struct Fall {
        const char *text;
        QDate erwartet;
    };
    // Day and month take one or two digits, and the year must have four. Surrounding spaces are
    // trimmed. An impossible day, a two-digit year, an empty mask and slashes all fail.
    const Fall faelle[] = {
        {"10.12.2024", QDate(2024, 12, 10)}, {"1.2.2024", QDate(2024, 2, 1)}, {" 29.02.2024 ", QDate(2024, 2, 29)},
        {"29.02.2023", QDate()},             {"31.04.2024", QDate()},         {"10.12.24", QDate()},
        {"  .  .    ", QDate()},             {"", QDate()},                   {"10/12/2024", QDate()},
    };
    for (const Fall &f : faelle) {
        const auto d = FilterDatumLesen(QString::fromLatin1(f.text));
        EXPECT_EQ(d.value_or(QDate()), f.erwartet) << f.text;
    }
    // 01.01.1990 and an invalid date produce an empty field. Any other date is filled in as
    // dd.MM.yyyy.
    EXPECT_EQ(FilterDatumVorgabe(QDate(1990, 1, 1)), QString());
    EXPECT_EQ(FilterDatumVorgabe(QDate()), QString());
    EXPECT_EQ(FilterDatumVorgabe(QDate(1990, 1, 2)), QStringLiteral("02.01.1990"));
    // An equal "von" and "bis" are accepted. A "von" after "bis" is refused, and an invalid date
    // is reported by its own text.
    EXPECT_FALSE(DatumsbereichPruefen(QStringLiteral("01.12.2024"), QStringLiteral("01.12.2024")));
    EXPECT_EQ(DatumsbereichPruefen(QStringLiteral("02.12.2024"), QStringLiteral("01.12.2024")),
              QStringLiteral("Das Datum \"von\" liegt nach dem Datum \"bis\"."));
    EXPECT_EQ(DatumsbereichPruefen(QStringLiteral("31.11.2024"), QStringLiteral("01.12.2024")),
              QStringLiteral("\"31.11.2024\" ist kein gültiges Datum (TT.MM.JJJJ)."));
}
