/*
 * A Google Test fixture that gives each test a newly created competition database, "sport.mdb", in
 * a folder named after its suite and test. It opens that database through a TDMWK handed a
 * ScriptedMessages, so every message during the test is recorded in `meldungen`. The query helpers
 * all go through the TDMWK's connection.
 */
#pragma once
// A fresh delivered competition database per test, opened through TDMWK,
// with helpers for shooting types and their option rows.
#include "core/database/competitiondb.h"
#include "core/database/dmwk.h"
#include "platform/sql.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <memory>

class WettkFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Example: suite "Schiessart", test "Anlegen" gives "<root>/work-Schiessart_Anlegen-<8
        // hex>/sport.mdb".
        const QString pfad = testing_support::FreshFolder(QString::fromLatin1(info->test_suite_name()) + u'_'
                                                          + QString::fromLatin1(info->name()))
                             + QStringLiteral("/sport.mdb");
        QString fehler;
        // A failed ASSERT in SetUp ends SetUp, and Google Test then skips the test body.
        ASSERT_TRUE(orvo::CreateCompetitionDatabase(pfad, &fehler)) << fehler.toStdString();
        meldungen = std::make_unique<testing_support::ScriptedMessages>();
        dmwk = std::make_unique<orvo::TDMWK>(*meldungen);
        ASSERT_TRUE(dmwk->DatenbankOeffnen(pfad, true));
    }
    void TearDown() override
    {
        // Reset in reverse order of creation, so the ScriptedMessages handed to TDMWK still exists
        // while TDMWK is destroyed.
        dmwk.reset();
        meldungen.reset();
    }
    QSqlDatabase db() const { return dmwk->Verbindung(); }
    // Meant for queries such as COUNT(*) that yield one value, read as long long.
    long long Anzahl(const QString &sql, const orvo::db::TParameter &p = {}) const
    {
        return orvo::db::Wert(db(), sql, p)->toLongLong();
    }
    int Einfuegen(const QString &sql, const orvo::db::TParameter &p = {})
    {
        // Returns the id of the new row.
        return orvo::db::Ausfuehren(db(), sql, p).lastInsertId().toInt();
    }
    int NeueSchiessart(const QString &name, const QString &scheibentyp = QStringLiteral("LG 10er Band"))
    {
        // Creates a shooting type with fixed settings and returns its new id; the tests vary only
        // the name and target type.
        return Einfuegen(QStringLiteral("INSERT INTO Wettk (Bezeichnung, Scheibentyp, ZehnerSerien, SchussProZwSumme, "
                                        "SchussProScheibe, Max_GSerien, Teilermessung) "
                                        "VALUES (:b, :t, 4, 10, 1, 10000, 'Ring')"),
                         {{":b", name}, {":t", scheibentyp}});
    }
    // The option rows of a type as "Option|str|int|float" lines, in a stable order.
    QStringList Optionen(int dpId) const
    {
        QStringList out;
        for (const QSqlRecord &r : orvo::db::Zeilen(
                 db(),
                 QStringLiteral("SELECT Option, Wert_str, Wert_int, Wert_float FROM WK_option WHERE DP_id = :id "
                                "ORDER BY Option, Wert_int, Wert_str"),
                 {{":id", dpId}}))
            out << QStringLiteral("%1|%2|%3|%4")
                       .arg(r.value(0).toString(), r.value(1).toString(),
                            r.value(2).isNull() ? QString() : r.value(2).toString(),
                            r.value(3).isNull() ? QString() : r.value(3).toString());
        return out;
    }
    QStringList WettkZeile(int dpId) const
    {
        QStringList out;
        const auto z = orvo::db::Zeilen(db(), QStringLiteral("SELECT * FROM Wettk WHERE DP_ID = :id"), {{":id", dpId}});
        if (z.empty())
            return out;
        // Each column of the found row becomes "name=value" in table order, so whole rows can be
        // compared. No row gives an empty list.
        for (int i = 0; i < z.front().count(); ++i)
            out << z.front().fieldName(i) + u'=' + z.front().value(i).toString();
        return out;
    }

    std::unique_ptr<testing_support::ScriptedMessages> meldungen;
    std::unique_ptr<orvo::TDMWK> dmwk;
};
