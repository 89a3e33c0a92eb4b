#pragma once
// A fresh delivered competition database per test, opened through TDMWK.
#include "core/database/datamodules.h"
#include "core/database/dmwk.h"
#include "platform/sql.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QString>

#include <memory>

namespace dbtest {

// Creates the delivered database in a fresh folder; returns its path.
QString NeueDatenbank(const QString &ordnerName);

// A second plain connection to a file (foreign keys on), closed on
// destruction; for preparing and inspecting files outside TDMWK.
class TDirekt {
public:
    explicit TDirekt(const QString &pfad);
    ~TDirekt();
    QSqlDatabase db() const;
    long long Anzahl(const QString &tabelle) const;

private:
    QString m_name;
};

class DbFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    QSqlDatabase db() const { return dmwk->Verbindung(); }
    long long Anzahl(const QString &tabelle) const;
    // Inserts and returns the new id (last insert rowid).
    long long Einfuegen(const QString &sql, const orvo::db::TParameter &p = {});

    QString pfad;
    std::unique_ptr<testing_support::ScriptedMessages> meldungen;
    std::unique_ptr<orvo::TDMWK> dmwk;
};

} // namespace dbtest
