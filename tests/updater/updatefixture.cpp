/*
 * Helpers for the updater tests around a fresh folder and the test server. Programm makes program
 * bytes that carry a given version, Installieren writes them into the folder, Veroeffentlichen
 * serves content with its signature, and Stand takes a snapshot of the folder for before/after
 * comparisons. Einstellungen and Umgebung point a TInternetUpdate at that server and folder,
 * trusting the server's certificate and recording program starts in gestartet; Lauf runs one
 * update and waits for Beendet.
 */
#include "updatefixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QTimer>

namespace updatetest {

QByteArray Programm(const QString &version)
{
    QFile f(QStringLiteral(STELLVERTRETER_EXE));
    if (!f.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "stand-in program missing: " << STELLVERTRETER_EXE;
        return {};
    }
    QByteArray daten = f.readAll();
    // The note of the stamp: sizes 5 and 8, type 0x4f56, owner "Orvo".
    static const QByteArray kopf("\x05\0\0\0\x08\0\0\0\x56\x4f\0\0Orvo\0\0\0\0", 20);
    const qsizetype pos = daten.indexOf(kopf);
    const QStringList teile = version.split('.');
    if (pos < 0 || teile.size() != 4) {
        ADD_FAILURE() << "cannot stamp " << version.toStdString();
        return {};
    }
    for (int i = 0; i < 4; ++i) {
        // toUShort gives 0 for a part that is not a number or is above 65535.
        const uint16_t v = teile[i].toUShort();
        daten[pos + 20 + 2 * i] = char(v & 0xff);
        daten[pos + 21 + 2 * i] = char(v >> 8);
    }
    return daten;
}

QMap<QString, TDateiStand> Stand(const QString &ordner)
{
    QMap<QString, TDateiStand> stand;
    const QDir dir(ordner);
    // Hidden and system files are included so that any stray file shows up in a comparison.
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
        stand.insert(name, {f.readAll(), f.permissions()});
    }
    return stand;
}

QByteArray Liste(const std::vector<std::tuple<QString, QString, QString>> &eintraege)
{
    QByteArray text;
    for (const auto &[datei, version, kb] : eintraege) {
        text += "[" + datei.toLatin1() + "]\r\n";
        // A null version or size leaves its key out, which lets tests build lists that lack
        // AktVersion or KBytes; an empty but non-null string still writes "Key=".
        if (!version.isNull())
            text += "AktVersion=" + version.toLatin1() + "\r\n";
        if (!kb.isNull())
            text += "KBytes=" + kb.toLatin1() + "\r\n";
        text += "\r\n";
    }
    return text;
}

void UpdateFixture::SetUp()
{
    ASSERT_TRUE(server.Laeuft()) << server.Fehler().toStdString();
    ordner = testing_support::FreshFolder(QStringLiteral("programme"));
}

void UpdateFixture::Installieren(const QString &name, const QString &version, QFile::Permissions rechte)
{
    QFile f(ordner + "/" + name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Programm(version));
    f.close();
    ASSERT_TRUE(f.setPermissions(rechte));
}

void UpdateFixture::Veroeffentlichen(const QString &name, const QByteArray &inhalt)
{
    server.Setzen(name, inhalt);
    // The signature covers the name as well and is served under name + ".sig".
    server.Setzen(name + ".sig", orvo::DatenSignieren(paar.geheim, name, inhalt));
}

void UpdateFixture::ListeVeroeffentlichen(const QByteArray &liste)
{
    // The list is served as update.php and signed the same way as a program.
    Veroeffentlichen(QStringLiteral("update.php"), liste);
}

orvo::TUpdateEinstellungen UpdateFixture::Einstellungen()
{
    orvo::TUpdateEinstellungen e;
    e.host = server.Host();
    e.schluessel = QString::fromLatin1(paar.oeffentlich.toBase64());
    return e;
}

orvo::TUpdateUmgebung UpdateFixture::Umgebung()
{
    orvo::TUpdateUmgebung u;
    u.ordner = ordner;
    u.eigeneDatei = ordner + "/novaport";
    u.eigeneVersion = kEigeneVersion;
    u.vertrauteZertifikate = {server.Zertifikat()};
    // A short limit, so that failing downloads end quickly in the tests.
    u.zeitlimitMs = 1500;
    u.starten = [this](const QString &programm) {
        gestartet << programm;
        return true;
    };
    return u;
}

orvo::TUpdateAusgang UpdateFixture::Lauf(orvo::TInternetUpdate &update)
{
    status.clear();
    gestartet.clear();
    std::optional<orvo::TUpdateAusgang> ausgang;
    QEventLoop schleife;
    auto a = QObject::connect(&update, &orvo::TInternetUpdate::Status, [this](const QString &s) { status << s; });
    auto b = QObject::connect(&update, &orvo::TInternetUpdate::Beendet, [&](orvo::TUpdateAusgang x) {
        ausgang = x;
        schleife.quit();
    });
    // A safety timer, so a run that never ends cannot block the test.
    QTimer::singleShot(60000, &schleife, &QEventLoop::quit);
    update.RunUpdate();
    // If Beendet already came during RunUpdate, the loop is skipped.
    if (!ausgang)
        schleife.exec();
    // The lambdas capture the local ausgang and loop, so they must not fire after return.
    QObject::disconnect(a);
    QObject::disconnect(b);
    zeilen = update.Zeilen();
    if (!ausgang) {
        ADD_FAILURE() << "the update run did not end";
        return orvo::TUpdateAusgang::Fehler;
    }
    return *ausgang;
}

orvo::TUpdateAusgang UpdateFixture::Lauf()
{
    orvo::TInternetUpdate update(Einstellungen(), Umgebung(), dialoge);
    return Lauf(update);
}

} // namespace updatetest
