#include "shared/fenster/targets/scheibe.h"

#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

namespace orvo {

TScheibe::TScheibe(QWidget *parent) : QWidget(parent), m_maler(StilBildschirm())
{
    setCursor(Qt::CrossCursor);
    setMouseTracking(true);
    setAcceptDrops(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_ziel.SetGroesse(size());
    StilAbgleichen();
}

void TScheibe::SetLigaVariante()
{
    m_ziel.SetVariante(TScheibenVariante::Liga);
    m_maler.Stil() = StilLiga();
    m_festeFarben = true;
    update();
}

void TScheibe::StilAbgleichen()
{
    if (m_festeFarben)
        return;
    TScheibenStil &s = m_maler.Stil();
    s.hintergrund = palette().color(QPalette::Window);
    s.rahmen = m_selected ? FarbeAusTColor(0xFF0000) : s.hintergrund;
}

bool TScheibe::SetScheibentype(int typ)
{
    const bool bekannt = m_ziel.SetScheibentype(typ);
    update();
    return bekannt;
}

void TScheibe::SetZoom(int zoom)
{
    if (m_ziel.SetZoom(zoom))
        update();
}

void TScheibe::Setstrichbreite(int breite)
{
    m_maler.Stil().strichbreite = std::max(0, breite);
    update();
}

void TScheibe::Setselected(bool s)
{
    m_selected = s;
    StilAbgleichen();
    update();
}

void TScheibe::SetFarben(const TScheibenFarben &farben)
{
    m_maler.Stil().farben = farben;
    update();
}

bool TScheibe::SetSchuss(int n, const TSchuss &schuss)
{
    if (!m_ziel.SetSchuss(n, schuss))
        return false;
    update();
    return true;
}

void TScheibe::SchuesseSetzen(const TSchussArray &schuesse)
{
    m_ziel.SchuesseSetzen(schuesse);
    update();
}

void TScheibe::SchussNrBereich(int von, int bis)
{
    if (m_ziel.SchussNrBereich(von, bis))
        update();
}

void TScheibe::ArrayLoeschen(bool neuZeichnen)
{
    m_ziel.ArrayLoeschen();
    if (neuZeichnen)
        update();
}

void TScheibe::MarkiereSchuss(int n)
{
    m_ziel.MarkiereSchuss(n);
    update();
}

QImage TScheibe::Bild(QSize groesse) const
{
    QImage bild(groesse, QImage::Format_ARGB32_Premultiplied);
    bild.fill(Qt::white);
    TZielscheibe ziel = m_ziel;
    ziel.SetGroesse(groesse);
    QPainter p(&bild);
    m_maler.Zeichne(p, QRectF(QPointF(0, 0), groesse), ziel.Ansicht(isEnabled()));
    return bild;
}

void TScheibe::paintEvent(QPaintEvent *)
{
    m_ziel.SetGroesse(size());
    StilAbgleichen();
    QPainter p(this);
    m_maler.Zeichne(p, QRectF(rect()), m_ziel.Ansicht(isEnabled()));
    if (m_ziehen && m_gegriffen > 0) {
        // The grabbed hole follows the pointer.
        const TScheibenLayout l = m_ziel.Layout();
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::white, 1, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(m_ziehpunkt), l.LochradiusPix, l.LochradiusPix);
    }
}

void TScheibe::resizeEvent(QResizeEvent *event)
{
    m_ziel.SetGroesse(size());
    QWidget::resizeEvent(event);
}

void TScheibe::ZeigerPruefen(QPoint pos)
{
    int x = pos.x(), y = pos.y();
    const int n = m_ziel.sucheloch(x, y);
    setCursor(n > 0 ? Qt::PointingHandCursor : Qt::CrossCursor);
    m_gegriffen = n;   // hovering names the shot a press or the bin acts on
    if (n != m_unterZeiger) {
        m_unterZeiger = n;
        emit SchussUnterZeigerGeaendert(n);
    }
}

void TScheibe::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    if ((event->buttons() & Qt::LeftButton) && m_gepackt) {
        m_ziehen = true;
        m_ziehpunkt = pos;
        update();
        return;
    }
    ZeigerPruefen(pos);
}

void TScheibe::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    int x = pos.x(), y = pos.y();
    const int n = m_ziel.sucheloch(x, y);
    if (event->button() == Qt::LeftButton) {
        m_gepackt = false;   // a release that never came ends with the next press
        m_ziehen = false;
    }
    if (n == 0)
        return;
    if (event->button() == Qt::LeftButton) {
        m_gegriffen = n;
        m_gepackt = true;
        m_ziehpunkt = QPoint(x, y);
        if (QPoint(x, y) != pos)
            QCursor::setPos(mapToGlobal(QPoint(x, y)));
        emit SchussGegriffen(n);
    } else if (event->button() == Qt::RightButton) {
        emit SchussKontextklick(n, event->modifiers() & Qt::ControlModifier);
    }
}

void TScheibe::mouseReleaseEvent(QMouseEvent *event)
{
    // Only a shot that this press grabbed is released: a shot named by an
    // earlier hover or drag is not moved by a press elsewhere.
    if (event->button() != Qt::LeftButton || !m_gepackt || m_gegriffen == 0)
        return;
    m_gepackt = false;
    const bool gezogen = m_ziehen;
    m_ziehen = false;
    update();
    // Without a movement the shot stays where it is: the pointer was put on
    // its centre, which the system may not have allowed (the click itself
    // may lie up to half a calibre beside it).
    const QPoint ziel = gezogen ? event->position().toPoint() : m_ziehpunkt;
    // The grabbed number stays set: a shot dragged onto the bin is deleted
    // by the window on the next pointer movement there.
    emit SchussLosgelassen(m_gegriffen, ziel);
}

void TScheibe::leaveEvent(QEvent *event)
{
    if (!m_ziehen && m_unterZeiger != 0) {
        m_unterZeiger = 0;
        emit SchussUnterZeigerGeaendert(0);
    }
    QWidget::leaveEvent(event);
}

void TScheibe::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasFormat(kMimeNeuerSchuss))
        event->acceptProposedAction();
}

void TScheibe::dragMoveEvent(QDragMoveEvent *event)
{
    if (event->mimeData()->hasFormat(kMimeNeuerSchuss))
        event->acceptProposedAction();
}

void TScheibe::dropEvent(QDropEvent *event)
{
    if (!event->mimeData()->hasFormat(kMimeNeuerSchuss))
        return;
    event->acceptProposedAction();
    emit NeuerSchussAbgelegt(event->position().toPoint());
}

} // namespace orvo
