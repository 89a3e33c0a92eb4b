/*
 * Turns the search form's criteria into a parameterised SELECT on the member table and reads two-
 * or four-digit birth dates. TBauer appends each condition with WHERE or AND and collects the
 * bound values. BuildMemberSearch reads pass number, member number, text fields, club and birth
 * date in that order, and then adds the name sort.
 */
#include "registration/mitgliedersuche.h"

#include "platform/german.h"
#include "platform/sortiertext.h"
#include "platform/suchtext.h"

#include <QRegularExpression>

namespace orvo {

int JahrAusZweiStellen(int zweiStellen, const QDate &heute)
{
    // Takes the year in the current century and steps back a century when that year lies in the
    // future. Example: today is 2024; 30 gives 2030, which becomes 1930, while 24 stays 2024.
    const int jahrhundert = heute.year() / 100 * 100;
    int jahr = jahrhundert + zweiStellen % 100;
    if (jahr > heute.year())
        jahr -= 100;
    return jahr;
}

std::optional<QDate> GeburtsdatumLesen(const QString &text, const QDate &heute)
{
    // Accepts day, month and year separated by "." or "/", and the two separators may be mixed.
    static const QRegularExpression muster(QStringLiteral("^(\\d{1,2})[./](\\d{1,2})[./](\\d{2}|\\d{4})$"));
    const auto m = muster.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    int jahr = m.captured(3).toInt();
    if (m.captured(3).size() == 2)
        jahr = JahrAusZweiStellen(jahr, heute);
    // QDate rejects impossible dates such as 31.02, and those give nullopt.
    const QDate d(jahr, m.captured(2).toInt(), m.captured(1).toInt());
    if (!d.isValid())
        return std::nullopt;
    return d;
}

// Any digit counts as an attempt to enter a date, even when GeburtsdatumLesen cannot read it.
bool DatumEingegeben(const QString &text)
{
    for (QChar c : text)
        if (c.isDigit())
            return true;
    return false;
}

namespace {

class TBauer {
public:
    explicit TBauer(TSuchAbfrage &abfrage) : m_a(abfrage) {}

    void Bedingung(const QString &ausdruck, std::initializer_list<std::pair<QString, QVariant>> werte)
    {
        // The first condition opens with WHERE, and each later one with AND.
        m_a.Sql += m_a.Bedingung ? QStringLiteral(" AND ") : QStringLiteral(" WHERE ");
        m_a.Sql += ausdruck;
        for (const auto &w : werte)
            m_a.Parameter.push_back(w);
        m_a.Bedingung = true;
    }

