/*
 * Prepares a competition database for the payout tests: SetUp runs the base fixture, inserts the
 * single club 101001 that every starter made here belongs to and builds dam1 on the base fixture's
 * dmwk, and TearDown destroys dam1 before the base fixture is torn down. Tests then add starters
 * with bank details, disciplines, prize ranges and rankings through the helpers, which write
 * straight to db().
 */
#pragma once
// A delivered competition database with starters, disciplines, prizes and
// rankings for the payout and the bulk deletions.
#include "../database/dbfixture.h"

#include "shared/bank/iban.h"

#include <QStringList>

namespace auszahlung_test {

class AuszahlungFixture : public dbtest::DbFixture {
protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        orvo::db::Ausfuehren(db(), "INSERT INTO Verein (Vereinsnr, Name) VALUES ('101001', 'SG Musterdorf')");
        dam1 = std::make_unique<orvo::TDam1>(*dmwk);
    }
    void TearDown() override
    {
        // dam1 is built on dmwk, so it must go before the base fixture tears down.
        dam1.reset();
        DbFixture::TearDown();
    }

    void Starter(int nr, const QString &nachname, const QString &vorname, const QString &iban, const QString &bic)
    {
        orvo::db::Ausfuehren(db(),
                             "INSERT INTO Starter (Startnr, Nachname, Vorname, Vereinsnr, IBAN, BIC) "
                             "VALUES (:nr, :n, :v, '101001', :iban, :bic)",
                             {{":nr", nr}, {":n", nachname}, {":v", vorname}, {":iban", iban}, {":bic", bic}});
    }
    // A discipline; `gesperrt` locks its sorting.
    int Disziplin(const QString &titel, bool gesperrt = false)
    {
        // Returns the value from Einfuegen, which Preis and Rang take as the discipline id.
        return int(Einfuegen("INSERT INTO Wettb_def (Titel, Sortierung, selekt) VALUES (:t, 'ringe', :s)",
                             {{":t", titel}, {":s", gesperrt ? 1 : 0}}));
    }
    void Preis(int disziplin, int von, int bis, const QString &betrag, bool geld = true)
    {
        // JaNeinWert turns geld into the yes/no value stored in geldpreis.
        orvo::db::Ausfuehren(db(),
                             "INSERT INTO preise (id, rangvon, rangbis, geldpreis, betrag) VALUES (:id, :v, :b, :g, :betrag)",
                             {{":id", disziplin}, {":v", von}, {":b", bis}, {":g", orvo::db::JaNeinWert(geld)},
                              {":betrag", betrag}});
    }
    void Rang(int disziplin, int startnr, int rang)
    {
        // Every rank gets the same main result 100, unit R and MID -1.
        orvo::db::Ausfuehren(db(),
                             "INSERT INTO Raenge (ErgListID, Startnr, Rang, HauptErg, Einheit, MID) "
                             "VALUES (:d, :s, :r, 100, 'R', -1)",
                             {{":d", disziplin}, {":s", startnr}, {":r", rang}});
    }

    // The user of the payout (the data modules tell theirs to `meldungen`).
    testing_support::ScriptedMessages dialoge;
    std::unique_ptr<orvo::TDam1> dam1;
};

} // namespace auszahlung_test
