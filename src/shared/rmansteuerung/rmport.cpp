#include "shared/rmansteuerung/rmport.h"

#include "shared/serial/commchannel.h"
#include "shared/serial/portnames.h"

#include <QRegularExpression>

namespace orvo {

TCommPort::TCommPort()
{
    // As the component is placed on the driver: received characters and an
    // empty output queue are watched; name and speed are set at every open.
    m_comm.SetDeviceName(QStringLiteral("Com2"));
    m_comm.SetMonitorEvents(evRxChar | evTxEmpty);
    m_comm.SetBaudRate(br2400);
    m_comm.SetOptions(0);
    m_comm.SetFlowControl(fcNone);
    m_kanal = std::make_unique<TCommChannel>(m_comm);
}

TCommPort::~TCommPort()
{
    m_kanal.reset();
    m_comm.Close();
}

QString TCommPort::Geraetename(const QString &schnittstelle)
{
    static const QRegularExpression nummer(QStringLiteral("^\\s*(\\d{1,4})\\s*$"));
    const QRegularExpressionMatch m = nummer.match(schnittstelle);
    if (m.hasMatch())
        return QStringLiteral("COM") + m.captured(1);
    return schnittstelle.trimmed();
}

void TCommPort::Oeffnen(const QString &schnittstelle, TBaudrate baud)
{
    if (m_comm.Connected())
        m_comm.Close();
    m_comm.SetDeviceName(Geraetename(schnittstelle));
    m_comm.SetBaudRate(baud);
    m_comm.Open();
}

void TCommPort::Schliessen()
{
    m_kanal->Close();
}

QStringList TCommPort::VerfuegbarePorts() const
{
    return VerfuegbareSchnittstellen();
}

} // namespace orvo
