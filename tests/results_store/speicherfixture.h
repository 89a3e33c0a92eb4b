#pragma once
// A fresh competition database with three shooting types and two starters,
// scripted answers for the saves, and the stored rows as readable lines.
#include "results/erfassung/ergebnisspeicher.h"
#include "support/wettkfixture.h"

#include <deque>
#include <map>

// The user of the saves: records what they ask and tell as "Frage: ...",
// "Fehler: ...", "Warnung: ...", "Meldung: ..." (and "Rot: ..." for the
// red window) and answers OK/Cancel questions from `antworten` (OK when
// empty).
class TSkriptRueckfragen : public testing_support::ScriptedMessages {
public:
    orvo::MsgResult Show(const orvo::MessageRequest &request) override
    {
        using orvo::MsgType;
        const char *art = request.type == MsgType::Confirmation ? "Frage: "
                          : request.type == MsgType::Error      ? "Fehler: "
                          : request.type == MsgType::Warning    ? "Warnung: "
                                                                : "Meldung: ";
        log << QString::fromLatin1(art) + request.text;
        const orvo::MsgResult vorgabe = ScriptedMessages::Show(request);
        if ((request.buttons & orvo::mbCancel) && !antworten.empty()) {
            const bool ok = antworten.front();
            antworten.pop_front();
            return ok ? orvo::MsgResult::Ok : orvo::MsgResult::Cancel;
        }
        return vorgabe;
    }

    std::deque<bool> antworten;
    QStringList log;
};

class SpeicherFixture : public WettkFixture {
protected:
    void SetUp() override
    {
        WettkFixture::SetUp();
        a = NeueSchiessart(QStringLiteral("A"));   // 4 series of 10
        b = NeueSchiessart(QStringLiteral("B"));
        c = NeueSchiessart(QStringLiteral("C"));
        orvo::db::Ausfuehren(db(), QStringLiteral("UPDATE Wettk SET ZehnerSerien = 2 WHERE DP_ID = :id"), {{":id", c}});
        orvo::db::Ausfuehren(db(), QStringLiteral("INSERT INTO Starter (Startnr, Nachname, Vorname) VALUES "
                                                  "(7, 'Maier', 'Anna'), (8, 'Huber', 'Sepp')"));
        speicher = std::make_unique<orvo::TErgebnisSpeicher>([this] { return db(); }, rueckfragen);
        speicher->FehlerRotAnzeigen = [this](const QString &text) { rueckfragen.log << QStringLiteral("Rot: ") + text; };
        speicher->Uhr = [this] { return uhr; };
        speicher->Jetzt = [] { return QDateTime(QDate(2024, 5, 11), QTime(14, 30, 5)); };
        speicher->Spaeter = [this](int ms, std::function<void()> weiter) {
            pausen.push_back(ms);
            if (vorWeiter)
                vorWeiter(static_cast<int>(pausen.size()));
            weiter();
        };
    }
    void TearDown() override
    {
        speicher.reset();
        WettkFixture::TearDown();
    }

    QString Name(int dpId) const
    {
        return orvo::db::Wert(db(), QStringLiteral("SELECT Bezeichnung FROM Wettk WHERE DP_ID = :id"), {{":id", dpId}})
            ->toString();
    }

    // A result of `startnr` in `dpId` whose series stand at positions 1..p.
    int Vorhanden(int startnr, int dpId, int p)
    {
        const int erg = Einfuegen(QStringLiteral("INSERT INTO Ergebnis (Startnr, DP_Id) VALUES (:nr, :dp)"),
                                  {{":nr", startnr}, {":dp", dpId}});
        for (int pos = 1; pos <= p; ++pos) {
            const int sch = Einfuegen(QStringLiteral("INSERT INTO Scheiben (Summe) VALUES (0)"));
            alt.insert({sch, pos});
            Einfuegen(QStringLiteral("INSERT INTO Zuordnung (Erg_id, Pos, Scheiben_id) VALUES (:e, :p, :s)"),
                      {{":e", erg}, {":p", pos}, {":s", sch}});
        }
        return erg;
    }

    // Every result as "startnr type", in id order.
    QStringList Ergebnisse() const
    {
        QStringList out;
        for (const QSqlRecord &r : orvo::db::Zeilen(
                 db(), QStringLiteral("SELECT e.Startnr, w.Bezeichnung FROM Ergebnis e JOIN Wettk w ON w.DP_ID = e.DP_Id "
                                      "ORDER BY e.Erg_id")))
            out << r.value(0).toString() + u' ' + r.value(1).toString();
        return out;
    }

