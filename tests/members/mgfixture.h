#pragma once
// Member databases for the tests: a fresh delivered file, a plain connection
// beside the program's, and members put in directly.
#include "members/dm.h"
#include "platform/sql.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QString>

namespace mgtest {

// A fresh delivered member database in its own folder.
QString NeueDatenbank(const QString &name = QStringLiteral("mg"));

// A plain read-write connection to a file with the relations enforced,
// removed on destruction.
class TDirekt : public testing_support::TDirekt {
public:
    explicit TDirekt(const QString &pfad) : testing_support::TDirekt(pfad, true) {}
};

// A data module opened on a file; what its datasets refuse is collected.
struct TOffen {
    explicit TOffen(const QString &pfad);
    orvo::TDM dm;
    QStringList abgelehnt;
};

// Puts a member in directly.
void Mitglied(const QSqlDatabase &db, int nr, const QString &name, const QString &vorname,
              const QString &ort = QString());

// A line of the central bank's bank-code file.
QByteArray BlzZeile(const char *blz, char eb, const QString &ort, const QString &bic,
                    const QString &name = QStringLiteral("Kurz"));

// The product key of the test's registry, created when missing.
void Produktschluessel(const QString &wert, const QString &name);

// The registry file the programs of this test run use.
QString RegistryDatei();
// Starts a test with no registry at all.
void RegistryLeeren();

} // namespace mgtest
