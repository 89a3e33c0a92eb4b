/*
 * Shows a given text as plain, bold, centred, word-wrapped white text on a red dialog; the static
 * Anzeigen builds one on the stack and runs it modally, so the call returns only after the user
 * closes it.
 */
#include "results/fenster/erfassung/tffehlerrot.h"

#include <QLabel>
#include <QVBoxLayout>

namespace orvo {

TFFehlerrot::TFFehlerrot(const QString &text, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FFehlerrot"));
    setWindowTitle(QStringLiteral("FFehlerrot"));
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);
    setAutoFillBackground(true);
    QPalette p = palette();
    // Auto-fill plus this Window colour paint the whole dialog red behind the label.
    p.setColor(QPalette::Window, QColor(255, 0, 0));
    p.setColor(QPalette::WindowText, QColor(255, 255, 255));
    setPalette(p);
    auto *layout = new QVBoxLayout(this);
    Label1 = new QLabel(text, this);
    // Plain text, so markup in an error message is shown literally.
    Label1->setTextFormat(Qt::PlainText);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setWordWrap(true);
    QFont schrift = Label1->font();
    schrift.setBold(true);
    schrift.setPixelSize(13);
    Label1->setFont(schrift);
    layout->addWidget(Label1);
    setMinimumSize(360, 120);
}

void TFFehlerrot::Anzeigen(const QString &text, QWidget *parent)
{
    TFFehlerrot fenster(text, parent);
    fenster.exec();
}

} // namespace orvo
