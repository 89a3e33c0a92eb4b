// The target control: painting from its model and mouse edits as signals.
#include "shared/fenster/targets/scheibe.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QSignalSpy>

using namespace orvo;

namespace {

void Maus(QWidget &w, QEvent::Type typ, QPoint pos, Qt::MouseButton knopf, Qt::MouseButtons gedrueckt,
          Qt::KeyboardModifiers mod = Qt::NoModifier)
{
    QMouseEvent e(typ, QPointF(pos), w.mapToGlobal(QPointF(pos)), knopf, gedrueckt, mod);
    QApplication::sendEvent(&w, &e);
}

// Drop events reach a widget only through a running drag; the handler is
// called directly.
struct AblageScheibe : TScheibe {
    using TScheibe::dropEvent;
};

} // namespace

TEST(ScheibeWidget, DefaultsAndForwarding)
{
    TScheibe s;
    s.resize(200, 200);
    EXPECT_EQ(s.Scheibentype(), Sch_LG10);
    EXPECT_EQ(s.Zoom(), 7);
    EXPECT_EQ(s.cursor().shape(), Qt::CrossCursor);
    EXPECT_FALSE(s.SetSchuss(0, TSchuss{}));
    EXPECT_TRUE(s.SetSchuss(3, TSchuss{100.0f, 90.0f, 10.5f, 1}));
    EXPECT_EQ(s.GetSchuss(3).Teiler, 100.0f);
    EXPECT_FALSE(s.SetScheibentype(Sch_user));   // reported, not shown
    EXPECT_TRUE(s.SetScheibentype(Sch_LP));
    EXPECT_FALSE(s.SetKaliber(9.0));
    s.SetZoom(12);
    EXPECT_EQ(s.Zoom(), 11);
    s.SchussNrBereich(1, 10);
    EXPECT_EQ(s.von_Schussnr(), 1);
    EXPECT_EQ(s.Bis_Schussnr(), 10);
    s.SetBis_Schussnr(40);
    EXPECT_EQ(s.Bis_Schussnr(), 40);
    s.ArrayLoeschen(true);
    EXPECT_EQ(s.GetSchuss(3), TSchuss{});
    TSchussArray a;
    a[7] = TSchuss{50.0f, 10.0f, 10.0f, 1};
    s.SchuesseSetzen(a);
    EXPECT_EQ(s.Ziel().Schuesse(), a);

    // Paints without a message and shows the shots.
    const QImage bild = s.Bild(QSize(200, 200));
    EXPECT_FALSE(bild.isNull());
}