    // Every link as "startnr type pos series", where the series is "neuK"
    // for the K-th series of the saves in `neu` and "alt" for rows made by
    // Vorhanden; ordered by result, then position.
    QStringList Links(const std::vector<int> &neu) const
    {
        QStringList out;
        for (const QSqlRecord &r : orvo::db::Zeilen(
                 db(), QStringLiteral("SELECT e.Startnr, w.Bezeichnung, z.Pos, z.Scheiben_id FROM Zuordnung z "
                                      "JOIN Ergebnis e ON e.Erg_id = z.Erg_id JOIN Wettk w ON w.DP_ID = e.DP_Id "
                                      "ORDER BY e.Erg_id, z.Pos"))) {
            const int sch = r.value(3).toInt();
            QString serie = QStringLiteral("?%1").arg(sch);
            for (std::size_t k = 0; k < neu.size(); ++k)
                if (neu[k] == sch)
                    serie = QStringLiteral("neu%1").arg(k + 1);
            if (alt.count(sch))
                serie = QStringLiteral("alt");
            out << QStringLiteral("%1 %2 %3 %4").arg(r.value(0).toString(), r.value(1).toString(),
                                                     r.value(2).toString(), serie);
        }
        return out;
    }

    // A stored series as "Summe | T R W F | ..." over its written shots.
    QString Serie(int schId) const
    {
        const auto z = orvo::db::Zeilen(db(), QStringLiteral("SELECT * FROM Scheiben WHERE Sch_id = :id"), {{":id", schId}});
        if (z.empty())
            return QStringLiteral("fehlt");
        const QSqlRecord &r = z.front();
        QString out = r.value(QStringLiteral("Summe")).toString();
        for (int n = 1; n <= 15 && !r.value(QStringLiteral("R%1").arg(n)).isNull(); ++n)
            out += QStringLiteral(" | %1 %2 %3 %4")
                       .arg(r.value(QStringLiteral("T%1").arg(n)).toString(), r.value(QStringLiteral("R%1").arg(n)).toString(),
                            r.value(QStringLiteral("W%1").arg(n)).toString(), r.value(QStringLiteral("F%1").arg(n)).toString());
        return out;
    }

    long long Zeilen(const QString &tabelle) const
    {
        return Anzahl(QStringLiteral("SELECT count(*) FROM ") + tabelle);
    }

    // A machine save; returns the report.
    orvo::TSpeicherBericht Maschine(const orvo::TMaschinenLesung &lesung)
    {
        orvo::TSpeicherBericht bericht;
        int aufrufe = 0;
        speicher->ErgebnisseSpeichern(lesung, [&](const orvo::TSpeicherBericht &b) {
            bericht = b;
            ++aufrufe;
        });
        EXPECT_EQ(aufrufe, 1) << "the save reports exactly once";
        return bericht;
    }

    int a = 0, b = 0, c = 0;
    qint64 uhr = 100000;
    std::vector<int> pausen;
    std::function<void(int)> vorWeiter;   // runs before the n-th continuation
    std::map<int, int> alt;               // Sch_id -> position, rows made by Vorhanden
    TSkriptRueckfragen rueckfragen;
    std::unique_ptr<orvo::TErgebnisSpeicher> speicher;
};

// A selection row from a type id and its marks as text ("X X" = columns 1 and 3).
inline orvo::TAuswahlZeile Zeile(int dpId, const QString &marken)
{
    orvo::TAuswahlZeile z;
    z.DpId = dpId;
    for (int i = 0; i < marken.size() && i < orvo::kMaxSerien; ++i)
        z.Serien[static_cast<std::size_t>(i)] = orvo::IstSerienMarke(marken.mid(i, 1));
    return z;
}

// A machine reading of `serien` series of `schuss` recognised shots
// (ring 10, 9, 8, ... teiler 100 x n, angle 0).
inline orvo::TMaschinenLesung Lesung(int startnr, int serien, int schuss, std::vector<orvo::TAuswahlZeile> auswahl)
{
    orvo::TMaschinenLesung l;
    l.Startnr = startnr;
    l.Serienanzahl = serien;
    l.SchussProSerie = schuss;
    l.Auswahl = std::move(auswahl);
    for (int n = 1; n <= serien * schuss && n <= orvo::kLetzterSchuss; ++n)
        l.Schuesse[n] = orvo::TSchuss{100.0f * static_cast<float>(n), 0.0f, static_cast<float>(10 - (n - 1) % 10),
                                      orvo::kFlagsErkannt};
    return l;
}
