/*
 * Stores pictures as bytes and reads them back. GIF goes through giflib with in-memory read and
 * write callbacks; JPEG and any other readable format go through Qt's image reader and writer.
 * GifLesen decodes the first picture of a GIF file and makes one palette index transparent when a
 * graphics control extension before that picture names it. GifSchreiben flattens the picture onto
 * white, builds a palette of the exact colours or a median-cut palette, and writes one frame.
 * SaveImageToBlob and LoadImageFromBlob choose the path. Reading refuses pictures above kMaxPixel
 * pixels.
 */
#include "members/bilder.h"

#include <QBuffer>
#include <QHash>
#include <QImageReader>
#include <QImageWriter>

#include <gif_lib.h>

#include <cstring>
#include <memory>
#include <vector>

namespace orvo {

namespace {

// Pictures larger than this many pixels are refused (a damaged or hostile
// file must not make the program allocate gigabytes).
constexpr qint64 kMaxPixel = 64LL * 1024 * 1024;

// Read cursor for the decoder. The byte array must outlive the decoder that reads from it.
struct TLesePuffer {
    const QByteArray *daten;
    qsizetype pos = 0;
};

// Copies at most `laenge` bytes from the cursor and moves the cursor past them. Near the end it
// returns fewer bytes, and 0 once everything has been read.
int GifLesenRueckruf(GifFileType *gif, GifByteType *ziel, int laenge)
{
    auto *p = static_cast<TLesePuffer *>(gif->UserData);
    const qsizetype rest = p->daten->size() - p->pos;
    const int n = static_cast<int>(std::min<qsizetype>(rest, laenge));
    if (n > 0)
        std::memcpy(ziel, p->daten->constData() + p->pos, static_cast<size_t>(n));
    p->pos += n;
    return n;
}

// Appends every byte giflib hands over and always reports the full length as written.
int GifSchreibenRueckruf(GifFileType *gif, const GifByteType *quelle, int laenge)
{
    auto *ziel = static_cast<QByteArray *>(gif->UserData);
    ziel->append(reinterpret_cast<const char *>(quelle), laenge);
    return laenge;
}

// Deleter for the decoder handle; the close error code is ignored.
struct TGifLeserSchliessen {
    void operator()(GifFileType *gif) const
    {
        int fehler = 0;
        DGifCloseFile(gif, &fehler);
    }
};

// Frees a colour table made by GifMakeMapObject.
struct TFarbtabelleFreigeben {
    void operator()(ColorMapObject *m) const { GifFreeMapObject(m); }
};

bool IstGif(const QByteArray &daten)
{
    // Only the two GIF signatures count; any other data goes to the Qt reader.
    return daten.startsWith("GIF87a") || daten.startsWith("GIF89a");
}

} // namespace

std::optional<QImage> GifLesen(const QByteArray &daten)
{
    if (!IstGif(daten))
        return std::nullopt;
    // `puffer` is declared before `gif`, so the decoder is closed before its read buffer goes
    // away.
    TLesePuffer puffer{&daten};
    int fehler = 0;
    std::unique_ptr<GifFileType, TGifLeserSchliessen> gif(DGifOpen(&puffer, GifLesenRueckruf, &fehler));
    if (!gif)
        return std::nullopt;

    // Keeps the index from the last graphics control extension that comes before the first
    // picture.
    int transparent = NO_TRANSPARENT_COLOR;
    for (;;) {
        GifRecordType art = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif.get(), &art) == GIF_ERROR)
            return std::nullopt;
        if (art == TERMINATE_RECORD_TYPE)
            return std::nullopt;  // no picture in the file
        if (art == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType *block = nullptr;
            if (DGifGetExtension(gif.get(), &code, &block) == GIF_ERROR)
                return std::nullopt;
            // block[0] is the length of the extension block; a graphics control block needs at
            // least 4 bytes.
            if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4) {
                GraphicsControlBlock gcb;
                if (DGifExtensionToGCB(block[0], block + 1, &gcb) == GIF_OK)
                    transparent = gcb.TransparentColor;
            }
            // The remaining sub-blocks of every extension must be read before the next record can
            // be fetched.
            while (block) {
                if (DGifGetExtensionNext(gif.get(), &block) == GIF_ERROR)
                    return std::nullopt;
            }
            continue;
        }
        if (art != IMAGE_DESC_RECORD_TYPE)
            continue;

        // The first picture of the file.
        if (DGifGetImageDesc(gif.get()) == GIF_ERROR)
            return std::nullopt;
        const GifImageDesc &desc = gif->Image;
        const int breite = desc.Width;
        const int hoehe = desc.Height;
        // The product is taken in 64 bits. 8192 × 8192 is exactly kMaxPixel and passes; 8193 ×
        // 8192 is refused.
        if (breite <= 0 || hoehe <= 0 || static_cast<qint64>(breite) * hoehe > kMaxPixel)
            return std::nullopt;
        // A colour table of the picture itself wins over the file's global one; with neither there
        // is nothing to map the indexes to.
        const ColorMapObject *farben = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
        if (!farben || farben->ColorCount <= 0)
            return std::nullopt;

        // The buffer holds one index per pixel, row after row, so the interlaced pass order can
        // fill the rows out of sequence.
        std::vector<GifPixelType> pixel(static_cast<size_t>(breite) * static_cast<size_t>(hoehe));
        auto zeileLesen = [&](int y) {
            return DGifGetLine(gif.get(), pixel.data() + static_cast<size_t>(y) * static_cast<size_t>(breite),
                               breite) != GIF_ERROR;
        };
        if (desc.Interlace) {
            // The four interlace passes. For a height of 10 the rows come as 0, 8; then 4; then 2,
            // 6; then 1, 3, 5, 7, 9.
            static const int start[] = {0, 4, 2, 1};
            static const int schritt[] = {8, 8, 4, 2};
            for (int durchgang = 0; durchgang < 4; ++durchgang)
                for (int y = start[durchgang]; y < hoehe; y += schritt[durchgang])
                    if (!zeileLesen(y))
                        return std::nullopt;
        } else {
            for (int y = 0; y < hoehe; ++y)
                if (!zeileLesen(y))
                    return std::nullopt;
        }

        const bool mitAlpha = transparent != NO_TRANSPARENT_COLOR;
        // An alpha channel is created only when a transparent index was named; otherwise every
        // pixel is opaque.
        QImage bild(breite, hoehe, mitAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        if (bild.isNull())
            return std::nullopt;
        for (int y = 0; y < hoehe; ++y) {
            auto *zeile = reinterpret_cast<QRgb *>(bild.scanLine(y));
            const GifPixelType *quelle = pixel.data() + static_cast<size_t>(y) * static_cast<size_t>(breite);
            for (int x = 0; x < breite; ++x) {
                const int index = quelle[x];
                // The transparent index becomes fully transparent black.
                if (mitAlpha && index == transparent) {
                    zeile[x] = qRgba(0, 0, 0, 0);
                } else if (index < farben->ColorCount) {
                    const GifColorType &f = farben->Colors[index];
                    zeile[x] = qRgb(f.Red, f.Green, f.Blue);
                } else {
                    // An index beyond the colour table becomes black instead of reading past the
                    // table.
                    zeile[x] = qRgb(0, 0, 0);
                }
            }
        }
        // Returns at the first picture; any later frames are never read.
        return bild;
    }
}

