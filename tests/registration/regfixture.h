#pragma once
// A fresh delivered competition database per test with a few clubs.
#include "platform/sql.h"
#include "registration/starter/mitgliederzugriff.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QString>

#include <map>
#include <memory>

namespace regtest {

// An open connection to a file (foreign keys on, busy timeout), removed on
// destruction.
class TVerbindung {
public:
    explicit TVerbindung(const QString &pfad, int sperrMs = 5000);
    ~TVerbindung();
    QSqlDatabase db() const;

private:
    QString m_name;
};

// A member source held in memory.
class TTestQuelle : public orvo::TMitgliederZugriff {
public:
    std::optional<orvo::TMitglied> MitgliedSuchen(const QString &nummer, const QString &vereinsnr) override;
    std::optional<orvo::TMitgliederVerein> VereinSuchen(int verein) override;
    std::vector<orvo::TMitgliederVerein> AlleVereine() override;
    orvo::TMitgliederQuelle Quelle() const override { return beschreibung; }

    // The layout the source tells (member numbers or pass numbers).
    orvo::TMitgliederQuelle beschreibung = orvo::LayoutBeschreibung(orvo::TMitgliederLayout::Keins);
    std::map<QString, orvo::TMitglied> mitglieder;
    std::map<int, orvo::TMitgliederVerein> vereine;
};

class RegFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    QSqlDatabase db() const { return verbindung->db(); }
    long long Anzahl(const QString &sql, const orvo::db::TParameter &p = {}) const;
    void Verein(const QString &nr, const QString &kurz);
    void Starter(int startnr, const QString &passnr, const QString &vereinsnr = QStringLiteral("123001"),
                 const QString &waffe = QString());

    QString pfad;
    std::unique_ptr<testing_support::ScriptedMessages> meldungen;
    std::unique_ptr<TVerbindung> verbindung;
};

} // namespace regtest
