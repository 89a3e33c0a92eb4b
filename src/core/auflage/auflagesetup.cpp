/*
 * Loads and stores one mode's rest-shooting settings (air rifle or air pistol) as rows of
 * Veranstaltung, keyed by a per-mode option name. Laden reads the ticked classes and the stored
 * factor. Speichern checks the factor with FaktorLesen first, then rewrites both option groups
 * inside one transaction. The connection is fetched afresh through the stored callback on each
 * call, and database errors are caught and shown through the dialogs.
 */
#include "core/auflage/auflagesetup.h"

#include "platform/delphi.h"
#include "platform/sql.h"

#include <QRegularExpression>

namespace orvo {

namespace {

QString FaktorOption(bool lp) { return lp ? QStringLiteral("LPAFA") : QStringLiteral("LGAFA"); }
QString KlassenOption(bool lp) { return lp ? QStringLiteral("LPAKL") : QStringLiteral("LGAKL"); }

} // namespace

TAuflageSetup::TAuflageSetup(std::function<QSqlDatabase()> verbindung, IUserDialogs &dialoge)
    : m_verbindung(std::move(verbindung)), m_dialoge(dialoge)
{
}

QString TAuflageSetup::Kopf(bool luftpistole)
{
    return (luftpistole ? QStringLiteral("LP") : QStringLiteral("LG")) + QStringLiteral(" - Auflageklassen");
}

std::optional<double> TAuflageSetup::FaktorLesen(const QString &text)
{
    // Exactly one digit on each side of the comma: "1,7" passes, while "1.7", "10,5" and "1,75"
    // are refused.
    static const QRegularExpression form(QStringLiteral(R"(^(\d),(\d)$)"));
    const QRegularExpressionMatch m = form.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    // For example, "1,7" gives 1 + 7/10 = 1.7. "0,0" gives 0 and is refused below, while "0,5"
    // gives 0.5 and passes.
    const double wert = m.captured(1).toInt() + m.captured(2).toInt() / 10.0;
    if (wert <= 0)
        return std::nullopt;
    return wert;
}

TAuflageStand TAuflageSetup::Laden(bool lp)
{
    TAuflageStand stand;
    try {
        const QSqlDatabase db = m_verbindung();
        QStringList gewaehlt;
        // A stored name that no longer exists in Klasse is never listed, because the loop below
        // only walks Klasse.
        for (const QSqlRecord &r : db::Zeilen(db, QStringLiteral("SELECT Wert_str FROM Veranstaltung WHERE Option = :o"),
                                              {{":o", KlassenOption(lp)}}))
            gewaehlt << r.value(0).toString();
        for (const QSqlRecord &r : db::Zeilen(db, QStringLiteral("SELECT Kurzb FROM Klasse ORDER BY Kennzahl"))) {
            const QString kurzb = r.value(0).toString();
            stand.Klassen.push_back({kurzb, gewaehlt.contains(kurzb)});
        }
        const std::optional<QVariant> faktor = db::Wert(
            db, QStringLiteral("SELECT Wert_float FROM Veranstaltung WHERE Option = :o"), {{":o", FaktorOption(lp)}});
        // A missing or NULL factor leaves Faktor empty. A stored 1.7 comes back as "1,7" through
        // the German separators.
        if (faktor && !faktor->isNull())
            stand.Faktor = FormatFloat(QStringLiteral("0.0"), faktor->toDouble(), kGermanSeparators);
    } catch (const db::TDatenbankFehler &e) {
        m_dialoge.MessageDlg(e.Text(), MsgType::Error, mbOK);
        // On a database error the caller gets an empty state, and the "no classes" note below is
        // not shown.
        return {};
    }
    if (stand.Klassen.empty())
        m_dialoge.MessageDlg(QStringLiteral("Es wurden noch keine Klassen definiert"), MsgType::Information, mbOK);
    return stand;
}

bool TAuflageSetup::Speichern(bool lp, const QString &faktorText, const QStringList &klassen)
{
    const std::optional<double> faktor = FaktorLesen(faktorText);
    if (!faktor) {
        m_dialoge.MessageDlg(QStringLiteral("\"%1\" ist kein gültiger Ausgleichsfaktor. Bitte eine Ziffer, ein Komma "
                                            "und eine Ziffer eingeben, z. B. 1,7.\nEs wurde nichts gespeichert.")
                                 .arg(faktorText.trimmed()),
                             MsgType::Error, mbOK);
        return false;
    }
    try {
        const QSqlDatabase db = m_verbindung();
        db::TTransaktion t(db);
        // Deleting both option names before inserting leaves exactly one factor row and no stale
        // class rows. All statements sit between the transaction's start and Commit, so an
        // exception skips the commit.
        db::Ausfuehren(db, QStringLiteral("DELETE FROM Veranstaltung WHERE Option IN (:f, :k)"),
                       {{":f", FaktorOption(lp)}, {":k", KlassenOption(lp)}});
        db::Ausfuehren(db, QStringLiteral("INSERT INTO Veranstaltung (Option, Wert_float) VALUES (:o, :w)"),
                       {{":o", FaktorOption(lp)}, {":w", *faktor}});
        // An empty list stores only the factor; duplicate names would give duplicate rows.
        for (const QString &k : klassen)
            db::Ausfuehren(db, QStringLiteral("INSERT INTO Veranstaltung (Option, Wert_str) VALUES (:o, :w)"),
                           {{":o", KlassenOption(lp)}, {":w", k}});
        t.Commit();
    } catch (const db::TDatenbankFehler &e) {
        m_dialoge.MessageDlg(e.Text() + QStringLiteral("\nEs wurde nichts gespeichert."), MsgType::Error, mbOK);
        return false;
    }
    return true;
}

} // namespace orvo
