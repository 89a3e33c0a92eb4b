#include "core/klassen/klassentabelle.h"

#include "platform/german.h"
#include "platform/sql.h"

#include <QSqlRecord>

#include <set>
#include <utility>
#include <vector>

namespace orvo {

namespace {
const char *const kSpalten[] = {"Kennzahl", "Kurzb", "Bezeichnung", "Geschlecht", "Alter von", "Alter bis"};
} // namespace

TKlassenTabelle::TKlassenTabelle(QSqlDatabase db, IUserDialogs &dialoge)
    : TBearbeitungsTabelle(db, dialoge, std::make_unique<TGelesenModell>(nullptr, db), QStringLiteral("Klassen"))
{
    m_modell->setTable(QStringLiteral("Klasse"));
    m_modell->setSort(m_modell->fieldIndex(QStringLiteral("Kennzahl")), Qt::AscendingOrder);
}

QStringList TKlassenTabelle::Spaltennamen()
{
    QStringList namen;
    for (const char *s : kSpalten)
        namen << QString::fromUtf8(s);
    return namen;
}

int TKlassenTabelle::ModellSpalte(Spalte s) const
{
    return m_modell->fieldIndex(QString::fromUtf8(kSpalten[s]));
}

int TKlassenTabelle::Neu(int zeile)
{
    if (zeile < 0 || zeile > m_modell->rowCount())
        zeile = m_modell->rowCount();
    m_modell->insertRow(zeile);
    m_modell->setData(m_modell->index(zeile, ModellSpalte(Kennzahl)), 0);
    return zeile;
}

std::optional<QString> TKlassenTabelle::pruefen() const
{
    // The class number and the short name each name one class: the options
    // of shooting types and disciplines and the rest-shooting classes refer
    // to a class by them.
    std::set<int> kennzahlen;
    std::set<QString> kurzbezeichnungen;
    for (int z = 0; z < m_modell->rowCount(); ++z) {
        // A row marked for deletion is not stored.
        if (m_modell->headerData(z, Qt::Vertical).toString() == QLatin1String("!"))
            continue;
        for (const Spalte s : {Kennzahl, AlterVon, AlterBis}) {
            const QVariant wert = m_modell->data(m_modell->index(z, ModellSpalte(s)), Qt::EditRole);
            const QString text = wert.toString().trimmed();
            if (!wert.isNull() && !text.isEmpty() && !ParseInteger(text))
                return QStringLiteral("Zeile %1: \"%2\" in der Spalte \"%3\" ist keine ganze Zahl.")
                    .arg(z + 1)
                    .arg(text, QString::fromUtf8(kSpalten[s]));
        }
        const QString kennzahl = m_modell->data(m_modell->index(z, ModellSpalte(Kennzahl)), Qt::EditRole).toString().trimmed();
        if (const auto n = ParseInteger(kennzahl); n && !kennzahlen.insert(*n).second)
            return QStringLiteral("Zeile %1: Die Kennzahl %2 ist mehrfach vergeben.").arg(z + 1).arg(*n);
        const QString kurzb = m_modell->data(m_modell->index(z, ModellSpalte(Kurzb)), Qt::EditRole).toString().trimmed();
        if (!kurzb.isEmpty() && !kurzbezeichnungen.insert(kurzb.toUpper()).second)
            return QStringLiteral("Zeile %1: Die Kurzbezeichnung \"%2\" ist mehrfach vergeben.").arg(z + 1).arg(kurzb);
    }
    return std::nullopt;
}

std::function<void()> TKlassenTabelle::folgeaenderungen() const
{
    // Old and new short name of each stored class whose short name changed,
    // and old and new number of each one whose class number changed.
    const std::vector<std::pair<QString, QString>> umbenannt = Geaenderte(QStringLiteral("Kurzb"));
    std::vector<std::pair<int, int>> umnummeriert;
    for (const auto &[alt, neu] : Geaenderte(QStringLiteral("Kennzahl"))) {
        const auto altZahl = ParseInteger(alt), neuZahl = ParseInteger(neu);
        if (altZahl && neuZahl && *altZahl != *neuZahl)
            umnummeriert.emplace_back(*altZahl, *neuZahl);
    }
    if (umbenannt.empty() && umnummeriert.empty())
        return {};
    return [db = m_db, umbenannt, umnummeriert] {
        const auto umschreiben = [&db](const QString &von, const QString &nach) {
            const db::TParameter p{{QStringLiteral(":von"), von}, {QStringLiteral(":nach"), nach}};
            db::Ausfuehren(db, QStringLiteral("UPDATE Starter SET KLasse = :nach WHERE KLasse = :von COLLATE NOCASE"), p);
            db::Ausfuehren(db,
                           QStringLiteral("UPDATE Wettb_Opt_def SET Wert_ST = :nach "
                                          "WHERE Option = 'KLA' COLLATE NOCASE AND Wert_ST = :von COLLATE NOCASE"),
                           p);
            db::Ausfuehren(db,
                           QStringLiteral("UPDATE WK_option SET Wert_str = :nach "
                                          "WHERE Option = 'Klasse' COLLATE NOCASE AND Wert_str = :von COLLATE NOCASE"),
                           p);
            db::Ausfuehren(db,
                           QStringLiteral("UPDATE Veranstaltung SET Wert_str = :nach "
                                          "WHERE Option IN ('LGAKL', 'LPAKL') AND Wert_str = :von COLLATE NOCASE"),
                           p);
            // A start-ticket row left over under the new name (no class had
            // that name) gives way to the renamed class's own row.
            db::Ausfuehren(db,
                           QStringLiteral("DELETE FROM bouletten WHERE klasse = :nach COLLATE NOCASE AND EXISTS "
                                          "(SELECT 1 FROM bouletten b WHERE b.waffe = bouletten.waffe "
                                          "AND b.klasse = :von COLLATE NOCASE)"),
                           p);
            db::Ausfuehren(db, QStringLiteral("UPDATE bouletten SET klasse = :nach WHERE klasse = :von COLLATE NOCASE"), p);
        };
        // The class options keep the class number beside the short name; the
        // discipline editor ticks its classes by the number.
        const auto umnummerieren = [&db](qint64 von, qint64 nach) {
            const db::TParameter p{{QStringLiteral(":von"), von}, {QStringLiteral(":nach"), nach}};
            db::Ausfuehren(db,
                           QStringLiteral("UPDATE Wettb_Opt_def SET Wert_In = :nach "
                                          "WHERE Option = 'KLA' COLLATE NOCASE AND Wert_In = :von"),
                           p);
            db::Ausfuehren(db,
                           QStringLiteral("UPDATE WK_option SET Wert_int = :nach WHERE Option = 'Klasse' COLLATE NOCASE "
                                          "AND Wert_int = :von AND coalesce(Wert_str, '') <> 'keine' COLLATE NOCASE"),
                           p);
        };
        UeberMarkenUmschreiben(umbenannt, umschreiben);
        // The championship classes of the starters (club and district) name
        // a class too, where "S" stands for the open class: a class called
        // "S" before or after is left out there, so that neither meaning
        // turns into the other.
        std::vector<std::pair<QString, QString>> meisterschaft;
        for (const auto &[von, nach] : umbenannt)
            if (von.trimmed().compare(QStringLiteral("S"), Qt::CaseInsensitive) != 0
                && nach.trimmed().compare(QStringLiteral("S"), Qt::CaseInsensitive) != 0)
                meisterschaft.emplace_back(von, nach);
        UeberMarkenUmschreiben(meisterschaft, [&db](const QString &von, const QString &nach) {
            const db::TParameter p{{QStringLiteral(":von"), von}, {QStringLiteral(":nach"), nach}};
            for (const char *spalte : {"Kl_Geb_Verein", "Kl_Geb_Gau"})
                db::Ausfuehren(db,
                               QStringLiteral("UPDATE Starter SET %1 = :nach WHERE %1 = :von COLLATE NOCASE")
                                   .arg(QString::fromLatin1(spalte)),
                               p);
        });
        // Numbers go through marks of their own in the same way.
        const auto zahlMarke = [](std::size_t i) { return -(qint64(1) << 40) - static_cast<qint64>(i); };
        for (std::size_t i = 0; i < umnummeriert.size(); ++i)
            umnummerieren(umnummeriert[i].first, zahlMarke(i));
        for (std::size_t i = 0; i < umnummeriert.size(); ++i)
            umnummerieren(zahlMarke(i), umnummeriert[i].second);
    };
}

void TKlassenTabelle::Loeschen(int zeile)
{
    if (zeile >= 0 && zeile < m_modell->rowCount())
        m_modell->removeRow(zeile);
}

} // namespace orvo
