#pragma once
// Pictures of members and weapon permits as they are stored in the picture
// columns: the passport photo as JPEG, pass and permit copies as GIF.
#include <QByteArray>
#include <QImage>

#include <optional>

namespace orvo {

enum class TBildFormat { Jpeg, Gif };

// The picture as a file of the format (JPEG at the image library's default
// quality; GIF with at most 256 colours, exact when the picture has no more).
// Empty when the picture is null or cannot be written.
QByteArray SaveImageToBlob(const QImage &bild, TBildFormat format);

// The picture of a stored file of the format; a file that is not of that
// format but of another readable kind is read as well. nullopt for an empty
// or undecodable file (the picture is then hidden).
std::optional<QImage> LoadImageFromBlob(const QByteArray &daten, TBildFormat format);

// GIF through giflib (also used by the two functions above).
QByteArray GifSchreiben(const QImage &bild);
std::optional<QImage> GifLesen(const QByteArray &daten);

} // namespace orvo