    // A text criterion: letter case folded (umlauts too), a trailing "*"
    // searches the start; "%" and "_" are letters.
    void Text(const QString &spalte, const QString &wert, const QString &name)
    {
        const TSuchBedingung s = SuchBedingung(spalte, wert, name);
        if (s.Sql.isEmpty())
            return;
        m_a.Sql += m_a.Bedingung ? QStringLiteral(" AND ") : QStringLiteral(" WHERE ");
        m_a.Sql += s.Sql;
        for (const auto &w : s.Parameter)
            m_a.Parameter.push_back(w);
        m_a.Bedingung = true;
    }

private:
    TSuchAbfrage &m_a;
};

} // namespace

TSuchAbfrage BuildMemberSearch(const TMitgliederQuelle &q, const TSuchkriterien &k, const QDate &heute)
{
    TSuchAbfrage a;
    QStringList spalten;
    for (const QString &s : q.Spalten)
        spalten << u'"' + QString(s).replace(u'"', QStringLiteral("\"\"")) + u'"';
    a.Sql = QStringLiteral("SELECT ") + (spalten.isEmpty() ? QStringLiteral("*") : spalten.join(QStringLiteral(", "))) +
            QStringLiteral(" FROM ") + q.MitgliederTabelle;
    TBauer b(a);

    const QString &pass = k.Passnummer;
    // A number shorter than a full pass number searches by its start. The first three digits are
    // the district, and the rest is the ident padded with zeros to five digits. Example: "12345"
    // gives Gau 123 and ident 45000.
    if (!pass.isEmpty() && pass.size() < q.PassnummerLaenge) {
        if (q.MitgliedsnummerModus) {
            b.Bedingung(q.PassnummerFeld + QStringLiteral(" LIKE :pass"), {{QStringLiteral(":pass"), pass + u'%'}});
        } else {
            bool ok = false;
            const int gau = pass.left(3).toInt(&ok);
            int ident = 0;
            if (ok && pass.size() >= 4) {
                const QString rest = pass.mid(3);
                bool identOk = false;
                ident = rest.toInt(&identOk);
                if (!identOk)
                    ident = 0;
                for (qsizetype i = rest.size(); i < 5; ++i)
                    ident *= 10;
            }
            // A district of 0, or digits that do not parse, add no district condition.
            if (ok && gau != 0)
                b.Bedingung(QStringLiteral("Gau = :gau"), {{QStringLiteral(":gau"), gau}});
            if (ident != 0)
                b.Bedingung(q.KennungFeld + QStringLiteral(" = :ident"), {{QStringLiteral(":ident"), ident}});
        }
    } else if (!pass.isEmpty()) {
        if (q.MitgliedsnummerModus) {
            b.Bedingung(q.PassnummerFeld + QStringLiteral(" = :pass"), {{QStringLiteral(":pass"), pass}});
        } else {
            bool ok = false;
            const qlonglong nummer = pass.toLongLong(&ok);
            // A full pass number must match exactly. Text that does not parse, or zero, adds
            // nothing.
            if (ok && nummer != 0)
                b.Bedingung(q.PassnummerFeld + QStringLiteral(" = :pass"), {{QStringLiteral(":pass"), nummer}});
        }
    }

    if (!k.Mitgliedsnummer.isEmpty()) {
        bool ok = false;
        const qlonglong nummer = k.Mitgliedsnummer.toLongLong(&ok);
        // A member number that is not a number stops the search. The result keeps the SELECT and
        // any conditions so far, gets no ORDER BY, and has Bedingung cleared.
        if (!ok) {
            a.Fehler = QStringLiteral("Mitgliednummer ist keine Zahl!");
            a.Bedingung = false;
            return a;
        }
        b.Bedingung(QStringLiteral("MG_NR = :mgnr"), {{QStringLiteral(":mgnr"), nummer}});
    }

    b.Text(QStringLiteral("Ort"), k.Ort, QStringLiteral("ort"));
    b.Text(q.NameFeld, k.Nachname, QStringLiteral("name"));
    b.Text(QStringLiteral("Vorname"), k.Vorname, QStringLiteral("vorname"));

    if (!k.Vereinsnummer.isEmpty()) {
        bool ok = false;
        const qlonglong verein = k.Vereinsnummer.toLongLong(&ok);
        // A club number that is not a number is ignored.
        if (ok)
            b.Bedingung(QStringLiteral("VereinsNr = :verein"), {{QStringLiteral(":verein"), verein}});
    }

    // Matches the day as a half-open range from that date up to the next day.
    if (const auto datum = GeburtsdatumLesen(k.Geburtsdatum, heute)) {
        // Dates are ISO text; a stored time of day must not hide the day.
        b.Bedingung(QStringLiteral("Geburtsdatum >= :gebvon AND Geburtsdatum < :gebbis"),
                    {{QStringLiteral(":gebvon"), IsoDate(*datum)},
                     {QStringLiteral(":gebbis"), IsoDate(datum->addDays(1))}});
    }

    // Sorts by surname, first name, birth date and home club.
    a.Sql += QStringLiteral(" ORDER BY ") + SortiertextOrdnung({q.NameFeld, QStringLiteral("Vorname")}) +
             QStringLiteral(", Geburtsdatum, ") + SortiertextOrdnung({QStringLiteral("Stammverein")});
    return a;
}

} // namespace orvo
