/*
 * Generates and installs the delivered result-list templates from one table of nine entries. Each
 * entry ties a sort word to the wizard's sort code and list type, and to the title and description
 * its template carries. StandardVorlage builds a list from an entry through the report wizard.
 * StandardVorlagenEinspielen imports the prebuilt design file of each entry from the resources
 * into the template table, all in one transaction.
 */
#include "core/reports/standardvorlagen.h"

#include "core/reports/designstore.h"
#include "platform/sql.h"
#include "shared/report/reportexpert.h"

#include <QFile>

namespace orvo {

namespace {

// One delivered template. sortwort is its name and the base of its file name. sortCode and
// listenTyp feed the wizard: "L" for ranking lists, "M" for team lists. titel and beschreibung are
// UTF-8 text.
struct TLieferVorlage {
    const char *sortwort;
    const char *sortCode;
    const char *listenTyp;
    const char *titel;
    const char *beschreibung;
};

// The sort-word list, the lookup and the install loop all walk this table in order. An entry added
// here is therefore offered and installed, and it needs its design file in the resources or
// installing throws.
constexpr TLieferVorlage kVorlagen[] = {
    {"Ringe", "ringe", "L", "Ergebnisliste Ringe", "Rangliste nach Ringen mit drei Deckergebnissen"},
    {"Meister", "m.ringe", "L", "Meisterschaftsliste", "Meisterschaftsliste: Serien vor dem Gesamtergebnis"},
    {"Blattl", "blattl", "L", "Ergebnisliste Blattl", "Rangliste nach Teilern"},
    {"Punkt", "punkt", "L", "Ergebnisliste Punkte", "Rangliste nach Punkten"},
    {"Ring/Blattl", "ring/blattl", "L", "Ergebnisliste R/T", "Rangliste nach Ringen und Teilern"},
    {"MRinge", "ringe", "M", "Mannschaften Ringe", "Mannschaften mit ihren Schützen, nach Ringen"},
    {"MMeister", "m.ringe", "M", "Mannschaften Meister", "Mannschaften mit ihren Schützen, Meisterschaft"},
    {"MBlattl", "blattl", "M", "Mannschaften Blattl", "Mannschaften mit ihren Schützen, nach Teilern"},
    {"MPunkt", "punkt", "M", "Mannschaften Punkte", "Mannschaften mit ihren Schützen, nach Punkten"},
};

const TLieferVorlage *Vorlage(const QString &sortwort)
{
    // Compared without case, so "ringe" finds "Ringe"; null when no entry matches.
    for (const TLieferVorlage &v : kVorlagen)
        if (sortwort.compare(QLatin1String(v.sortwort), Qt::CaseInsensitive) == 0)
            return &v;
    return nullptr;
}

} // namespace

QStringList VorlagenSortworte()
{
    QStringList out;
    for (const TLieferVorlage &v : kVorlagen)
        out << QString::fromLatin1(v.sortwort);
    return out;
}

QString VorlagenDatei(const QString &sortwort)
{
    QString name = sortwort;
    // Only '/' is replaced, since it cannot appear in a file name: "Ring/Blattl" gives
    // "Ring-Blattl.QR2", and every other word keeps its spelling.
    name.replace(u'/', u'-');
    return name + QStringLiteral(".QR2");
}

std::optional<report::TReport> StandardVorlage(const QString &sortwort)
{
    const TLieferVorlage *v = Vorlage(sortwort);
    if (!v)
        return std::nullopt;
    TWizardKontext k;
    k.WizardSortCode = QString::fromLatin1(v->sortCode);
    k.WizardListType = QString::fromLatin1(v->listenTyp);
    // Team lists are the entries of type "M" and get teams of three; ranking lists get a team size
    // of 0.
    k.WizardTeamList = k.WizardListType == QLatin1String("M");
    k.WizardTeamSize = k.WizardTeamList ? 3 : 0;
    k.WizardSeriesCount = 4;
    k.WizardTitle = QStringLiteral("Ergebnisliste");
    // Championships are the rankings with a final: their template prints a
    // finalist's total with the final's tenths.
    k.WizardFinal = k.WizardSortCode == QLatin1String("m.ringe");
    TReportExpert expert(k);
    expert.SetDisziplin(QString());
    report::TReport r;
    expert.BuildReport(r);
    // The entry's title replaces the wizard's. It is read as UTF-8, like the description, because
    // some descriptions contain umlauts ("Schützen").
    r.title = QString::fromUtf8(v->titel);
    r.SetDescriptionValue(QStringLiteral("Typ"), QString::fromLatin1(v->sortwort));
    r.SetDescriptionValue(QStringLiteral("Beschreibung"), QString::fromUtf8(v->beschreibung));
    return r;
}

void StandardVorlagenEinspielen(const QSqlDatabase &db)
{
    db::TTransaktion t(db);
    TVorlagenTabelle vorlagen(db);
    for (const TLieferVorlage &v : kVorlagen) {
        // Each entry's design is read from the resources under its file name. A missing file
        // throws before the commit, so the templates imported so far are not kept either.
        const QString pfad = QStringLiteral(":/reports/vorlagen/") + VorlagenDatei(QString::fromLatin1(v.sortwort));
        QFile f(pfad);
        if (!f.open(QIODevice::ReadOnly))
            throw db::TDatenbankFehler(QStringLiteral("Die Reportvorlage %1 fehlt.").arg(pfad));
        // Title, type and description come from the design itself.
        vorlagen.Importieren(f.readAll());
    }
    // Reached only after all nine designs were imported.
    t.Commit();
}

} // namespace orvo
