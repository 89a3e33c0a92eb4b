#include "core/klassen/klassentabelle.h"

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

void TKlassenTabelle::Loeschen(int zeile)
{
    if (zeile >= 0 && zeile < m_modell->rowCount())
        m_modell->removeRow(zeile);
}

} // namespace orvo
