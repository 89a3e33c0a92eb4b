/*
 * Builds the Info dialog: the program icon at 64×64, the program name in bold at 1.3 times the
 * normal font size, a version line, and an OK button that accepts the dialog. The version text is
 * not fixed at construction. showEvent asks the callback each time the dialog is shown, so the
 * text follows the callback's current answer.
 */
#include "league/fenster/aboutbox.h"

#include "shared/fenster/images.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvo::liga {

TAboutBox::TAboutBox(std::function<QString()> version, QWidget *parent)
    : QDialog(parent), m_version(std::move(version))
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("Info"));
    auto *bild = new QLabel(this);
    bild->setObjectName(QStringLiteral("ProgramIcon"));
    // The icon is drawn at a fixed 64×64 and aligned to the top beside the texts.
    bild->setPixmap(TFImages::Icon(QStringLiteral("falkett")).pixmap(64, 64));
    ProductName = new QLabel(QStringLiteral("Pelvane-Rundenwettkampfprogramm"), this);
    ProductName->setObjectName(QStringLiteral("ProductName"));
    QFont f = ProductName->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.3);
    ProductName->setFont(f);
    Version = new QLabel(this);
    Version->setObjectName(QStringLiteral("Version"));
    auto *knoepfe = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    OKButton = knoepfe->button(QDialogButtonBox::Ok);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    connect(knoepfe, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto *texte = new QVBoxLayout;
    texte->addWidget(ProductName);
    texte->addWidget(Version);
    texte->addStretch();
    auto *oben = new QHBoxLayout;
    oben->addWidget(bild, 0, Qt::AlignTop);
    oben->addSpacing(12);
    oben->addLayout(texte, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(oben);
    layout->addWidget(knoepfe);
}

void TAboutBox::showEvent(QShowEvent *event)
{
    // An empty callback leaves just "Version: ".
    Version->setText(QStringLiteral("Version: ") + (m_version ? m_version() : QString()));
    QDialog::showEvent(event);
}

} // namespace orvo::liga
