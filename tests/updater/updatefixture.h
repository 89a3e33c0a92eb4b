#pragma once
// A program folder, a signing key pair of this test, the local HTTPS server
// and the helpers to publish files and run the updater against them.
#include "testserver.h"
#include "support/testsupport.h"
#include "updater/internetupdate.h"
#include "updater/signatur.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QMap>

#include <tuple>
#include <vector>

namespace updatetest {

inline const QString kEigeneVersion = QStringLiteral("1.0.0.1");

// The stand-in program with its stamp set to `version` ("a.b.c.d").
QByteArray Programm(const QString &version);

struct TDateiStand {
    QByteArray inhalt;
    QFile::Permissions rechte;
    bool operator==(const TDateiStand &o) const { return inhalt == o.inhalt && rechte == o.rechte; }
};
// Every file of a folder, hidden ones included.
QMap<QString, TDateiStand> Stand(const QString &ordner);

// The text of a version list: (file, AktVersion, KBytes) per section.
QByteArray Liste(const std::vector<std::tuple<QString, QString, QString>> &eintraege);

class UpdateFixture : public ::testing::Test {
public:  // the tables of cases reach into the fixture
    void SetUp() override;

    void Installieren(const QString &name, const QString &version,
                      QFile::Permissions rechte = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                  QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                                  QFile::ExeOther);
    // Serves a file with its signature under the test's key.
    void Veroeffentlichen(const QString &name, const QByteArray &inhalt);
    void ListeVeroeffentlichen(const QByteArray &liste);

    orvo::TUpdateUmgebung Umgebung();
    orvo::TUpdateEinstellungen Einstellungen();
    // Runs an update to its end (at most 60 s).
    orvo::TUpdateAusgang Lauf(orvo::TInternetUpdate &update);
    orvo::TUpdateAusgang Lauf();

    TTestServer server;
    orvo::TSchluesselpaar paar = orvo::NeuesSchluesselpaar();
    QString ordner;
    testing_support::ScriptedMessages dialoge;
    QStringList status;        // status texts of the last run
    QStringList gestartet;     // programs the last run started
    std::vector<orvo::TUpdateZeile> zeilen;  // the rows after the last run
};

} // namespace updatetest
