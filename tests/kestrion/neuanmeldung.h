#pragma once
// "Neuanmeldung" with a number typed into its pass-number dialog and
// "Weiter"; a dialog still open after that is left with "Abbrechen".
// `klicken` opens the node as the test does. Whether the dialog came.
#include "registration/fenster/starter/anmeldedialoge.h"

#include <QApplication>
#include <QLineEdit>
#include <QObject>
#include <QPushButton>
#include <QString>
#include <QTimer>

#include <functional>

inline bool NeuanmeldungMitNummer(const std::function<void()> &klicken, const QString &nummer)
{
    int schritt = 0;
    QTimer eingabe;
    eingabe.setInterval(20);
    QObject::connect(&eingabe, &QTimer::timeout, [&] {
        auto *d = qobject_cast<orvo::TFormPassnr *>(QApplication::activeModalWidget());
        if (!d)
            return;
        if (schritt == 0) {
            schritt = 1;
            d->Edit1->setText(nummer);
            d->BtnWeiter->click();
        } else if (schritt == 1) {
            schritt = 2;
            d->BtnAbbrechen->click();
        }
    });
    eingabe.start();
    klicken();
    eingabe.stop();
    return schritt >= 1;
}
