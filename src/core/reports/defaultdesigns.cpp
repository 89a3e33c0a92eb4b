#include "core/reports/defaultdesigns.h"

#include "platform/sql.h"
#include "core/reports/designstore.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlRecord>

#include <iterator>
#include <map>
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

// Former delivered versions of the delivered designs: the file (below
// resources/reports), the length and the SHA-256 of its bytes as they were
// delivered, and so stored. tools/fruehere-designs.sh prints these rows from
// the history of the files; after a design is changed, rerun it and put its
// rows here. What the versions got wrong:
// - Scheibenbarcode: the target label read the starter's results (there are
//   none yet at the cash desk, so every label came out empty) and left the
//   code sold aside.
// - Names of people in byte order instead of the German alphabetical order
//   (Preisgelder, the address exports of the starter list, the member lists).
// - Preisgelder: an amount with a decimal point read as a thousands one.
// - The result-list templates printed the first value (E1) instead of the one
//   the starter was ranked by, and empty series as 0.
// - The member program's lists: bank-data checks that refused a member
//   without BIC or an IBAN typed in groups, error and fee texts cut off, a
//   grouped IBAN cut off at the page's edge.
// - Nearly every list and card: columns too narrow for a real club's names,
//   clubs, places and phone numbers; results with tenths rounded to whole
//   rings; team lists split a team at a page break; the result lists named
//   neither the event nor the discipline.
struct TFruehereFassung {
    const char *datei;
    int laenge;
    const char *sha256;
};
constexpr TFruehereFassung kFruehereFassungen[] = {
    {"AnmeldungAdressenEinladungen.QR2", 1885, "48be088bd71bd860c61fb17082cf7158e27614118e12c226fab56b3619e13289"},
    {"AnmeldungAdressenEinladungen.QR2", 1934, "6bd74e9842eb89ac60e3d670535ca7c2422d05d5fa4e19cd91947defa374bd97"},
    {"AnmeldungAdressenErgHefte.QR2", 1896, "9c654f2570af733bd69bbb9510f8c53618b153998c76be39761bc5db733de218"},
    {"AnmeldungAdressenErgHefte.QR2", 1945, "41548f9279d4fd1fe9606813b2bfa57097710372f7d47f18743892bbce324790"},
    {"AnmeldungStarterliste.QR2", 4757, "54a9dd7f77d32e4a54edb41eba570119b5f9d8e2c5bd5fea1f17b10f1b28738c"},
    {"Bollette.QR2", 3674, "d6888605bdff283f07e795743ffee2bcdf9281f0714d0656b04be2771a5d5058"},
    {"Ergebnisabfrage.QR2", 4977, "2661dd2279a116b18efe2ec8949f55be7f3b0ec6b7d684f97127c01df2ad9489"},
    {"Gaukarte.QR2", 5078, "cffa4a528cf412ad035a91e1153ea17f39373fb2994ab4857ac829951e8a32d0"},
    {"Preisgelder.QR2", 5130, "47c5088152204cd0e1107011f1e9236a5909d0302b540d5a6eb193ff141c29ab"},
    {"Preisgelder.QR2", 5373, "00728547c519c556d0c0ce36f6aa746f826ee442b38d76abd22aad9b9a4682b9"},
    {"Preisgelder.QR2", 5422, "064acb6a4da94b6508afde94738c4f45056086915372b067aa91b65f88368daf"},
    {"Scheibenbarcode.QR2", 2241, "b4595c0259e1ffe8adbe60e0a5efd01c99998cb904a51fdabdc01c12c1379fad"},
    {"Scheibenbarcode.QR2", 2329, "e5d2a8ce254ca390445b2d898500186c0438916d12aaccfc1dddda55a31269da"},
    {"Scheibenbarcode.QR2", 2469, "258a4174c56cc9e9d886d407f6bbecb82adff81cfdbe1593f133cbb131edd6d6"},
    {"Schussbilder.QR2", 1882, "a2c35dea938c61ae3d1a70e67f59246982c4e600c45d1759d80f036c3bf22602"},
    {"Vereinskarte.QR2", 5096, "a4cbce3378495e40819dc095c49407cdd2a00a54d638882c69928968620f1613"},
    {"league/Einzelschussprotokoll.QR2", 1282, "1799e782f7a9830cea872fbe05dab1a35c220a9450a73d04dca85311cda3d6a4"},
    {"league/Protokoll.QR2", 7330, "9eb299cd706be85b8ffdfd38dc094b81bb82f6105393c80a81eccb8ea966ba3f"},
    {"members/Abrechnungsliste.QR2", 4424, "f6bb010216a82180ca8dfa9d272c9bf6a45736459c9ed11609ff2a40bc6de21d"},
    {"members/Abrechnungsliste.QR2", 4426, "f0878f4369b49926f9ca0f91ea76479ff5c0a46b2650b32ac671fa72a4aaede9"},
    {"members/Abrechnungsliste.QR2", 4472, "fa16fcc6bfb3cb22d93c97c28f8c81a5a0c448a355d5dc32049ee675ba8b4906"},
    {"members/Aktivitaetenliste.QR2", 3351, "7452a535a469ef1cb9442a63a2ba911f0dabb2ac81861b53cbaf0eb68ca90755"},
    {"members/Aktivitaetenliste.QR2", 3397, "cff93bcde2599dde1b80d8d9adf11a36a63da0e1e6316b5501437cce26f7e68c"},
    {"members/Bankleitzahlencheck.QR2", 3772, "d888534645f0e48ad08481f446bea235ef06b26e28cede3464f6e197de0b1966"},
    {"members/Bankleitzahlencheck.QR2", 3814, "66718fb36a50fdc7a90d199eb98a59ffaac3e3d1b5ee3cc821c6653ce19b8792"},
    {"members/Bankleitzahlencheck.QR2", 3818, "f7eb6dc88a5c71ec236eb014b3c1ae887a956988d36ab4750fed470bf5caa5dd"},
    {"members/Bankleitzahlencheck.QR2", 3860, "88312b66c359c9757e3bacf7bbe39e296313d776959d9b1dc157660eaacd7c30"},
    {"members/Bankleitzahlencheck.QR2", 3893, "6ae77e2bc2005eac4c13e28658e62501e671ab7e32c5f50eeb0c742bd9b44704"},
    {"members/Bankverbindungscheck.QR2", 3892, "ac87f914e790b6cca4aa746f4f168ba0a4e5872555cfc04ed69d2addbf285c4e"},
    {"members/Bankverbindungscheck.QR2", 3892, "3be7efaaa88014b6dbce6d32664d58b0fb11064ebe559814aa84bb0af580f341"},
    {"members/Bankverbindungscheck.QR2", 4020, "55e4a1be277036fbc97f81f43fe902482f7bec81299f6015c1a53d62a16c05da"},
    {"members/Bankverbindungscheck.QR2", 3938, "5a4db80167fddeabcfe4806501520a27374a0def702fe8ca30ec5dc15fd8b2c0"},
    {"members/Bankverbindungscheck.QR2", 4066, "da746d8f6308a813573330ad80a178eaf4b26acf82aa424b5329b6df1d7ed20c"},
    {"members/Beitragskonto.QR2", 4548, "f3f19fff6dbffd1d17110084b8ee656bde97b00848ba1dddee7bb8117a8cb329"},
    {"members/Beitragskonto.QR2", 4594, "ecca53299ac708c9554fd6d442cc6b3bdcc65819ecd690ddef9bd01cc0e47a4f"},
    {"members/Ehrungsliste.QR2", 3658, "c8836a0030f78bd4f553cf3d8b8e3b135c5b96844a4d8c64dc66073cc7de5f6b"},
    {"members/Ehrungsliste.QR2", 3704, "912a963b61d3dfb529191cfe790ebe06758bb7eb18d240fabae898249c58d19f"},
    {"members/Mitgliederliste.QR2", 4042, "34983f23764669ee01eac56f620cbac3c4fb8a99e42ed2316b227ba923cd3d50"},
    {"members/Mitgliederliste.QR2", 4088, "9128b15288f1ab53b093d1241d8a178101b8b796c5ea47d273d060730bb5416d"},
    {"members/Rechnungen.QR2", 4600, "0a3766677b1b181d963f2414db1f0cf01ad3a6aa3fa3c32ce738caa73c1680a3"},
    {"members/Rechnungen.QR2", 4646, "996296aa0280dee1b24f46b04bd2ea968bc0467963858d573e8a8381f6cd57aa"},
    {"members/SepaMandat.QR2", 5902, "4ad3935a4a1f08b1eb4361cefa712bf11072b8d88da3795a18d39c3591bca4db"},
    {"members/SepaMandatOhneBE.QR2", 5703, "3e98215bb5e3de361c0b63327c74e3d92f9d47f119802e73f4d20e9ca993434e"},
    {"members/Umbuchungsliste.QR2", 4567, "fff0c475c85c159bfcd71ce8e6ad98f75b39068a426907146791c600d00235c6"},
    {"members/Umbuchungsliste.QR2", 4567, "88b95c32bd79114621f0f982366f263b4fbd48e76375925a4c7f41e013eddb81"},
    {"members/Umbuchungsliste.QR2", 4659, "f30d42a9021b06aeafb97cf3d2dae5b76dec5b3b84a5c827540353c98e7fcb11"},
    {"vorlagen/Blattl.QR2", 3321, "16786d776972693619e79df6bfef4cc6a74368c7beb932ce57b2e08368eeb569"},
    {"vorlagen/Blattl.QR2", 3339, "5ae5824b3cea8e7cc3bb19ce93f1f0130ee100f6e1500fa1c1f2690f8d06411d"},
    {"vorlagen/MBlattl.QR2", 3303, "cdedd25beae825c302e58dfdb9f58ace41ba753c83ec9c02b3c228a9597c1180"},
    {"vorlagen/MBlattl.QR2", 3317, "286c4848676b5fe4b1f98b765a006b45ec1ad039bae9582b7b0c4a7cfc661219"},
    {"vorlagen/MMeister.QR2", 3258, "9197aed5a0e823c17d5fd274c9cb113e3b3740d31e36e35753216f2e96fedc69"},
    {"vorlagen/MPunkt.QR2", 3302, "43157b3d160b4724aee83040d73baa7730972f7dc37392634ac044382dfa16e2"},
    {"vorlagen/MPunkt.QR2", 3316, "7dd96f5f38d73800d83ac7f274ffc407e5cb7ec08da861b345275f87ff0ef376"},
    {"vorlagen/MRinge.QR2", 3252, "52ec337d1b2d8f2cb59e086788050a347b925bd4721207832ed4d3244d0f5b7d"},
    {"vorlagen/Meister.QR2", 3862, "a5f689d16a995c06d5752fa9e3fe482704ec021e37d50f7903c3e2ad31faf1e5"},
    {"vorlagen/Meister.QR2", 4062, "8e6f16a6a20a85b0499efb59d6b871f3a7eba48dd60b4ffd023aa7d48c4bfdc9"},
    {"vorlagen/Meister.QR2", 4147, "41f61786a969cedc136b4759eec8ccbd04bc44b6c2e8e805e1e7943f2b7b2503"},
    {"vorlagen/Punkt.QR2", 3319, "f15747231c9e0589c268017025bfd3fe055b767126b1c8d32313cc7c7d6f45ba"},
    {"vorlagen/Punkt.QR2", 3337, "085965e48ff6ba6df49309775e9f0381f7696466ea25b771a479ba2d22b0f194"},
    {"vorlagen/Ring-Blattl.QR2", 3098, "74a9f10ab990d9c2ddb848ab2efd1768d97aab37167c8b71b6d84c4d934a8850"},
    {"vorlagen/Ring-Blattl.QR2", 3245, "994510647e8485e412def44d7922b446fb886c90e5ab302e15fe2ade0b752262"},
    {"vorlagen/Ringe.QR2", 3647, "209585c47d051f546f4f6b6924785ac8cbdba0f497bf8bbaa0c06214dbd87875"},
    {"vorlagen/Ringe.QR2", 3800, "b996b971d3fb5b1a1b7e443288b2a6e29b0a1a4ff745a0496dc593cef892acd4"},
};

