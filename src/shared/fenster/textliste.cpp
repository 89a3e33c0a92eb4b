#include "shared/fenster/textliste.h"

#include <QFont>

namespace orvo {

// Builds the fixed-pitch list font and the read-only, unwrapped text list that uses it.
QFont ListenSchrift(qreal punkte)
{
    QFont schrift(QStringLiteral("DejaVu Sans Mono"));
    schrift.setPointSizeF(punkte);
    // The hint and fixed pitch let Qt fall back to another monospace family when the named one is
    // missing.
    schrift.setStyleHint(QFont::Monospace);
    schrift.setFixedPitch(true);
    return schrift;
}

QPlainTextEdit *TextlisteAnlegen(QWidget *eltern, qreal punkte)
{
    auto *liste = new QPlainTextEdit(eltern);
    liste->setObjectName(QStringLiteral("RichEdit1"));
    liste->setReadOnly(true);
    liste->setLineWrapMode(QPlainTextEdit::NoWrap);
    liste->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    liste->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    liste->setFont(ListenSchrift(punkte));
    return liste;
}

} // namespace orvo
