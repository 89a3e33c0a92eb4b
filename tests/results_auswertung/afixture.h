#pragma once
// A fresh competition database per test with helpers that fill shooting
// types, disciplines, starters and their series rows directly, and read the
// ranking back as text rows.
#include "platform/sql.h"
#include "results/auswertung/disziplinauswerten.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <initializer_list>
#include <vector>

class AuswertungFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A shooting type; `messung` is its Teilermessung ("Ring", "ZR",
    // "RingBlattl", "Blattl").
    int Schiessart(const QString &name, int zehnerSerien = 1, const QString &messung = QStringLiteral("RingBlattl"),
                   const QString &waffe = QStringLiteral("LG"), const QVariant &selekt1 = QVariant());
    // A discipline with "DP_ID" rows for the types.
    int Disziplin(const QString &titel, const QString &sortierung, std::initializer_list<int> typen, int summeR = 0,
                  int summeB = 0, bool alleKlassen = true, bool mannschaft = false);
    void Option(int disziplin, const QString &name, const QVariant &in = QVariant(), const QVariant &st = QVariant(),
                const QVariant &fl = QVariant());
    void Veranstaltung(const QString &option, const QVariant &str, const QVariant &fl = QVariant());
    void Starter(int startnr, const QString &klasse = QStringLiteral("SK"));
    // A series row at position `pos` of the starter's result in the type
    // (the starter and the result are created when missing); `teiler` x 100.
    int Serie(int startnr, int dp, int pos, double summe, std::vector<int> teiler = {},
              const QString &datum = QStringLiteral("2024-12-10T10:00:00"));
    // Series rows at the positions 1, 2, 3 ... with these sums.
    void Serien(int startnr, int dp, std::initializer_list<double> summen);

    orvo::TDisziplinAuswertung Auswerten(int disziplin, orvo::TAuswertungsCode code,
                                         orvo::TAuswertungsUmgebung umgebung = {});

    // The stored ranking in rank order, one text per row:
    // "<rang> #<startnr> <HauptErg> <Einheit> [<TeilErg>] E: <E1> <E2> ..."
    // (E values up to the last written one, "-" for an empty one).
    QStringList Rangliste(int disziplin) const;
    // Only "E21 .. E25" of the rows in rank order.
    QStringList Abstaende(int disziplin) const;
    long long Anzahl(const QString &sql, const orvo::db::TParameter &p = {}) const;
    QVariant Zeitstempel(int disziplin) const;

    QSqlDatabase db;
    QString pfad;

private:
    QString m_name;
};

QString Zahl(const QVariant &v);
