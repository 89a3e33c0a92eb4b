#pragma once
// Member databases for the tests: a fresh delivered file, a plain connection
// beside the program's, and members put in directly.
#include "platform/sql.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QString>

namespace mgtest {

// A fresh delivered member database in its own folder.
QString NeueDatenbank(const QString &name = QStringLiteral("mg"));

// A plain read-write connection to a file, removed on destruction.
class TDirekt {
public:
    explicit TDirekt(const QString &pfad);
    ~TDirekt();
    TDirekt(const TDirekt &) = delete;
    TDirekt &operator=(const TDirekt &) = delete;
    QSqlDatabase db() const;

private:
    QString m_name;
};

// Puts a member in directly.
void Mitglied(const QSqlDatabase &db, int nr, const QString &name, const QString &vorname,
              const QString &ort = QString());

// The product key of the test's registry, created when missing.
void Produktschluessel(const QString &wert, const QString &name);

// The registry file the programs of this test run use.
QString RegistryDatei();
// Starts a test with no registry at all.
void RegistryLeeren();

} // namespace mgtest
