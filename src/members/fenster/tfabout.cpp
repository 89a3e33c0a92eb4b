/*
 * A fixed-size version dialog with one label, showing the program name and its file version text,
 * and an OK button that accepts the dialog. VersionText returns the label's text as shown.
 */
#include "members/fenster/tfabout.h"

#include "shared/dateiversion.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvo {

TFAbout::TFAbout(QWidget *parent) : QDialog(parent), m_label(new QLabel)
{
    setObjectName(QStringLiteral("FAbout"));
    setWindowTitle(QStringLiteral("Versions-Info"));
    m_label->setObjectName(QStringLiteral("Label1"));
    m_label->setText(QStringLiteral(" Mitgliederverwaltung  Version ") + GetFileVersionText(QString()));
    auto *knoepfe = new QDialogButtonBox(QDialogButtonBox::Ok);
    knoepfe->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    connect(knoepfe, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto *l = new QVBoxLayout(this);
    l->addWidget(m_label);
    l->addWidget(knoepfe);
    // expandedTo takes the larger value in each dimension: a hint of 280×90 gives 320×110, while a
    // wider hint is kept. The fixed size stops the user from resizing.
    setFixedSize(sizeHint().expandedTo(QSize(320, 110)));
}

QString TFAbout::VersionText() const
{
    return m_label->text();
}

} // namespace orvo
