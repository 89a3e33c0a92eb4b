#include "core/klassen/klassentabelle.h"

#include "platform/sql.h"

#include <QSqlError>
#include <QSqlRecord>

namespace orvo {

namespace {
const char *const kSpalten[] = {"Kennzahl", "Kurzb", "Bezeichnung", "Geschlecht", "Alter von", "Alter bis"};
}

TKlassenTabelle::TKlassenTabelle(QSqlDatabase db, IUserDialogs &dialoge)
    : m_db(db), m_dialoge(dialoge), m_modell(std::make_unique<QSqlTableModel>(nullptr, db))
{
    m_modell->setEditStrategy(QSqlTableModel::OnManualSubmit);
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

bool TKlassenTabelle::Oeffnen()
{
    if (m_modell->select()) {
        while (m_modell->canFetchMore())
            m_modell->fetchMore();
        return true;
    }
    m_dialoge.MessageDlg(QStringLiteral("Die Klassen können nicht gelesen werden: ") + m_modell->lastError().text(),
                         MsgType::Error, mbOK);
    return false;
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

bool TKlassenTabelle::Uebernehmen()
{
    if (!Geaendert())
        return true;
    QString fehler;
    try {
        db::TTransaktion t(m_db);
        if (m_modell->submitAll())
            t.Commit();
        else
            fehler = m_modell->lastError().text();
    } catch (const db::TDatenbankFehler &e) {
        fehler = e.Text();
    }
    if (fehler.isEmpty()) {
        Oeffnen();
        return true;
    }
    m_dialoge.MessageDlg(QStringLiteral("Die Änderungen der Klassen konnten nicht gespeichert werden: %1\n"
                                        "Es wurde nichts gespeichert.")
                             .arg(fehler),
                         MsgType::Error, mbOK);
    return false;
}

void TKlassenTabelle::Verwerfen()
{
    m_modell->revertAll();
}

bool TKlassenTabelle::Schliessen()
{
    if (!Geaendert())
        return true;
    if (m_dialoge.MessageDlg(QStringLiteral("Änderungen speichern ?"), MsgType::Confirmation, mbYes | mbNo)
        == MsgResult::Yes)
        return Uebernehmen();
    Verwerfen();
    return true;
}

} // namespace orvo
