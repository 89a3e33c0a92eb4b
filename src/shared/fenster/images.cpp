/*
 * Looks up icons by name. A shipped ":/icons/<name>.png" is used when it exists; otherwise the
 * name maps to a standard pixmap of the style, and any unknown name maps to SP_FileIcon. The
 * standard icon is wrapped in TStilSymbol, which asks the style only when the icon is first drawn
 * or measured. Without a QApplication there is no style, and the result is an empty icon.
 */
#include "shared/fenster/images.h"

#include <QApplication>
#include <QFile>
#include <QHash>
#include <QIconEngine>
#include <QStyle>

namespace orvo {

namespace {

// A standard icon of the style, read when it is first drawn or measured:
// the style reads each standard icon from several picture files, and a
// window built at the start should not wait for pictures it shows only
// when it is painted.
class TStilSymbol : public QIconEngine {
public:
    explicit TStilSymbol(QStyle::StandardPixmap art) : m_art(art) {}

    // Each drawing or measuring call below goes to the style's icon, loading it first through
    // Echt.
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        Echt().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return Echt().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        // The scale is passed on as the device pixel ratio.
        return Echt().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return Echt().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return Echt().availableSizes(mode, state);
    }
    // Asked when a button lays itself out: known without reading the files.
    bool isNull() override { return m_gelesen && m_echt.isNull(); }
    QString key() const override { return QStringLiteral("TStilSymbol"); }
    // A copy takes over the loaded state, so copies of an already loaded icon do not load again. A
    // copy made before loading loads on its own.
    QIconEngine *clone() const override
    {
        auto *kopie = new TStilSymbol(m_art);
        kopie->m_echt = m_echt;
        kopie->m_gelesen = m_gelesen;
        return kopie;
    }

private:
    // This loads at most once. m_gelesen is set even when no QApplication exists, so the icon then
    // stays null for good.
    const QIcon &Echt()
    {
        if (!m_gelesen) {
            m_gelesen = true;
            // A program with only a core application has no style to take icons from.
            if (qobject_cast<QApplication *>(QCoreApplication::instance()))
                m_echt = QApplication::style()->standardIcon(m_art);
        }
        return m_echt;
    }

    QStyle::StandardPixmap m_art;
    QIcon m_echt;
    bool m_gelesen = false;
};

} // namespace

QIcon TFImages::Icon(const QString &name)
{
    const QString file = QStringLiteral(":/icons/") + name + QStringLiteral(".png");
    // A shipped picture always wins over the style's icon.
    if (QFile::exists(file))
        return QIcon(file);
    // A static table, built on the first call and kept after it.
    static const QHash<QString, QStyle::StandardPixmap> fallback = {
        {QStringLiteral("neu"), QStyle::SP_FileIcon},
        {QStringLiteral("oeffnen"), QStyle::SP_DialogOpenButton},
        {QStringLiteral("speichern"), QStyle::SP_DialogSaveButton},
        {QStringLiteral("loeschen"), QStyle::SP_TrashIcon},
        {QStringLiteral("ok"), QStyle::SP_DialogOkButton},
        {QStringLiteral("abbrechen"), QStyle::SP_DialogCancelButton},
        {QStringLiteral("hilfe"), QStyle::SP_DialogHelpButton},
        {QStringLiteral("schliessen"), QStyle::SP_DialogCloseButton},
        {QStringLiteral("drucken"), QStyle::SP_FileDialogDetailedView},
        {QStringLiteral("ordner"), QStyle::SP_DirIcon},
        {QStringLiteral("info"), QStyle::SP_MessageBoxInformation},
        {QStringLiteral("warnung"), QStyle::SP_MessageBoxWarning},
        {QStringLiteral("aktualisieren"), QStyle::SP_BrowserReload},
        {QStringLiteral("vor"), QStyle::SP_ArrowRight},
        {QStringLiteral("zurueck"), QStyle::SP_ArrowLeft},
        {QStringLiteral("computer"), QStyle::SP_ComputerIcon},
    };
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return {};
    // Names missing from the table get the plain file icon.
    return QIcon(new TStilSymbol(fallback.value(name, QStyle::SP_FileIcon)));
}

} // namespace orvo
