#include "platform/suchtext.h"

#include <QSqlQuery>

#include <string>

namespace orvo {

namespace {

// The capitals beyond A-Z that are folded: the German umlauts and the
// accented letters of names from the neighbouring languages. SQLite's parser
// takes a limited depth of nested calls, so the list stays short (each
// letter is one replace() around the column).
const char16_t kAkzentGross[] = u"ÀÁÂÄÇÈÉÊËÎÏÑÓÔÖÚÛÜ";

bool IstAkzentGross(char16_t c)
{
    for (char16_t g : kAkzentGross)
        if (g != 0 && g == c)
            return true;
    return false;
}

QString Bezeichner(const QString &name)
{
    return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// The first text after `text` in SQLite's order of text (byte order of
// UTF-8, the same as the order of code points): the last character one
// higher. Every text that starts with `text` lies below it.
QString NaechsterText(const QString &text)
{
    std::u32string zeichen = text.toStdU32String();
    while (!zeichen.empty() && zeichen.back() >= 0x10FFFF)
        zeichen.pop_back();
    if (zeichen.empty())
        return QString();
    ++zeichen.back();
    if (zeichen.back() >= 0xD800 && zeichen.back() <= 0xDFFF)
        zeichen.back() = 0xE000;
    return QString::fromStdU32String(zeichen);
}

} // namespace

QString SuchFaltung(const QString &text)
{
    QString s = text;
    for (QChar &c : s) {
        const char16_t u = c.unicode();
        if ((u >= u'A' && u <= u'Z') || IstAkzentGross(u))
            c = QChar(char16_t(u + 0x20));
    }
    return s;
}

QString SuchFaltungSql(const QString &ausdruck)
{
    // lower() of SQLite folds A-Z only; the accented capitals one by one.
    QString sql = ausdruck;
    for (char16_t c : kAkzentGross) {
        if (c == 0)
            continue;
        sql = QStringLiteral("replace(%1, '%2', '%3')").arg(sql, QString(QChar(c)), QString(QChar(char16_t(c + 0x20))));
    }
    return QStringLiteral("lower(%1)").arg(sql);
}

TSuchBedingung SuchBedingung(const QString &spalte, const QString &eingabe, const QString &name, int breite)
{
    TSuchBedingung b;
    QString text = eingabe;
    const bool praefix = text.endsWith(u'*');
    if (praefix)
        text.chop(1);
    if (breite > 0 && text.size() > breite)
        text.truncate(breite);
    if (text.isEmpty())
        return b;
    const QString gefaltet = SuchFaltung(text);
    const QString ausdruck = SuchFaltungSql(Bezeichner(spalte));
    const QString p1 = u':' + name + u'1';
    if (!praefix) {
        b.Sql = ausdruck + QStringLiteral(" = ") + p1;
        b.Parameter.emplace_back(p1, gefaltet);
        return b;
    }
    const QString p2 = u':' + name + u'2';
    const QString bis = NaechsterText(gefaltet);
    b.Sql = ausdruck + QStringLiteral(" >= ") + p1;
    b.Parameter.emplace_back(p1, gefaltet);
    if (!bis.isEmpty()) {
        b.Sql += QStringLiteral(" AND ") + ausdruck + QStringLiteral(" < ") + p2;
        b.Parameter.emplace_back(p2, bis);
    }
    return b;
}

bool SuchIndexAnlegen(const QSqlDatabase &db, const QString &tabelle, const QString &spalte)
{
    QSqlQuery q(db);
    return q.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
                      .arg(Bezeichner(tabelle + u'_' + spalte + QStringLiteral("_suche")), Bezeichner(tabelle),
                           SuchFaltungSql(Bezeichner(spalte))));
}

} // namespace orvo
