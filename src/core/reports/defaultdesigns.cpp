#include "core/reports/defaultdesigns.h"

#include "platform/sql.h"
#include "core/reports/designstore.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlRecord>

#include <utility>
#include <vector>

namespace orvo {

namespace {

// Event options that name a default design by its file.
struct TVerknuepfung {
    const char *datei;
    const char *option;
};
constexpr TVerknuepfung kOptionen[] = {
    {"Vereinskarte.QR2", "VKARTE"},
    {"Gaukarte.QR2", "GKARTE"},
    {"AnmeldungAdressenErgHefte.QR2", "PANERGHFT"},
    {"AnmeldungAdressenEinladungen.QR2", "PANEINLAD"},
};
constexpr auto kStartbollette = "Bollette.QR2";

// Former delivered versions of default designs, by file.
struct TFruehereFassung {
    const char *datei;
    int laenge;
    const char *sha256;
};
constexpr TFruehereFassung kFruehereFassungen[] = {
    // The target label that read the starter's results (there are none yet at
    // the cash desk, so every label came out empty) and left the code sold
    // aside.
    {"Scheibenbarcode.QR2", 2241, "b4595c0259e1ffe8adbe60e0a5efd01c99998cb904a51fdabdc01c12c1379fad"},
};

QByteArray DesignDatei(const QString &datei)
{
    QFile f(QStringLiteral(":/reports/") + datei);
    if (!f.open(QIODevice::ReadOnly))
        throw db::TDatenbankFehler(QStringLiteral("Der Report %1 fehlt.").arg(datei));
    return f.readAll();
}

// The rows of qrdesigns that hold a former version: id and file.
std::vector<std::pair<int, QString>> VeralteteZeilen(const QSqlDatabase &db)
{
    std::vector<std::pair<int, QString>> zeilen;
    if (!db::TabelleVorhanden(db, QStringLiteral("qrdesigns")))
        return zeilen;
    for (const TFruehereFassung &f : kFruehereFassungen) {
        for (const QSqlRecord &r : db::Zeilen(db, QStringLiteral("SELECT qrd_id, qrd FROM qrdesigns WHERE length(qrd) = :n "
                                                                 "ORDER BY qrd_id"),
                                              {{QStringLiteral(":n"), f.laenge}})) {
            const QByteArray summe =
                QCryptographicHash::hash(r.value(1).toByteArray(), QCryptographicHash::Sha256).toHex();
            if (summe == QByteArray(f.sha256))
                zeilen.emplace_back(r.value(0).toInt(), QString::fromLatin1(f.datei));
        }
    }
    return zeilen;
}

} // namespace

QStringList StandardDesignDateien()
{
    QStringList dateien;
    const QDir ordner(QStringLiteral(":/reports"));
    for (const QString &name : ordner.entryList({QStringLiteral("*.QR2")}, QDir::Files, QDir::Name))
        dateien << ordner.filePath(name);
    return dateien;
}

void StandardDesignsEinspielen(const QSqlDatabase &db)
{
    db::TTransaktion t(db);
    TDesignTabelle designs(db);
    for (const QString &pfad : StandardDesignDateien()) {
        const QString datei = QFileInfo(pfad).fileName();
        const int id = designs.Speichern(DesignDatei(datei));
        if (datei == QLatin1String(kStartbollette)) {
            db::Ausfuehren(db,
                           QStringLiteral("INSERT OR IGNORE INTO bouletten (waffe, klasse, Qrd_id1, Preis, userklbez) "
                                          "SELECT d.ABKUERZUNG, k.Kurzb, :id, 0, k.Bezeichnung FROM DISZIP d, Klasse k "
                                          "WHERE d.ABKUERZUNG IS NOT NULL AND k.Kurzb IS NOT NULL"),
                           {{QStringLiteral(":id"), id}});
        }
        for (const TVerknuepfung &v : kOptionen) {
            if (datei != QLatin1String(v.datei))
                continue;
            db::Ausfuehren(db, QStringLiteral("DELETE FROM Veranstaltung WHERE Option = :option"),
                           {{QStringLiteral(":option"), QString::fromLatin1(v.option)}});
            db::Ausfuehren(db, QStringLiteral("INSERT INTO Veranstaltung (Option, Wert_int) VALUES (:option, :id)"),
                           {{QStringLiteral(":option"), QString::fromLatin1(v.option)}, {QStringLiteral(":id"), id}});
        }
    }
    t.Commit();
}

bool StandardDesignsVeraltet(const QSqlDatabase &db)
{
    return !VeralteteZeilen(db).empty();
}

QStringList StandardDesignsErneuern(const QSqlDatabase &db)
{
    QStringList titel;
    db::TTransaktion t(db);
    TDesignTabelle designs(db);
    for (const auto &[id, datei] : VeralteteZeilen(db)) {
        designs.Speichern(DesignDatei(datei), id);
        titel << designs.Design(id).value_or(TQrDesign{}).bez;
    }
    t.Commit();
    return titel;
}

} // namespace orvo
