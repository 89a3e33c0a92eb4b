/*
 * Fills the competition database with three starters and four shooting types, then builds a cash
 * desk over it for the tests. SetUp extends WettkFixture's database with starters 17, 18 and 19
 * (the last without class) and the types LG, LP, DP and JG with their option rows, and only then
 * calls NeueKasse. NeueKasse replaces the desk's Etikett callback with one that records each
 * (start number, code) pair instead of printing. The helpers sell through the desk's public steps,
 * write earlier sales straight into the Kassen table, read the journal back as text and look up an
 * offer by code.
 */
#pragma once
// A competition database with three starters and four shooting types with
// prices, re-buy limits and class rows, and a cash desk on it whose labels
// are recorded.
#include "registration/kasse/kasse.h"
#include "support/wettkfixture.h"

#include <QSqlRecord>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class KasseFixture : public WettkFixture {
protected:
    void SetUp() override
    {
        WettkFixture::SetUp();
        // The database may be missing after a fatal failure in the base setup, so nothing is
        // inserted then.
        if (HasFatalFailure())
            return;
        // Two code letters are what Aktivieren demands; with 1 the desk refuses (see the
        // activation test). Level 1 refuses counts over the re-buy limit, while level 0 asks
        // first.
        setupdat.KennbuchstabenAnzahl = 2;
        ausw.Restriktionsstufe = 1;
        // Starter 19 has a NULL class, so he sees only types whose class row is "keine".
        Einfuegen(QStringLiteral("INSERT INTO Starter (Startnr, Vorname, Nachname, KLasse) VALUES "
                                 "(17, 'Anna', 'Huber', 'DK'), (18, 'Hans', 'Maier', 'SK'), (19, 'Max', 'Ohneklasse', NULL)"));
        // LG costs 2.5 with a re-buy limit of 5; LP has no limit. Both are open to every class
        // through the class value "keine".
        lg = Schiessart(QStringLiteral("Luftgewehr"), QStringLiteral("LG"), 2.5, 5, {QStringLiteral("keine")});
        lp = Schiessart(QStringLiteral("Luftpistole"), QStringLiteral("LP"), 1.2, std::nullopt, {QStringLiteral("keine")});
        // Open to two classes; listed once for either.
        dk = Schiessart(QStringLiteral("Damenpokal"), QStringLiteral("DP"), 3.0, 2,
                        {QStringLiteral("DK"), QStringLiteral("SK")});
        // Another class only; an option row of another kind carrying "DK"
        // does not open it.
        jg = Schiessart(QStringLiteral("Jugendscheibe"), QStringLiteral("JG"), 1.0, std::nullopt, {QStringLiteral("JU")});
        // This row has the value "DK" but the option ZKomb rather than Klasse, so JG must stay
        // closed to Anna (DK).
        Einfuegen(QStringLiteral("INSERT INTO WK_option (DP_id, Option, Wert_str) VALUES (:id, 'ZKomb', 'DK')"),
                  {{":id", jg}});
        NeueKasse();
    }

    void NeueKasse()
    {
        // The desk gets the connection through a callable, so each use fetches the fixture's
        // current db() rather than one kept copy.
        kasse = std::make_unique<orvo::TKasse>([this] { return db(); }, setupdat, ausw, *meldungen);
        // Always reports success, so in these tests a label never fails. The tests compare
        // etiketten with the labels they expect.
        kasse->Etikett = [this](int nr, const QString &kz) {
            etiketten.emplace_back(nr, kz);
            return true;
        };
    }

    // Creates the type, sets its ScheibenKZ, and then adds option rows: Preis as Wert_float,
    // Nachkauf as Wert_int, and one Klasse row per class. A missing price or limit writes no row,
    // and an empty class list writes no Klasse row at all.
    int Schiessart(const QString &name, const QString &kz, std::optional<double> preis, std::optional<int> nachkauf,
                   const QStringList &klassen)
    {
        const int id = NeueSchiessart(name);
        orvo::db::Ausfuehren(db(), QStringLiteral("UPDATE Wettk SET ScheibenKZ = :kz WHERE DP_ID = :id"),
                             {{":kz", kz}, {":id", id}});
        if (preis)
            Einfuegen(QStringLiteral("INSERT INTO WK_option (DP_id, Option, Wert_float) VALUES (:id, 'Preis', :p)"),
                      {{":id", id}, {":p", *preis}});
        if (nachkauf)
            Einfuegen(QStringLiteral("INSERT INTO WK_option (DP_id, Option, Wert_int) VALUES (:id, 'Nachkauf', :n)"),
                      {{":id", id}, {":n", *nachkauf}});
        for (const QString &k : klassen)
            Einfuegen(QStringLiteral("INSERT INTO WK_option (DP_id, Option, Wert_str) VALUES (:id, 'Klasse', :k)"),
                      {{":id", id}, {":k", k}});
        return id;
    }

    // Journal rows as "Kasse|Startnr|KZ|Btext|anzahl|Epreis" in booking order.
    QStringList Journal() const
    {
        QStringList out;
        // Each row becomes its six columns joined by "|", for example "0|17|LG|Luftgewehr|3|2.5".
        // A NULL column gives an empty field, as in deposit rows "1||++|...".
        for (const QSqlRecord &r : orvo::db::Zeilen(
                 db(), QStringLiteral("SELECT Kasse, Startnr, SA_KZ, Btext, anzahl, Epreis FROM Kassen ORDER BY ID")))
            out << QStringLiteral("%1|%2|%3|%4|%5|%6")
                       .arg(r.value(0).toString(), r.value(1).toString(), r.value(2).toString(), r.value(3).toString(),
                            r.value(4).toString(), r.value(5).toString());
        return out;
    }

    // Sells: start number, then code and count per pair.
    bool Verkaufen(const QString &startnr, const std::vector<std::pair<QString, QString>> &zeilen)
    {
        // Stops at the first refused step and returns false, so the lines after a refused one are
        // never entered. An empty list only opens the starter.
        if (!kasse->StarterOeffnen(startnr))
            return false;
        for (const auto &[kz, anzahl] : zeilen)
            if (!kasse->KennzeichenEingeben(kz) || !kasse->AnzahlEingeben(anzahl))
                return false;
        return true;
    }

    // Earlier sales of a starter, booked straight into the journal.
    void Vorher(int startnr, const QString &kz, int anzahl)
    {
        // The ID is one above the current maximum (1 on an empty table). The row is booked at desk
        // 0 with the text 'vorher' and the unit price 2.5, whatever the code.
        Einfuegen(QStringLiteral("INSERT INTO Kassen (ID, Kasse, Startnr, SA_KZ, Btext, anzahl, Epreis) VALUES "
                                 "((SELECT COALESCE(MAX(ID), 0) + 1 FROM Kassen), 0, :nr, :kz, 'vorher', :a, 2.5)"),
                  {{":nr", startnr}, {":kz", kz}, {":a", anzahl}});
    }

    const orvo::TKassenAngebot *Angebot(const QString &kz) const
    {
        // Exact, case-sensitive match on kz; returns nullptr when no offer has that code.
        for (const orvo::TKassenAngebot &a : kasse->Angebote())
            if (a.kz == kz)
                return &a;
        return nullptr;
    }

    orvo::TSetupdat setupdat;
    orvo::tSetupdatausw ausw;
    std::unique_ptr<orvo::TKasse> kasse;
    std::vector<std::pair<int, QString>> etiketten;
    // The ids of the four types that SetUp created.
    int lg = 0, lp = 0, dk = 0, jg = 0;
};
