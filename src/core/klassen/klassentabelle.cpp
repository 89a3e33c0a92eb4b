#include "core/klassen/klassentabelle.h"

#include "platform/german.h"

#include <QSqlRecord>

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
    }
    return std::nullopt;
}

void TKlassenTabelle::Loeschen(int zeile)
{
    if (zeile >= 0 && zeile < m_modell->rowCount())
        m_modell->removeRow(zeile);
}

} // namespace orvo
