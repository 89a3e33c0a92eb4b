#include "core/klassen/klassentabelle.h"

#include "platform/german.h"

#include <QSqlRecord>

#include <set>

namespace orvo {

namespace {
const char *const kSpalten[] = {"Kennzahl", "Kurzb", "Bezeichnung", "Geschlecht", "Alter von", "Alter bis"};
}

TKlassenTabelle::TKlassenTabelle(QSqlDatabase db, IUserDialogs &dialoge)
    : TBearbeitungsTabelle(db, dialoge, std::make_unique<QSqlTableModel>(nullptr, db), QStringLiteral("Klassen"))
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

void TKlassenTabelle::Loeschen(int zeile)
{
    if (zeile >= 0 && zeile < m_modell->rowCount())
        m_modell->removeRow(zeile);
}

} // namespace orvo