// Where the delivered designs lie in a database: the table, its key and
// design column, and the folder of the files below resources/reports whose
// former versions the column may hold ("" the competition designs).
struct TAblageOrt {
    const char *tabelle;
    const char *schluessel;
    const char *spalte;
    const char *ordner;
    // qrdesigns: the row's title, group, type and description are read from
    // the design (in both programs they always follow it). The other tables
    // keep their own columns: the title and description of a template are
    // edited in the library without the design.
    bool designliste;
    // The column of a title that was taken from the design and follows it
    // while nobody changed it (the library's title of a template); nullptr
    // where the title is the user's own (a print definition's).
    const char *titel;
};
constexpr TAblageOrt kWettkampfOrte[] = {
    {"qrdesigns", "qrd_id", "qrd", "", true, nullptr},
    // The template library, and the templates a discipline took over into its
    // print definitions (as a copy of the bytes).
    {"Reportvorlagen", "id", "report", "vorlagen", false, "Titel"},
    {"Wettb_Druck_def", "WBD_id", "Report", "vorlagen", false, nullptr},
};
constexpr TAblageOrt kMitgliederOrte[] = {
    {"qrdesigns", "qrd_id", "qrd", "members", true, nullptr},
};

std::pair<const TAblageOrt *, const TAblageOrt *> Orte(TDesignAblage ablage)
{
    if (ablage == TDesignAblage::Mitglieder)
        return {std::begin(kMitgliederOrte), std::end(kMitgliederOrte)};
    return {std::begin(kWettkampfOrte), std::end(kWettkampfOrte)};
}

