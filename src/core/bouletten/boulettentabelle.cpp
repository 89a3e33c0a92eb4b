/*
 * Backs the editable bouletten table. The constructor binds a TGelesenModell to table bouletten,
 * sorted by waffe. Spalte values reach model columns through kFelder. Ergaenzen inserts the
 * missing weapon and class pairs inside one transaction. Before the rows are stored, pruefen walks
 * every model row and checks its design number against qrdesigns and its price.
 */
#include "core/bouletten/boulettentabelle.h"

#include "platform/german.h"
#include "platform/sql.h"

#include <QSqlTableModel>

namespace orvo {

namespace {
// Both arrays are indexed by Spalte, so their order must match the enum from Waffe to Klassenname;
// reordering one alone pairs titles and fields with the wrong columns.
const char *const kFelder[] = {"waffe", "klasse", "Qrd_id1", "Preis", "userklbez"};
const char *const kTitel[] = {"Waffe", "Klasse", "Report Nr.", "Preis", "Klassenbezeichnung"};
} // namespace

TBoulettenTabelle::TBoulettenTabelle(QSqlDatabase db, IUserDialogs &dialoge)
    : TBearbeitungsTabelle(db, dialoge, std::make_unique<TGelesenModell>(nullptr, db), QStringLiteral("Bouletten"))
{
    m_modell->setTable(QStringLiteral("bouletten"));
    m_modell->setSort(m_modell->fieldIndex(QStringLiteral("waffe")), Qt::AscendingOrder);
}

QStringList TBoulettenTabelle::Spaltentitel()
{
    QStringList titel;
    for (const char *t : kTitel)
        titel << QString::fromUtf8(t);
    return titel;
}

int TBoulettenTabelle::ModellSpalte(Spalte s) const
{
    // The field is looked up by name on every call; fieldIndex gives -1 when the table has no such
    // field.
    return m_modell->fieldIndex(QString::fromLatin1(kFelder[s]));
}

std::optional<int> TBoulettenTabelle::Ergaenzen()
{
    try {
        db::TTransaktion t(m_db);
        // The inserted count is the row count after minus the row count before; value_or(0) treats
        // a missing result as zero rows.
        const int vorher = db::Wert(m_db, QStringLiteral("SELECT count(*) FROM bouletten")).value_or(0).toInt();
        // Every DISZIP abbreviation is paired with every Klasse short name, skipping blank or null
        // ones, and NOT EXISTS drops pairs that already have a row. For example, 3 weapons times 4
        // classes with 5 pairs present inserts 7 rows.
        db::Ausfuehren(m_db, QStringLiteral("INSERT INTO bouletten (waffe, klasse, Qrd_id1, Preis, userklbez) "
                                            "SELECT DISTINCT d.ABKUERZUNG, k.Kurzb, 0, 0, k.Bezeichnung "
                                            "FROM DISZIP d, Klasse k "
                                            "WHERE trim(coalesce(d.ABKUERZUNG, '')) <> '' AND trim(coalesce(k.Kurzb, '')) <> '' "
                                            "AND NOT EXISTS (SELECT 1 FROM bouletten b "
                                            "WHERE b.waffe = d.ABKUERZUNG AND b.klasse = k.Kurzb)"));
        const int nachher = db::Wert(m_db, QStringLiteral("SELECT count(*) FROM bouletten")).value_or(0).toInt();
        // Commit comes only after the second count, so a throw from any statement leaves before
        // committing.
        t.Commit();
        return nachher - vorher;
    } catch (const db::TDatenbankFehler &f) {
        m_dialoge.MessageDlg(QStringLiteral("Die Bouletten können nicht ergänzt werden: %1").arg(f.Text()), MsgType::Error,
                             mbOK);
        return std::nullopt;
    }
}

std::optional<QString> TBoulettenTabelle::pruefen() const
{
    for (int z = 0; z < m_modell->rowCount(); ++z) {
        const QVariant design = m_modell->data(m_modell->index(z, ModellSpalte(Design)));
        const QString text = design.toString().trimmed();
        // An empty design means 0 (none), and text that does not parse gives nullopt. For example,
        // " 12 " becomes 12 and "abc" is rejected.
        const auto nr = text.isEmpty() ? std::optional<int>(0) : ParseInteger(text);
        if (!nr || *nr < 0)
            return QStringLiteral("Zeile %1: \"%2\" ist keine Reportnummer.").arg(z + 1).arg(text);
        if (*nr > 0) {
            std::optional<QVariant> da;
            try {
                // Only positive numbers are looked up, and a database error is returned as the
                // reason.
                da = db::Wert(m_db, QStringLiteral("SELECT count(*) FROM qrdesigns WHERE qrd_id = :id"),
                              {{QStringLiteral(":id"), *nr}});
            } catch (const db::TDatenbankFehler &f) {
                return f.Text();
            }
            if (!da || da->toInt() == 0)
                return QStringLiteral("Zeile %1: Den Report Nr. %2 gibt es nicht.").arg(z + 1).arg(*nr);
        }
        const QVariant preis = m_modell->data(m_modell->index(z, ModellSpalte(Preis)));
        // A null price passes; only a value below zero is rejected.
        if (!preis.isNull() && preis.toDouble() < 0)
            return QStringLiteral("Zeile %1: Der Preis darf nicht negativ sein.").arg(z + 1);
    }
    return std::nullopt;
}

} // namespace orvo
