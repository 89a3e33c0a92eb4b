#pragma once
// Small member sources of each layout, built as SQLite files in a test.
#include "platform/sql.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QString>

namespace mgtest {

struct TMitglied {
    qlonglong Pass;
    int Gau;
    int Kennung;
    const char *Name;
    const char *Vorname;
    const char *Geburt;   // ISO
    QVariant Geschlecht;  // 1, 0, NULL (layouts 1, 2) or "M", "W", "" (layout 3)
    int Verein;
    const char *Ort;
};

// A plain read-write connection to a file, removed on destruction.
using TDirekt = testing_support::TDirekt;

// Members used by most tests.
const std::vector<TMitglied> &Standardmitglieder();

// The federation's central table (layout 1), with a tblMitglieder beside it
// to show that the central table wins.
QString ZentralQuelle(const QString &ordner);
// A competition database whose tblMitglieder (layout 2) holds the members.
QString WettkampfQuelle(const QString &ordner);
// The member program's database (layout 3) with the members.
QString MitgliederprogrammQuelle(const QString &ordner);

// setup.ini with [FILENAMES] DATENPFAD and MITGLPFAD.
void SetupIni(const QString &datenpfad, const QString &mitglpfad);

} // namespace mgtest