QByteArray GifSchreiben(const QImage &bild)
{
    if (bild.isNull())
        return {};
    const int breite = bild.width();
    const int hoehe = bild.height();
    // The GIF screen and image sizes are 16-bit fields.
    if (breite > 65535 || hoehe > 65535)
        return {};
    // GIF knows no partial transparency: the picture on white.
    QImage rgb(bild.size(), QImage::Format_RGB32);
    rgb.fill(Qt::white);
    {
        // ARGB32 is not premultiplied, so the colour channels below are blended with white by
        // alpha.
        QImage quelle = bild.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < hoehe; ++y) {
            const auto *q = reinterpret_cast<const QRgb *>(quelle.constScanLine(y));
            auto *z = reinterpret_cast<QRgb *>(rgb.scanLine(y));
            for (int x = 0; x < breite; ++x) {
                const int a = qAlpha(q[x]);
                // Linear blend with white. For example, red 0 at alpha 128 gives (0 + 255 × 127) /
                // 255 = 127, and alpha 0 gives white, 255.
                auto mix = [a](int c) { return (c * a + 255 * (255 - a)) / 255; };
                z[x] = qRgb(mix(qRed(q[x])), mix(qGreen(q[x])), mix(qBlue(q[x])));
            }
        }
    }

    const size_t anzahl = static_cast<size_t>(breite) * static_cast<size_t>(hoehe);
    std::vector<GifPixelType> index(anzahl);
    std::vector<GifColorType> palette;

    // Up to 256 colours are kept exactly; more are reduced by giflib's
    // median cut.
    QHash<QRgb, int> exakt;
    bool passt = true;
    for (int y = 0; y < hoehe && passt; ++y) {
        const auto *z = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < breite; ++x) {
            // The alpha byte is masked off, so the hash key is the colour alone.
            const QRgb farbe = z[x] & 0xffffff;
            auto it = exakt.find(farbe);
            if (it == exakt.end()) {
                // The 257th distinct colour ends the exact pass. The index buffer is then only
                // partly filled, and the quantizer below rewrites all of it.
                if (exakt.size() == 256) {
                    passt = false;
                    break;
                }
                it = exakt.insert(farbe, static_cast<int>(palette.size()));
                palette.push_back({static_cast<GifByteType>(qRed(farbe)), static_cast<GifByteType>(qGreen(farbe)),
                                   static_cast<GifByteType>(qBlue(farbe))});
            }
            index[static_cast<size_t>(y) * static_cast<size_t>(breite) + static_cast<size_t>(x)] =
                static_cast<GifPixelType>(it.value());
        }
    }
    if (!passt) {
        // The quantizer takes separate red, green and blue planes of the flattened picture.
        std::vector<GifByteType> r(anzahl), g(anzahl), b(anzahl);
        for (int y = 0; y < hoehe; ++y) {
            const auto *z = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
            for (int x = 0; x < breite; ++x) {
                const size_t i = static_cast<size_t>(y) * static_cast<size_t>(breite) + static_cast<size_t>(x);
                r[i] = static_cast<GifByteType>(qRed(z[x]));
                g[i] = static_cast<GifByteType>(qGreen(z[x]));
                b[i] = static_cast<GifByteType>(qBlue(z[x]));
            }
        }
        // `groesse` goes in as the largest palette wanted and comes back as the number of colours
        // used, to which the palette is cut.
        int groesse = 256;
        palette.assign(256, GifColorType{0, 0, 0});
        if (GifQuantizeBuffer(static_cast<unsigned>(breite), static_cast<unsigned>(hoehe), &groesse, r.data(),
                              g.data(), b.data(), index.data(), palette.data()) == GIF_ERROR)
            return {};
        palette.resize(static_cast<size_t>(groesse));
    }
    // A colour table has a power-of-two size of at least 2.
    size_t tabelle = 2;
    // For example, 5 colours give a table of 8, and a single colour gives 2; the padding entries
    // are black and unused.
    while (tabelle < palette.size())
        tabelle *= 2;
    palette.resize(tabelle, GifColorType{0, 0, 0});
    // The colour table is freed when the function returns, after the file has been closed.
    std::unique_ptr<ColorMapObject, TFarbtabelleFreigeben> farben(
        GifMakeMapObject(static_cast<int>(tabelle), palette.data()));
    if (!farben)
        return {};

    QByteArray ergebnis;
    int fehler = 0;
    // The encoder appends into `ergebnis` through the write callback.
    GifFileType *gif = EGifOpen(&ergebnis, GifSchreibenRueckruf, &fehler);
    if (!gif)
        return {};
    // The screen uses 8 bits of colour resolution, background index 0 and the global table; the
    // one image covers the whole screen, with no local table and no interlace.
    bool ok = EGifPutScreenDesc(gif, breite, hoehe, 8, 0, farben.get()) != GIF_ERROR &&
              EGifPutImageDesc(gif, 0, 0, breite, hoehe, false, nullptr) != GIF_ERROR;
    for (int y = 0; ok && y < hoehe; ++y)
        ok = EGifPutLine(gif, index.data() + static_cast<size_t>(y) * static_cast<size_t>(breite), breite) !=
             GIF_ERROR;
    // The file is closed even after a failed line, and a failing close also discards the result.
    if (EGifCloseFile(gif, &fehler) == GIF_ERROR)
        ok = false;
    // After any failure the bytes written so far are thrown away.
    return ok ? ergebnis : QByteArray();
}

