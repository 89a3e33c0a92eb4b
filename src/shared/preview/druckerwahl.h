#pragma once
// The printers of a program run: which printer is the program's current one
// (the default printer until the user picks another in a preview's printer
// setup), and which installed printer stands for a configured name. A
// configured printer that is not installed is replaced by the default
// printer; the user is told once per run and name.
#include "platform/report/reportprinter.h"

#include <QSet>
#include <QString>

#include <functional>

namespace orvo {

class TDruckerwahl {
public:
    // `hinweis` tells the user (an information message).
    TDruckerwahl(report::TPrinterAccess &drucker, std::function<void(const QString &)> hinweis);

    report::TPrinterAccess &Drucker() const { return m_drucker; }

    // The program's current printer and bin; the default printer until set.
    QString Aktuell() const;
    QString AktuellerSchacht() const { return m_schacht; }
    void SetAktuell(const QString &name, const QString &schacht = QString());

    // The installed printer for a configured name: the current printer when
    // the name is empty, the default printer (told once) when it is not
    // installed. Empty when no printer is installed at all.
    QString Aufloesen(const QString &konfiguriert);

    static QString NichtEingerichtet(const QString &name, const QString &ersatz);
    static QString KeinDrucker() { return QStringLiteral("Es ist kein Drucker eingerichtet."); }

private:
    report::TPrinterAccess &m_drucker;
    std::function<void(const QString &)> m_hinweis;
    QString m_aktuell;
    QString m_schacht;
    QSet<QString> m_gemeldet;
};

} // namespace orvo
