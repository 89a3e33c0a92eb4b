/*
 * Builds the menu bar of a work dialog with two entries: "Schließen" rejects the dialog, and
 * "Hilfe" asks the dialogs service to show the given help topic.
 */
#include "members/fenster/arbeitsfenster.h"

#include <QAction>
#include <QDialog>
#include <QMenuBar>

namespace orvo {

TArbeitsMenue ArbeitsMenue(QDialog *fenster, IUserDialogs &dialoge, const QString &hilfeThema)
{
    TArbeitsMenue m;
    m.Leiste = new QMenuBar(fenster);
    m.Schliessen = m.Leiste->addAction(QStringLiteral("Schließen"));
    m.Schliessen->setObjectName(QStringLiteral("Schliessen"));
    m.Hilfe = m.Leiste->addAction(QStringLiteral("Hilfe"));
    m.Hilfe->setObjectName(QStringLiteral("Hilfe"));
    QObject::connect(m.Schliessen, &QAction::triggered, fenster, &QDialog::reject);
    // `dialoge` is held by reference while the topic is copied, so the dialogs object must stay
    // alive as long as the dialog can trigger "Hilfe".
    QObject::connect(m.Hilfe, &QAction::triggered, fenster, [&dialoge, hilfeThema] { dialoge.ShowHelpTopic(hilfeThema); });
    return m;
}

} // namespace orvo
