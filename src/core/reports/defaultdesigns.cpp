#include "core/reports/defaultdesigns.h"

#include "platform/sql.h"
#include "core/reports/designstore.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>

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
        QFile f(pfad);
        if (!f.open(QIODevice::ReadOnly))
            throw db::TDatenbankFehler(QStringLiteral("Der Report %1 fehlt.").arg(pfad));
        const int id = designs.Speichern(f.readAll());
        const QString datei = QFileInfo(pfad).fileName();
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

} // namespace orvo
