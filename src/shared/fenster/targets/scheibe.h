#pragma once
// The on-screen target control: draws the target of a TZielscheibe with the
// target painter, and turns the mouse into hand edits of shots for the
// window that holds it (the window decides what an edit does to the run).
#include "shared/targets/scheibenmaler.h"
#include "shared/targets/zielscheibe.h"

#include <QWidget>

namespace orvo {

// MIME type of a drag that drops a new shot onto the target.
inline const QString kMimeNeuerSchuss = QStringLiteral("application/x-orvo-neuer-schuss");

class TScheibe : public QWidget {
    Q_OBJECT
public:
    explicit TScheibe(QWidget *parent = nullptr);

    TZielscheibe &Ziel() { return m_ziel; }
    const TZielscheibe &Ziel() const { return m_ziel; }
    TScheibenMaler &Maler() { return m_maler; }
    TScheibenFarben &Farben() { return m_maler.Stil().farben; }

    // --- properties ------------------------------------------------------
    TypeScheiben Scheibentype() const { return m_ziel.Scheibentype(); }
    bool SetScheibentype(int typ);   // false: no geometry of its own (see TZielscheibe)
    int Zoom() const { return m_ziel.Zoom(); }
    void SetZoom(int zoom);
    int von_Schussnr() const { return m_ziel.von_Schussnr(); }
    int Bis_Schussnr() const { return m_ziel.Bis_Schussnr(); }
    void Setvon_Schussnr(int n) { SchussNrBereich(n, m_ziel.Bis_Schussnr()); }
    void SetBis_Schussnr(int n) { SchussNrBereich(m_ziel.von_Schussnr(), n); }
    int strichbreite() const { return static_cast<int>(m_maler.Stil().strichbreite); }
    void Setstrichbreite(int breite);
    bool selected() const { return m_selected; }
    void Setselected(bool s);
    void SetFarben(const TScheibenFarben &farben);
    // The league program's target: its rules (TScheibenVariante::Liga) and
    // its picture (StilLiga, white, fixed colours).
    void SetLigaVariante();

    // --- operations ------------------------------------------------------
    bool SetSchuss(int n, const TSchuss &schuss);   // false outside 1..120
    TSchuss GetSchuss(int n) const { return m_ziel.GetSchuss(n); }
    void SchuesseSetzen(const TSchussArray &schuesse);
    bool SetKaliber(double mm) { return m_ziel.SetKaliber(mm); }   // no repaint
    void SchussNrBereich(int von, int bis);
    void ArrayLoeschen(bool neuZeichnen);
    void MarkiereSchuss(int n);

    float XYPixToTeiler(int x, int y) const { return m_ziel.XYPixToTeiler(x, y); }
    float xyPixToWinkel(int x, int y) const { return m_ziel.xyPixToWinkel(x, y); }
    bool Schusspostion(int n, int &x, int &y) const { return m_ziel.Schusspostion(n, x, y); }
    int sucheloch(int &x, int &y) const { return m_ziel.sucheloch(x, y); }
    int getlochradiusPix() const { return m_ziel.getlochradiusPix(); }
    int GetGanzeringe(bool ausMitte, float teiler) const { return m_ziel.GetGanzeringe(ausMitte, teiler); }
    float GetZehntelringe(bool ausMitte, float teiler) const { return m_ziel.GetZehntelringe(ausMitte, teiler); }
    float GetTeiler(float ring) const { return m_ziel.GetTeiler(ring); }
    int GetInnenzehner() const { return m_ziel.GetInnenzehner(); }

    // Shot under the pointer (0 for none).
    int SchussUnterZeiger() const { return m_unterZeiger; }
    // Shot last hovered or grabbed: it stays set when the pointer leaves the
    // target or a drag ends, so that the window's bin can delete it.
    int GegriffenerSchuss() const { return m_gegriffen; }
    void SetGegriffenerSchuss(int n) { m_gegriffen = n; }

    // The picture as an image of the given size (for tests and exports).
    QImage Bild(QSize groesse) const;

signals:
    // The pointer moved onto another shot (0: onto none).
    void SchussUnterZeigerGeaendert(int n);
    // Left button pressed on shot n; the pointer was put onto its centre.
    void SchussGegriffen(int n);
    // A grabbed shot was released at pixel `ziel`.
    void SchussLosgelassen(int n, QPoint ziel);
    // Right button on shot n, with or without Ctrl.
    void SchussKontextklick(int n, bool strg);
    // A new shot was dropped onto the target at pixel `ziel`.
    void NeuerSchussAbgelegt(QPoint ziel);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void ZeigerPruefen(QPoint pos);
    void StilAbgleichen();

    TZielscheibe m_ziel;
    TScheibenMaler m_maler;
    bool m_selected = false;
    bool m_festeFarben = false;   // background and frame from the style, not the palette
    int m_unterZeiger = 0;
    int m_gegriffen = 0;
    bool m_gepackt = false;   // the left button went down on a shot and is still down
    bool m_ziehen = false;    // ... and the pointer has moved since
    QPoint m_ziehpunkt;
};

} // namespace orvo