QByteArray SaveImageToBlob(const QImage &bild, TBildFormat format)
{
    if (bild.isNull())
        return {};
    if (format == TBildFormat::Gif)
        return GifSchreiben(bild);
    QByteArray daten;
    QBuffer puffer(&daten);
    puffer.open(QIODevice::WriteOnly);
    QImageWriter schreiber(&puffer, "jpeg");
    // JPEG has no alpha, so a picture with an alpha channel is first converted to a format without
    // it. Unlike the GIF path, it is not blended onto white.
    if (!schreiber.write(bild.hasAlphaChannel() ? bild.convertToFormat(QImage::Format_RGB32) : bild))
        return {};
    return daten;
}

std::optional<QImage> LoadImageFromBlob(const QByteArray &daten, TBildFormat format)
{
    if (daten.isEmpty())
        return std::nullopt;
    // GIF is tried when the format says so or the data starts like a GIF. Data with a GIF
    // signature that giflib cannot decode is not passed on to the Qt reader.
    if (format == TBildFormat::Gif || IstGif(daten)) {
        if (auto bild = GifLesen(daten))
            return bild;
        if (IstGif(daten))
            return std::nullopt;
    }
    QBuffer puffer;
    puffer.setData(daten);
    puffer.open(QIODevice::ReadOnly);
    QImageReader leser(&puffer);
    leser.setDecideFormatFromContent(true);
    // The size comes from the file header before decoding. When the header gives no valid size,
    // the limit is not checked here.
    const QSize groesse = leser.size();
    if (groesse.isValid() && static_cast<qint64>(groesse.width()) * groesse.height() > kMaxPixel)
        return std::nullopt;
    QImage bild = leser.read();
    if (bild.isNull())
        return std::nullopt;
    return bild;
}

} // namespace orvo
