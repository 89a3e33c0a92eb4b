/*
 * Resolves printer names against the TPrinterAccess: the current choice and configured names map
 * to an installed printer or fall back to the default printer, and m_gemeldet keeps the names
 * already reported through the hint callback.
 */
#include "shared/preview/druckerwahl.h"

namespace orvo {

TDruckerwahl::TDruckerwahl(report::TPrinterAccess &drucker, std::function<void(const QString &)> hinweis)
    : m_drucker(drucker), m_hinweis(std::move(hinweis))
{
}

QString TDruckerwahl::Aktuell() const
{
    const QString gewaehlt = m_drucker.InstalledName(m_aktuell);
    return gewaehlt.isEmpty() ? m_drucker.DefaultPrinter() : gewaehlt;
}

void TDruckerwahl::SetAktuell(const QString &name, const QString &schacht)
{
    m_aktuell = name;
    m_schacht = schacht;
}

QString TDruckerwahl::NichtEingerichtet(const QString &name, const QString &ersatz)
{
    return QStringLiteral("Der Drucker \"%1\" ist nicht eingerichtet. Es wird der Standarddrucker \"%2\" benutzt.")
        .arg(name, ersatz);
}

QString TDruckerwahl::Aufloesen(const QString &konfiguriert)
{
    // Whitespace only counts as no configured name.
    if (konfiguriert.trimmed().isEmpty())
        return Aktuell();
    const QString installiert = m_drucker.InstalledName(konfiguriert);
    if (!installiert.isEmpty())
        return installiert;
    const QString ersatz = m_drucker.DefaultPrinter();
    // Trimmed and lower-cased, so " Kasse " and "kasse" are reported once.
    const QString schluessel = konfiguriert.trimmed().toLower();
    // With no default printer nothing is reported or recorded, so a later call can still report
    // the name.
    if (!ersatz.isEmpty() && !m_gemeldet.contains(schluessel)) {
        m_gemeldet.insert(schluessel);
        if (m_hinweis)
            m_hinweis(NichtEingerichtet(konfiguriert.trimmed(), ersatz));
    }
    return ersatz;
}

} // namespace orvo