// The folder part of a file name below resources/reports.
QString Ordner(const char *datei)
{
    const QString name = QString::fromLatin1(datei);
    const qsizetype schnitt = name.lastIndexOf(u'/');
    return schnitt < 0 ? QString() : name.left(schnitt);
}

QByteArray DesignDatei(const QString &datei)
{
    QFile f(QStringLiteral(":/reports/") + datei);
    if (!f.open(QIODevice::ReadOnly))
        throw db::TDatenbankFehler(QStringLiteral("Der Report %1 fehlt.").arg(datei));
    return f.readAll();
}

// A row that holds a former version: its place, key and file.
struct TVeralteteZeile {
    const TAblageOrt *ort;
    qlonglong schluessel;
    QString datei;
};

std::vector<TVeralteteZeile> VeralteteZeilen(const QSqlDatabase &db, TDesignAblage ablage)
{
    std::vector<TVeralteteZeile> zeilen;
    const auto [anfang, ende] = Orte(ablage);
    for (const TAblageOrt *ort = anfang; ort != ende; ++ort) {
        const QString tabelle = QString::fromLatin1(ort->tabelle);
        if (!db::TabelleVorhanden(db, tabelle) || !db::SpalteVorhanden(db, tabelle, QString::fromLatin1(ort->spalte)))
            continue;
        // The former versions that may lie here, by length; only a row of
        // such a length is read and hashed.
        std::multimap<qlonglong, const TFruehereFassung *> nachLaenge;
        for (const TFruehereFassung &f : kFruehereFassungen)
            if (Ordner(f.datei) == QLatin1String(ort->ordner))
                nachLaenge.emplace(f.laenge, &f);
        if (nachLaenge.empty())
            continue;
        // A text the SQL console wrote counts by its bytes as well.
        const QString bytes = QStringLiteral("CAST(%1 AS BLOB)").arg(QString::fromLatin1(ort->spalte));
        const QString schluessel = QString::fromLatin1(ort->schluessel);
        for (const QSqlRecord &r : db::Zeilen(db, QStringLiteral("SELECT %1, length(%2) FROM %3 WHERE %2 IS NOT NULL ORDER BY %1")
                                                      .arg(schluessel, bytes, tabelle))) {
            const auto [von, bis] = nachLaenge.equal_range(r.value(1).toLongLong());
            if (von == bis)
                continue;
            const qlonglong id = r.value(0).toLongLong();
            const QByteArray summe =
                QCryptographicHash::hash(db::Wert(db, QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :id").arg(bytes, tabelle, schluessel),
                                                  {{QStringLiteral(":id"), id}})
                                             .value_or(QVariant())
                                             .toByteArray(),
                                         QCryptographicHash::Sha256)
                    .toHex();
            for (auto it = von; it != bis; ++it) {
                if (summe == QByteArray(it->second->sha256)) {
                    zeilen.push_back({ort, id, QString::fromLatin1(it->second->datei)});
                    break;
                }
            }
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

std::vector<TFruehereDesignFassung> FruehereDesignFassungen()
{
    std::vector<TFruehereDesignFassung> fassungen;
    for (const TFruehereFassung &f : kFruehereFassungen)
        fassungen.push_back({QString::fromLatin1(f.datei), f.laenge, QByteArray(f.sha256)});
    return fassungen;
}

bool LieferDesignsVeraltet(const QSqlDatabase &db, TDesignAblage ablage)
{
    return !VeralteteZeilen(db, ablage).empty();
}

QStringList LieferDesignsErneuern(const QSqlDatabase &db, TDesignAblage ablage)
{
    QStringList dateien;
    // The rows are read again under the write lock: another program may have
    // mended them meanwhile.
    db::TTransaktion t(db, db::TTransaktion::Schreiben);
    TDesignTabelle designs(db);
    for (const TVeralteteZeile &z : VeralteteZeilen(db, ablage)) {
        const QByteArray aktuell = DesignDatei(z.datei);
        if (z.ort->designliste) {
            designs.Speichern(aktuell, static_cast<int>(z.schluessel));
        } else {
            if (z.ort->titel) {
                // A title still as the former version named itself takes the
                // current one's (a template renamed in the library keeps its
                // name).
                const auto bisher = DesignKennung(
                    db::Wert(db,
                             QStringLiteral("SELECT CAST(%1 AS BLOB) FROM %2 WHERE %3 = :id")
                                 .arg(QString::fromLatin1(z.ort->spalte), QString::fromLatin1(z.ort->tabelle),
                                      QString::fromLatin1(z.ort->schluessel)),
                             {{QStringLiteral(":id"), z.schluessel}})
                        .value_or(QVariant())
                        .toByteArray());
                const auto jetzt = DesignKennung(aktuell);
                if (bisher && jetzt && bisher->titel != jetzt->titel)
                    db::Ausfuehren(db,
                                   QStringLiteral("UPDATE %1 SET %2 = :neu WHERE %3 = :id AND %2 = :alt COLLATE BINARY")
                                       .arg(QString::fromLatin1(z.ort->tabelle), QString::fromLatin1(z.ort->titel),
                                            QString::fromLatin1(z.ort->schluessel)),
                                   {{QStringLiteral(":neu"), jetzt->titel},
                                    {QStringLiteral(":id"), z.schluessel},
                                    {QStringLiteral(":alt"), bisher->titel}});
            }
            db::Ausfuehren(db,
                           QStringLiteral("UPDATE %1 SET %2 = :bytes WHERE %3 = :id")
                               .arg(QString::fromLatin1(z.ort->tabelle), QString::fromLatin1(z.ort->spalte),
                                    QString::fromLatin1(z.ort->schluessel)),
                           {{QStringLiteral(":bytes"), aktuell}, {QStringLiteral(":id"), z.schluessel}});
        }
        dateien << z.datei;
    }
    t.Commit();
    return dateien;
}

bool StandardDesignsVeraltet(const QSqlDatabase &db)
{
    return LieferDesignsVeraltet(db, TDesignAblage::Wettkampf);
}

QStringList StandardDesignsErneuern(const QSqlDatabase &db)
{
    return LieferDesignsErneuern(db, TDesignAblage::Wettkampf);
}

} // namespace orvo
