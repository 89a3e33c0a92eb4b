/*
 * Small file helpers for the league tests: reading a whole file, giving an empty array when it
 * can't be opened, and writing one under a gtest assertion that names the path.
 */
#pragma once
// Files of the league tests.
#include <QByteArray>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

namespace liga_test {

inline QByteArray Lesen(const QString &pfad)
{
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void Schreiben(const QString &pfad, const QByteArray &inhalt)
{
    QFile f(pfad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(inhalt) == inhalt.size()) << pfad.toStdString();
}

} // namespace liga_test