TEST(ScheibeWidget, MouseEditsBecomeSignals)
{
    TScheibe s;
    s.resize(200, 200);
    s.show();
    s.SetSchuss(1, TSchuss{1000.0f, 90.0f, 7.0f, 1});   // 10 mm to the right
    s.SchussNrBereich(1, 1);
    int sx = 0, sy = 0;
    s.Schusspostion(1, sx, sy);

    QSignalSpy unter(&s, &TScheibe::SchussUnterZeigerGeaendert);
    QSignalSpy gegriffen(&s, &TScheibe::SchussGegriffen);
    QSignalSpy losgelassen(&s, &TScheibe::SchussLosgelassen);
    QSignalSpy kontext(&s, &TScheibe::SchussKontextklick);

    // Hovering over the shot names it and shows a hand.
    Maus(s, QEvent::MouseMove, QPoint(sx + 2, sy + 1), Qt::NoButton, Qt::NoButton);
    ASSERT_EQ(unter.count(), 1);
    EXPECT_EQ(unter.at(0).at(0).toInt(), 1);
    EXPECT_EQ(s.GegriffenerSchuss(), 1);
    EXPECT_EQ(s.cursor().shape(), Qt::PointingHandCursor);

    // Grab, drag and release.
    Maus(s, QEvent::MouseButtonPress, QPoint(sx + 2, sy + 1), Qt::LeftButton, Qt::LeftButton);
    ASSERT_EQ(gegriffen.count(), 1);
    EXPECT_EQ(gegriffen.at(0).at(0).toInt(), 1);
    Maus(s, QEvent::MouseMove, QPoint(60, 60), Qt::NoButton, Qt::LeftButton);
    Maus(s, QEvent::MouseButtonRelease, QPoint(60, 60), Qt::LeftButton, Qt::NoButton);
    ASSERT_EQ(losgelassen.count(), 1);
    EXPECT_EQ(losgelassen.at(0).at(0).toInt(), 1);
    EXPECT_EQ(losgelassen.at(0).at(1).toPoint(), QPoint(60, 60));
    // The grabbed shot stays named after the drag (the bin deletes it).
    EXPECT_EQ(s.GegriffenerSchuss(), 1);

    // The window moves the shot where it was released.
    const TSchuss neu = s.Ziel().SchussAnPixel(60, 60, true, false);
    s.SetSchuss(1, neu);
    int nx = 0, ny = 0;
    s.Schusspostion(1, nx, ny);
    EXPECT_EQ(QPoint(nx, ny), QPoint(60, 60));
    EXPECT_EQ(s.GetSchuss(1).Flags, kFlagsAufScheibeBearbeitet);

    // Right button with Ctrl: ring correction; without: teiler correction.
    Maus(s, QEvent::MouseButtonPress, QPoint(61, 60), Qt::RightButton, Qt::RightButton, Qt::ControlModifier);
    Maus(s, QEvent::MouseButtonPress, QPoint(61, 60), Qt::RightButton, Qt::RightButton);
    ASSERT_EQ(kontext.count(), 2);
    EXPECT_TRUE(kontext.at(0).at(1).toBool());
    EXPECT_FALSE(kontext.at(1).at(1).toBool());

    // Away from every shot: nothing under the pointer.
    Maus(s, QEvent::MouseMove, QPoint(190, 10), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(s.SchussUnterZeiger(), 0);
    EXPECT_EQ(s.cursor().shape(), Qt::CrossCursor);
}

// A click on a shot without moving the pointer leaves the shot where it is,
// although the click lies beside the hole's centre; and a press beside every
// shot never drags the shot named before.
TEST(ScheibeWidget, ClickWithoutMovingKeepsTheShot)
{
    TScheibe s;
    s.resize(200, 200);
    s.show();
    s.SetSchuss(1, TSchuss{1000.0f, 90.0f, 7.0f, 1});
    s.SchussNrBereich(1, 1);
    int sx = 0, sy = 0;
    s.Schusspostion(1, sx, sy);
    QSignalSpy losgelassen(&s, &TScheibe::SchussLosgelassen);

    const QPoint daneben(sx + 3, sy - 2);   // within half a calibre
    Maus(s, QEvent::MouseMove, daneben, Qt::NoButton, Qt::NoButton);
    Maus(s, QEvent::MouseButtonPress, daneben, Qt::LeftButton, Qt::LeftButton);
    Maus(s, QEvent::MouseButtonRelease, daneben, Qt::LeftButton, Qt::NoButton);
    ASSERT_EQ(losgelassen.count(), 1);
    EXPECT_EQ(losgelassen.at(0).at(1).toPoint(), QPoint(sx, sy));
    // The window stores the shot at the reported pixel: same place, same ring.
    const TSchuss neu = s.Ziel().SchussAnPixel(sx, sy, false, false);
    EXPECT_EQ(neu.Ring, static_cast<float>(s.GetGanzeringe(false, s.XYPixToTeiler(sx, sy))));
    EXPECT_NEAR(neu.Teiler, 1000.0f, 100.0f / s.Ziel().Layout().Massstab);

    // Still named after the release (for the bin); a press far from every
    // shot followed by a drag must not move it.
    ASSERT_EQ(s.GegriffenerSchuss(), 1);
    Maus(s, QEvent::MouseButtonPress, QPoint(20, 180), Qt::LeftButton, Qt::LeftButton);
    Maus(s, QEvent::MouseMove, QPoint(30, 170), Qt::NoButton, Qt::LeftButton);
    Maus(s, QEvent::MouseButtonRelease, QPoint(30, 170), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(losgelassen.count(), 1);

    // A press on the shot whose release never came (a window opened in
    // between) is over with the next press beside every shot.
    Maus(s, QEvent::MouseButtonPress, QPoint(sx, sy), Qt::LeftButton, Qt::LeftButton);
    Maus(s, QEvent::MouseButtonPress, QPoint(20, 180), Qt::LeftButton, Qt::LeftButton);
    Maus(s, QEvent::MouseMove, QPoint(30, 170), Qt::NoButton, Qt::LeftButton);
    Maus(s, QEvent::MouseButtonRelease, QPoint(30, 170), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(losgelassen.count(), 1);
}

TEST(ScheibeWidget, DroppedNewShot)
{
    AblageScheibe s;
    s.resize(200, 200);
    QSignalSpy abgelegt(&s, &TScheibe::NeuerSchussAbgelegt);
    QMimeData daten;
    daten.setData(kMimeNeuerSchuss, QByteArray("1"));
    QDropEvent drop(QPointF(120, 80), Qt::CopyAction, &daten, Qt::LeftButton, Qt::NoModifier);
    s.dropEvent(&drop);
    ASSERT_EQ(abgelegt.count(), 1);
    EXPECT_EQ(abgelegt.at(0).at(0).toPoint(), QPoint(120, 80));

    QMimeData fremd;
    fremd.setText(QStringLiteral("x"));
    QDropEvent anderes(QPointF(120, 80), Qt::CopyAction, &fremd, Qt::LeftButton, Qt::NoModifier);
    s.dropEvent(&anderes);
    EXPECT_EQ(abgelegt.count(), 1);
}
