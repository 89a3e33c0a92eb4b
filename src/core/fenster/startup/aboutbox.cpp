#include "core/fenster/startup/aboutbox.h"

#include "shared/tools.h"

#include <QDesktopServices>
#include <QImageReader>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QProgressBar>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>

namespace orvo {

namespace {

// A web address shown as a link: its text in the link colour, underlined; a
// click on the text opens it in the browser. Plain text: a label of rich
// text builds a whole text document for this one line, on every start.
class TVerweis : public QLabel {
public:
    TVerweis(const QString &adresse, QWidget *parent) : QLabel(parent), m_adresse(adresse)
    {
        setTextFormat(Qt::PlainText);
        setText(adresse);
        QFont schrift = font();
        schrift.setUnderline(true);
        setFont(schrift);
        QPalette farben = palette();
        farben.setColor(QPalette::WindowText, Qt::blue);
        setPalette(farben);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && TextFlaeche().contains(event->position().toPoint()))
            QDesktopServices::openUrl(QUrl(m_adresse));
        QLabel::mouseReleaseEvent(event);
    }

private:
    // Where the text stands in the label.
    QRect TextFlaeche() const
    {
        const QRect innen = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
        const QSize groesse(fontMetrics().horizontalAdvance(text()), fontMetrics().height());
        return QStyle::alignedRect(layoutDirection(), QStyle::visualAlignment(layoutDirection(), alignment()),
                                   groesse, innen);
    }

    const QString m_adresse;
};

} // namespace

QString TAboutBox::WebAddress()
{
    return QStringLiteral("https://www.orvo-kalvo.example");
}

QImage TAboutBox::Logo()
{
    // Read as PNG by name: a picture read without its format makes Qt load
    // every image format module to ask which one reads it.
    QImageReader logo(QStringLiteral(":/icons/logo.png"), "png");
    logo.setAutoDetectImageFormat(false);
    QImage bild = logo.read();
    // What the screen would do on the first show, done here (often in the
    // reading thread): a picture that is opaque throughout loses its alpha
    // channel, in place.
    if (bild.hasAlphaChannel() && !bild.isNull()) {
        const QImage::Format format = bild.format();
        if (format == QImage::Format_ARGB32 || format == QImage::Format_ARGB32_Premultiplied) {
            bool deckend = true;
            for (int y = 0; y < bild.height() && deckend; ++y) {
                const auto *zeile = reinterpret_cast<const QRgb *>(bild.constScanLine(y));
                for (int x = 0; x < bild.width(); ++x) {
                    if (qAlpha(zeile[x]) != 255) {
                        deckend = false;
                        break;
                    }
                }
            }
            if (deckend)
                bild.reinterpretAsFormat(QImage::Format_RGB32);
        }
    }
    return bild;
}

TAboutBox::TAboutBox(QWidget *parent) : TAboutBox(QImage(), parent) {}

TAboutBox::TAboutBox(QImage logo, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint),
      m_image(new QLabel(this)),
      m_label1(new QLabel(this)),
      m_progress(new QProgressBar(this)),
      m_version(new QLabel(this)),
      m_comments(new QLabel(this)),
      m_label5(new TVerweis(WebAddress(), this))
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("Infos"));
    m_image->setObjectName(QStringLiteral("Image1"));
    m_label1->setObjectName(QStringLiteral("Label1"));
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    m_version->setObjectName(QStringLiteral("Version"));
    m_comments->setObjectName(QStringLiteral("Comments"));
    m_label5->setObjectName(QStringLiteral("Label5"));

    m_image->setAlignment(Qt::AlignCenter);
    if (logo.isNull())
        logo = Logo();
    if (!logo.isNull())
        m_image->setPixmap(QPixmap::fromImage(std::move(logo)));
    else
        setWindowTitle(QStringLiteral("FindResource failed. ") +
                       QStringLiteral("Das Programmbild fehlt."));

    m_label1->setAlignment(Qt::AlignCenter);
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_progress->setTextVisible(false);
    m_comments->setText(QStringLiteral("Preisschießen"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_image);
    layout->addWidget(m_version);
    layout->addWidget(m_comments);
    layout->addWidget(m_label5);
    layout->addWidget(m_label1);
    layout->addWidget(m_progress);
    setFixedSize(420, 300);
}

void TAboutBox::SplashProgress(const QString &text, int /*step*/)
{
    if (m_counter > 100)
        m_counter = 0;
    m_label1->setText(text + QString(14, QLatin1Char(' ')));
    m_label1->repaint();
    m_progress->setValue(m_counter);
    m_counter += 3;
}

QString TAboutBox::ProgressText() const
{
    return m_label1->text();
}

int TAboutBox::ProgressPosition() const
{
    return m_progress->value();
}

QString TAboutBox::VersionText() const
{
    return m_version->text();
}

void TAboutBox::paintEvent(QPaintEvent *event)
{
    // The version of the running program, each time the window paints.
    const QString version = GetExeVersion();
    if (m_version->text() != version)
        m_version->setText(version);
    if (!m_comments->text().isEmpty())
        m_comments->clear();
    QDialog::paintEvent(event);
}

} // namespace orvo
