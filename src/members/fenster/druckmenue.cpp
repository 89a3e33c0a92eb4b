/*
 * Builds print buttons and ties them to a TDruckquelle. A button is made hidden, with its report
 * group kept as a property. Binding connects it once and shows it. Each time its menu is about to
 * open, the menu is rebuilt from the designs the source lists for that group, and each entry calls
 * the source's Zeigen with its design id.
 */
#include "members/fenster/druckmenue.h"

#include "shared/fenster/images.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

namespace orvo {

QToolButton *NeuerDruckknopf(const QString &name, const QString &gruppe, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(QStringLiteral("Drucken"));
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setIcon(TFImages::Icon(QStringLiteral("drucken")));
    b->setToolTip(QStringLiteral("Drucken"));
    b->setStatusTip(QStringLiteral(" Drucken"));
    // ShowReportPopup reads the group back from this property when the menu opens.
    b->setProperty("reportgruppe", gruppe);
    b->setPopupMode(QToolButton::MenuButtonPopup);
    b->setMenu(new QMenu(b));
    b->setVisible(false);
    return b;
}

void ShowReportPopup(QToolButton *knopf, const TDruckquelle &quelle)
{
    QMenu *menue = knopf->menu();
    // The menu is rebuilt on every opening, so the list follows the designs as they are now.
    menue->clear();
    const QString gruppe = knopf->property("reportgruppe").toString();
    for (const TDesignEintrag &e : quelle.Eintraege(gruppe)) {
        QAction *a = menue->addAction(e.bez);
        a->setData(e.id);
        a->setToolTip(e.beschreibung);
        a->setStatusTip(QLatin1Char(' ') + e.beschreibung);
        const auto zeigen = quelle.Zeigen;
        const int id = e.id;
        QObject::connect(a, &QAction::triggered, knopf, [zeigen, id] { zeigen(id); });
    }
    menue->setToolTipsVisible(true);
}

void DruckmenueBinden(QToolButton *knopf, const TDruckquelle &quelle)
{
    // The "druckgebunden" flag turns a second call into a no-op. A null button and a source
    // lacking either function are ignored as well.
    if (!knopf || !quelle || knopf->property("druckgebunden").toBool())
        return;
    knopf->setProperty("druckgebunden", true);
    QObject::connect(knopf->menu(), &QMenu::aboutToShow, knopf, [knopf, quelle] { ShowReportPopup(knopf, quelle); });
    QObject::connect(knopf, &QToolButton::clicked, knopf, &QToolButton::showMenu);
    knopf->setVisible(true);
}

} // namespace orvo
