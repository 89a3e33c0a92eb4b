// The team entry window offscreen: clubs and starters dragged from the real
// club list and starter list into the tree, saved into Mannschaft and
// Mann_Teiln; the status hints, the close question and the discipline
// choice.
#include "regfixture.h"

#include "core/settings/setupdat.h"
#include "registration/clubs/vereine.h"
#include "registration/fenster/clubs/formverein.h"
#include "registration/fenster/mannschaften/tformms.h"
#include "registration/fenster/mannschaften/tformselfromds.h"
#include "registration/fenster/starter/formteiln.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QSqlRecord>
#include <QStatusTipEvent>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QWindow>

#include <cmath>

using namespace orvo;

namespace {

class FormMs : public regtest::RegFixture {
protected:
    void SetUp() override
    {
        RegFixture::SetUp();
        mannschaft = Disziplin(QStringLiteral("LG Mannschaft"));
        Starter(1, QStringLiteral("11"), QStringLiteral("123001"));
        Starter(2, QStringLiteral("12"), QStringLiteral("124002"));
        db::Ausfuehren(db(), QStringLiteral("UPDATE Starter SET Vorname = 'Eva', Nachname = 'Berg' WHERE Startnr = 2"));
        vereine = std::make_unique<TVereine>([this] { return db(); }, nullptr, *meldungen);
        vereinsliste = std::make_unique<TFormVerein>(*vereine, *meldungen);
        starterliste = std::make_unique<TFormTeiln>([this] { return db(); }, setupdat, *meldungen);
        logik = std::make_unique<TMannschaftsmeldung>(
            [this] { return db(); }, [this](const QString &nr) { return vereine->ClubName(nr); }, *meldungen);
        form = std::make_unique<TFormMs>(*logik, *meldungen);
        form->SetListen(vereinsliste.get(), starterliste.get());
    }
    void TearDown() override
    {
        form.reset();
        logik.reset();
        starterliste.reset();
        vereinsliste.reset();
        vereine.reset();
        RegFixture::TearDown();
    }
    int Disziplin(const QString &titel)
    {
        return db::Ausfuehren(db(), QStringLiteral("INSERT INTO Wettb_def (Titel, Sortierung, mannschaft) "
                                                   "VALUES (:t, 'ringe', -1)"),
                              {{":t", titel}})
            .lastInsertId()
            .toInt();
    }
    // Drags the data over the tree at `pos` and drops it; whether the tree
    // took it.
    bool Fallen(QMimeData *daten, QPoint pos)
    {
        QWidget *ziel = form->TreeMannsch->viewport();
        QDragEnterEvent betreten(pos, Qt::CopyAction, daten, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(ziel, &betreten);
        QDragMoveEvent bewegen(pos, Qt::CopyAction, daten, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(ziel, &bewegen);
        const bool angenommen = bewegen.isAccepted();
        QDropEvent fallen(QPointF(pos), Qt::CopyAction, daten, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(ziel, &fallen);
        delete daten;
        EXPECT_EQ(fallen.isAccepted(), angenommen);
        return angenommen;
    }
    // A drag by the mouse as the window system delivers it. Pressed on the
    // list's grid at `von` (global), moved along the line to `nach` (the
    // first pixels one by one, as a hand starts, then in steps) and
    // released there. The grid's viewport gets the mouse events, so the drag
    // starts where the form starts it, and carries the data the form puts
    // into the real QDrag. Where the mouse is over the form's window and not
    // under the list above it, that window gets DragEnter the first time and
    // DragMove from then on (the move accepted beforehand when the enter was,
    // as Qt does); at the release it gets the Drop when the last move there
    // was taken, a DragLeave otherwise. Whether the drag started.
    bool Ziehen(QAbstractItemView *liste, QPoint von, QPoint nach)
    {
        QWidget *quelle = liste->viewport();
        qDeleteAll(liste->findChildren<QDrag *>(Qt::FindDirectChildrenOnly));
        const auto maus = [quelle](QEvent::Type typ, QPoint global, Qt::MouseButtons knoepfe) {
            const QPoint lokal = quelle->mapFromGlobal(global);
            QMouseEvent e(typ, QPointF(lokal), QPointF(global), Qt::LeftButton, knoepfe, Qt::NoModifier);
            QApplication::sendEvent(quelle, &e);
        };
        std::vector<QPoint> weg;
        const QPointF richtung = QPointF(nach - von) / std::hypot(nach.x() - von.x(), nach.y() - von.y());
        for (int i = 1; i <= 12; ++i)
            weg.push_back(von + (richtung * i).toPoint());
        for (int i = 1; i <= 15; ++i)
            weg.push_back(weg[11] + (QPointF(nach - weg[11]) * i / 15).toPoint());

        maus(QEvent::MouseButtonPress, von, Qt::LeftButton);
        QWindow *ziel = form->windowHandle();
        QPointer<QMimeData> daten;
        bool drin = false;
        bool angenommen = false;
        for (const QPoint &p : weg) {
            if (!daten) {
                maus(QEvent::MouseMove, p, Qt::LeftButton);
                if (const auto drags = liste->findChildren<QDrag *>(Qt::FindDirectChildrenOnly); !drags.isEmpty())
                    daten = drags.last()->mimeData();
                continue;
            }
            const bool sichtbar = form->frameGeometry().contains(p) &&
                                  !(starterliste->isVisible() && starterliste->frameGeometry().contains(p)) &&
                                  !(vereinsliste->isVisible() && vereinsliste->frameGeometry().contains(p));
            const QPoint f = ziel->mapFromGlobal(p);
            if (sichtbar && !drin) {
                QDragEnterEvent betreten(f, Qt::CopyAction, daten, Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(ziel, &betreten);
                drin = true;
                angenommen = betreten.isAccepted();
            }
            if (sichtbar) {
                QDragMoveEvent bewegen(f, Qt::CopyAction, daten, Qt::LeftButton, Qt::NoModifier);
                if (angenommen)
                    bewegen.acceptProposedAction();
                QApplication::sendEvent(ziel, &bewegen);
                angenommen = bewegen.isAccepted();
            } else if (drin) {
                QDragLeaveEvent verlassen;
                QApplication::sendEvent(ziel, &verlassen);
                drin = false;
                angenommen = false;
            }
        }
        if (drin && angenommen) {
            QDropEvent fallen(QPointF(ziel->mapFromGlobal(nach)), Qt::CopyAction, daten, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(ziel, &fallen);
        } else if (drin) {
            QDragLeaveEvent verlassen;
            QApplication::sendEvent(ziel, &verlassen);
        }
        maus(QEvent::MouseButtonRelease, nach, Qt::NoButton);
        return daten != nullptr;
    }
    // The global point on the starter list's row of the start number, one
    // pixel below the row's top edge; on the club list's row of the club.
    QPoint StarterZeile(int startnr) const
    {
        for (int z = 0; z < starterliste->Grid->model()->rowCount(); ++z)
            if (starterliste->Liste().Modell().Startnr(z) == startnr) {
                const QRect r = starterliste->Grid->visualRect(starterliste->Grid->model()->index(z, 0));
                return starterliste->Grid->viewport()->mapToGlobal(QPoint(r.center().x(), r.top() + 1));
            }
        ADD_FAILURE() << "starter " << startnr << " not in the list";
        return {};
    }
    QPoint VereinZeile(const QString &nr) const
    {
        for (int z = 0; z < vereinsliste->Grid->rowCount(); ++z)
            if (vereinsliste->Grid->item(z, 0)->text() == nr)
                return vereinsliste->Grid->viewport()->mapToGlobal(
                    vereinsliste->Grid->visualItemRect(vereinsliste->Grid->item(z, 0)).center());
        ADD_FAILURE() << "club " << nr.toStdString() << " not in the list";
        return {};
    }
    // The global point on the team's caption (near its start).
    QPoint Team(const QString &caption) const
    {
        QTreeWidgetItem *t = form->TreeMannsch->findItems(caption, Qt::MatchExactly).value(0);
        if (!t) {
            ADD_FAILURE() << "no team " << caption.toStdString();
            return {};
        }
        const QRect r = form->TreeMannsch->visualItemRect(t);
        return form->TreeMannsch->viewport()->mapToGlobal(QPoint(r.left() + 40, r.center().y()));
    }
    QPoint Leer() const { return QPoint(5, form->TreeMannsch->viewport()->height() - 5); }
    QPoint Auf(const QTreeWidgetItem *item) const { return form->TreeMannsch->visualItemRect(item).center(); }
    QStringList Baum() const
    {
        QStringList out;
        for (int i = 0; i < form->TreeMannsch->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *t = form->TreeMannsch->topLevelItem(i);
            QStringList m;
            for (int k = 0; k < t->childCount(); ++k)
                m << t->child(k)->text(0);
            out << t->text(0) + QStringLiteral(": ") + m.join(QStringLiteral("; "));
        }
        return out;
    }
    void VereinWaehlen(const QString &nr)
    {
        for (int z = 0; z < vereinsliste->Grid->rowCount(); ++z)
            if (vereinsliste->Grid->item(z, 0)->text() == nr)
                vereinsliste->Grid->setCurrentCell(z, 0);
        ASSERT_EQ(vereinsliste->SelectedClubNumber(), nr);
    }
    // "Neue Mannschaft" and the club dragged onto the tree: a new team.
    bool MannschaftAnlegen(const QString &verein)
    {
        form->MannschNeu->trigger();
        VereinWaehlen(verein);
        return !HasFatalFailure() && Fallen(form->Ziehdaten(vereinsliste->Grid), Leer());
    }
    void StarterWaehlen(int startnr)
    {
        QAbstractItemModel *m = starterliste->Grid->model();
        for (int z = 0; z < m->rowCount(); ++z) {
            starterliste->Grid->setCurrentIndex(m->index(z, 0));
            if (starterliste->AktuelleStartnr() == startnr)
                return;
        }
        FAIL() << "starter " << startnr << " not in the list";
    }
    QStringList Gespeichert() const
    {
        QStringList out;
        for (const QSqlRecord &r :
             db::Zeilen(db(), QStringLiteral("SELECT m.name, m.Vereinsnr, m.Wettb_id, t.Startnr FROM Mannschaft m "
                                             "LEFT JOIN Mann_Teiln t ON t.Mann_id = m.Mann_id ORDER BY m.Mann_id, t.Startnr")))
            out << QStringLiteral("%1|%2|%3|%4").arg(r.value(0).toString(), r.value(1).toString(), r.value(2).toString(),
                                                      r.value(3).toString());
        return out;
    }

    int mannschaft = 0;
    TSetupdat setupdat;
    std::unique_ptr<TVereine> vereine;
    std::unique_ptr<TFormVerein> vereinsliste;
    std::unique_ptr<TFormTeiln> starterliste;
    std::unique_ptr<TMannschaftsmeldung> logik;
    std::unique_ptr<TFormMs> form;
};

} // namespace

TEST_F(FormMs, DragAClubAndAStarterAndSave)
{
    form->Oeffnen();
    form->show();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Mannschaftsmeldung"));
    EXPECT_EQ(form->EditWettbewerb->text(), QStringLiteral("LG Mannschaft"));
    EXPECT_TRUE(form->Savetree->isEnabled());
    EXPECT_EQ(form->Panel0->text(), QStringLiteral("Mannschaftsmeldung"));
    // The hint of the control under the mouse goes into the second panel.
    QStatusTipEvent tip(form->TreeMannsch->statusTip());
    QApplication::sendEvent(form->TreeMannsch, &tip);
    EXPECT_EQ(form->Panel1->text(), QStringLiteral("Ziehen Sie Vereine in den Baum und Starter auf eine Mannschaft"));
    EXPECT_EQ(form->Savetree->statusTip(), QStringLiteral("Speichert sämtliche Änderungen"));

    // "Neue Mannschaft" shows the club list for dragging beside the form.
    form->MannschNeu->trigger();
    ASSERT_TRUE(vereinsliste->isVisible());
    EXPECT_TRUE(vereinsliste->Grid->dragEnabled());
    VereinWaehlen(QStringLiteral("124002"));
    ASSERT_TRUE(Fallen(form->Ziehdaten(vereinsliste->Grid), Leer()));
    EXPECT_EQ(Baum(), QStringList{"SV Beispielstadt 1, VNR: 124002: "});

    // "Neuer Starter" shows the starter list; a starter is taken only on a
    // team.
    form->StarterNeu->trigger();
    ASSERT_TRUE(starterliste->isVisible());
    EXPECT_FALSE(vereinsliste->isVisible()) << "one list at a time beside the form";
    StarterWaehlen(2);
    EXPECT_FALSE(Fallen(form->Ziehdaten(starterliste->Grid), Leer()));
    ASSERT_TRUE(Fallen(form->Ziehdaten(starterliste->Grid), Auf(form->TreeMannsch->topLevelItem(0))));
    EXPECT_EQ(Baum(), QStringList{"SV Beispielstadt 1, VNR: 124002: Startnr 2, Eva Berg"});
    // Something else dragged over the tree is refused.
    auto *fremd = new QMimeData;
    fremd->setText(QStringLiteral("124002"));
    EXPECT_FALSE(Fallen(fremd, Leer()));
    EXPECT_TRUE(Gespeichert().isEmpty()) << "nothing is stored before Speichern";

    form->Savetree->trigger();
    EXPECT_EQ(Gespeichert(), QStringList{QStringLiteral("SV Beispielstadt 1, VNR: 124002|124002|%1|2").arg(mannschaft)});
    EXPECT_TRUE(meldungen->texts.isEmpty()) << meldungen->texts.join(u'\n').toStdString();

    // The second team of the club is numbered 2; the member dropped on it
    // belongs to team 1 already: asked, declined.
    VereinWaehlen(QStringLiteral("124002"));
    ASSERT_TRUE(Fallen(form->Ziehdaten(vereinsliste->Grid), Leer()));
    QTreeWidgetItem *zweite = form->TreeMannsch->findItems(QStringLiteral("SV Beispielstadt 2, VNR: 124002"),
                                                           Qt::MatchExactly)
                                  .value(0);
    ASSERT_TRUE(zweite);
    meldungen->Answer(MsgResult::No);
    Fallen(form->Ziehdaten(starterliste->Grid), Auf(zweite));
    EXPECT_EQ(meldungen->texts.size(), 1);
    EXPECT_EQ(Baum(), (QStringList{"SV Beispielstadt 1, VNR: 124002: Startnr 2, Eva Berg",
                                   "SV Beispielstadt 2, VNR: 124002: "}));
}

// Ten starters dragged one after the other from the starter list onto two
// teams with the mouse, with the list beside the form and with the list over
// the tree's right half: each drag enters the tree beside a team (over
// empty space or the members of the first team) and is dropped on the team;
// each starter is added, the one whose row was pressed even where the mouse
// starts upwards into the row above.
TEST_F(FormMs, TenStartersDraggedWithTheMouseOntoTeamsAreAllAdded)
{
    for (int nr = 3; nr <= 12; ++nr)
        Starter(nr, QString::number(nr + 10), QStringLiteral("123001"));
    enum class Liste { Daneben, UeberDemBaum };
    for (const Liste lage : {Liste::Daneben, Liste::UeberDemBaum}) {
        SCOPED_TRACE(lage == Liste::Daneben ? "list beside the form" : "list over the tree");
        db::Ausfuehren(db(), QStringLiteral("DELETE FROM Mannschaft"));
        form = std::make_unique<TFormMs>(*logik, *meldungen);
        form->SetListen(vereinsliste.get(), starterliste.get());
        form->Oeffnen();
        form->resize(520, 420);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));

        // Two teams, dragged from the club list the same way.
        form->MannschNeu->trigger();
        ASSERT_TRUE(vereinsliste->isVisible());
        vereinsliste->move(form->frameGeometry().right() + 20, form->y());
        const auto leer = [this] { return form->TreeMannsch->viewport()->mapToGlobal(Leer()); };
        for (const char *verein : {"123001", "124002"})
            ASSERT_TRUE(Ziehen(vereinsliste->Grid, VereinZeile(QString::fromLatin1(verein)), leer()));
        ASSERT_EQ(Baum(), (QStringList{"SG Musterdorf 1, VNR: 123001: ", "SV Beispielstadt 1, VNR: 124002: "}));

        form->StarterNeu->trigger();
        ASSERT_TRUE(starterliste->isVisible());
        if (lage == Liste::Daneben)
            starterliste->move(form->frameGeometry().right() + 20, form->y());
        else
            starterliste->move(form->TreeMannsch->mapToGlobal(QPoint(form->TreeMannsch->width() / 2, 0)).x(), form->y());
        starterliste->raise();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(starterliste.get()));
        meldungen->Reset();
        QStringList erwartetA, erwartetB;
        for (int nr = 3; nr <= 12; ++nr) {
            const bool a = nr <= 7;
            const QString team = a ? QStringLiteral("SG Musterdorf 1, VNR: 123001")
                                   : QStringLiteral("SV Beispielstadt 1, VNR: 124002");
            ASSERT_TRUE(Ziehen(starterliste->Grid, StarterZeile(nr), Team(team))) << "starter " << nr;
            QStringList &erwartet = a ? erwartetA : erwartetB;
            erwartet << QStringLiteral("Startnr %1, Alt").arg(nr);
            erwartet.sort();   // the tree sorts by caption
            ASSERT_EQ(Baum(), (QStringList{"SG Musterdorf 1, VNR: 123001: " + erwartetA.join(QStringLiteral("; ")),
                                           "SV Beispielstadt 1, VNR: 124002: " + erwartetB.join(QStringLiteral("; "))}))
                << "after starter " << nr;
        }
        EXPECT_TRUE(meldungen->texts.isEmpty()) << meldungen->texts.join(u'|').toStdString();

        // Released beside the teams or over the list, the drag adds nobody.
        for (const QPoint &daneben : {leer(), starterliste->Grid->viewport()->mapToGlobal(QPoint(5, 5))})
            Ziehen(starterliste->Grid, StarterZeile(1), daneben);
        EXPECT_EQ(Baum().join(u'|').count(QStringLiteral("Startnr 1,")), 0);

        // Saved, every member is stored.
        form->Savetree->trigger();
        EXPECT_EQ(Anzahl(QStringLiteral("SELECT count(*) FROM Mann_Teiln")), 10);
        form.reset();
    }
}

// The club list opened by the tool button "Neue Mannschaft" stands narrow
// beside the form: it stays on the screen and its two search inputs keep
// room for a six-digit club number; typing one positions the list.
TEST_F(FormMs, TheClubListBesideTheFormKeepsItsSearchInputsReadable)
{
    form->Oeffnen();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    QToolButton *knopf = nullptr;
    for (QToolButton *b : form->findChildren<QToolButton *>())
        if (b->defaultAction() == form->MannschNeu)
            knopf = b;
    ASSERT_NE(knopf, nullptr);
    QTest::mouseClick(knopf, Qt::LeftButton);
    ASSERT_TRUE(vereinsliste->isVisible());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(vereinsliste.get()));

    const QRect schirm = vereinsliste->screen()->availableGeometry();
    const auto waagrechtDrin = [&schirm](const QWidget *liste) {
        const QRect g = liste->frameGeometry();
        return g.left() >= schirm.left() && g.right() <= schirm.right();
    };
    EXPECT_TRUE(waagrechtDrin(vereinsliste.get()))
        << "list " << vereinsliste->frameGeometry().x() << "," << vereinsliste->frameGeometry().width()
        << " on a screen of width " << schirm.width();
    const int sechsStellen = vereinsliste->EditVnr->fontMetrics().horizontalAdvance(QStringLiteral("000000"));
    for (QLineEdit *e : {vereinsliste->EditVnr, vereinsliste->EditSuch})
        EXPECT_GT(e->width(), sechsStellen) << e->objectName().toStdString() << " is " << e->width() << " wide";

    vereinsliste->EditVnr->setFocus();
    QTest::keyClicks(vereinsliste->EditVnr, QStringLiteral("124"));
    EXPECT_EQ(vereinsliste->SelectedClubNumber(), QStringLiteral("124002"));

    // "Neuer Starter": the starter list beside the tree, also whole on the
    // screen, with the period inputs wide enough for their masks.
    for (QToolButton *b : form->findChildren<QToolButton *>())
        if (b->defaultAction() == form->StarterNeu)
            knopf = b;
    QTest::mouseClick(knopf, Qt::LeftButton);
    ASSERT_TRUE(starterliste->isVisible());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(starterliste.get()));
    EXPECT_TRUE(waagrechtDrin(starterliste.get()))
        << "list " << starterliste->frameGeometry().x() << "," << starterliste->frameGeometry().width()
        << " on a screen of width " << schirm.width();
    const QFontMetrics fm = starterliste->EditVonDatum->fontMetrics();
    EXPECT_GE(starterliste->EditVonDatum->width(), fm.horizontalAdvance(QStringLiteral("00.00.0000")));
    EXPECT_GE(starterliste->EditVonZeit->width(), fm.horizontalAdvance(QStringLiteral("00.00")));
}

TEST_F(FormMs, RenameDeleteAndTheCloseQuestion)
{
    form->Oeffnen();
    form->show();
    ASSERT_TRUE(MannschaftAnlegen(QStringLiteral("123001")));
    form->StarterNeu->trigger();
    StarterWaehlen(1);
    ASSERT_TRUE(Fallen(form->Ziehdaten(starterliste->Grid), Auf(form->TreeMannsch->topLevelItem(0))));

    // Renamed in place.
    QTreeWidgetItem *team = form->TreeMannsch->topLevelItem(0);
    form->TreeMannsch->setCurrentItem(team);
    form->AUmbenennen->trigger();
    team->setText(0, QStringLiteral("Musterdorf I"));
    QTRY_COMPARE(logik->Teams().front().name, QStringLiteral("Musterdorf I"));
    EXPECT_EQ(Baum(), QStringList{"Musterdorf I: Startnr 1, Alt"});

    // Deleting the member asks.
    form->TreeMannsch->setCurrentItem(form->TreeMannsch->topLevelItem(0)->child(0));
    meldungen->Answer(MsgResult::Yes);
    form->KnotenLoesch->trigger();
    EXPECT_EQ(meldungen->texts.value(0), QStringLiteral("Startnr 1, Alt wirklich löschen?"));
    EXPECT_EQ(Baum(), QStringList{"Musterdorf I: "});

    // Closing with changes asks: Abort stays open, Yes saves and closes.
    meldungen->Reset();
    meldungen->Answer(MsgResult::Abort);
    QTest::keyClick(form.get(), Qt::Key_Escape);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(meldungen->texts, QStringList{"Änderungen speichern?"});
    meldungen->Answer(MsgResult::Yes);
    form->close();
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(vereinsliste->isVisible());
    EXPECT_FALSE(starterliste->isVisible());
    EXPECT_EQ(Gespeichert(), QStringList{QStringLiteral("Musterdorf I|123001|%1|").arg(mannschaft)});
}

// A team's name typed in place stops at the 60 characters of its column.
TEST_F(FormMs, ATeamNameTypedInPlaceStopsAtItsColumnWidth)
{
    form->Oeffnen();
    form->show();
    ASSERT_TRUE(MannschaftAnlegen(QStringLiteral("123001")));
    QTreeWidgetItem *team = form->TreeMannsch->topLevelItem(0);
    form->TreeMannsch->setCurrentItem(team);
    form->AUmbenennen->trigger();
    auto *editor = qobject_cast<QLineEdit *>(form->TreeMannsch->indexWidget(form->TreeMannsch->currentIndex()));
    ASSERT_NE(editor, nullptr) << "no editor on the team";
    const QString lang = QStringLiteral("Schuetzengesellschaft Musterdorf ").repeated(3);
    editor->clear();
    QTest::keyClicks(editor, lang);
    EXPECT_EQ(editor->text(), lang.left(60));
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(logik->Teams().front().name, lang.left(60).trimmed());
}

TEST_F(FormMs, ChoosingTheDiscipline)
{
    const int zweite = Disziplin(QStringLiteral("LP Mannschaft"));
    db::Ausfuehren(db(), QStringLiteral("INSERT INTO Mannschaft (Wettb_id, Vereinsnr, name) VALUES (:d, '123001', 'LP Team')"),
                   {{":d", zweite}});
    form->Oeffnen();
    form->show();
    EXPECT_EQ(form->EditWettbewerb->text(), QStringLiteral("LG Mannschaft"));
    EXPECT_TRUE(Baum().isEmpty());

    struct Fall {
        bool ok;
        QString wettbewerb;
        QStringList baum;
    };
    for (const Fall &f : {Fall{false, QStringLiteral("LG Mannschaft"), {}},
                          Fall{true, QStringLiteral("LP Mannschaft"), {"LP Team: "}}}) {
        bool gesehen = false;
        QTimer::singleShot(0, [&] {
            auto *auswahl = qobject_cast<TFormSelfromDs *>(QApplication::activeModalWidget());
            gesehen = auswahl != nullptr;
            if (!auswahl)
                return;
            EXPECT_EQ(auswahl->windowTitle(), QStringLiteral("Auswahl"));
            EXPECT_EQ(auswahl->Zeile(), 0);
            auswahl->BtnLetzter->click();
            EXPECT_EQ(auswahl->Zeile(), 1);
            (f.ok ? auswahl->BtnOk : auswahl->BtnAbbruch)->click();
        });
        form->WettbAusw->trigger();
        EXPECT_TRUE(gesehen);
        EXPECT_EQ(form->EditWettbewerb->text(), f.wettbewerb);
        EXPECT_EQ(Baum(), f.baum);
    }
}

// The teams stand in German alphabetical order of their names.
TEST_F(FormMs, TeamsStandInGermanOrder)
{
    for (const char *name : {"Zeilarn I", "Ödenhof I", "weber-Team", "Oberau I", "Ärzting I", "Weiß I", "Arnstorf I"})
        db::Ausfuehren(db(), QStringLiteral("INSERT INTO Mannschaft (Wettb_id, Vereinsnr, name) VALUES (:d, '123001', :n)"),
                       {{":d", mannschaft}, {":n", QString::fromUtf8(name)}});
    form->Oeffnen();
    form->show();
    EXPECT_EQ(Baum(), QStringList({"Arnstorf I: ", "Ärzting I: ", "Oberau I: ", "Ödenhof I: ", "weber-Team: ",
                                   "Weiß I: ", "Zeilarn I: "}));
}

TEST_F(FormMs, WithoutTeamDisciplinesTheActionsAreOff)
{
    db::Ausfuehren(db(), QStringLiteral("UPDATE Wettb_def SET mannschaft = 0"));
    form->Oeffnen();
    EXPECT_EQ(meldungen->texts, QStringList{"Keine Mannschaftswettbewerbe definiert!"});
    for (QAction *a : {form->MannschNeu, form->StarterNeu, form->KnotenLoesch, form->AUmbenennen, form->Savetree,
                       form->cancelchanges})
        EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
    EXPECT_TRUE(form->WettbAusw->isEnabled());
    form->Hilfe->trigger();
    EXPECT_EQ(meldungen->helpTopics, QStringList{"Mannschaftsmeldung"});
    // The tree's popup menu: "Neu " with "Mannschaft" and "Starter", then
    // "Umbenennen" and "Löschen".
    QStringList eintraege;
    for (const QAction *a : form->PopupMenu1->actions())
        eintraege << a->text();
    EXPECT_EQ(eintraege, (QStringList{"Neu ", "Umbenennen", "Löschen"}));
    form->MannschNeu->trigger();
    EXPECT_FALSE(vereinsliste->isVisible());
    EXPECT_FALSE(Fallen(form->Ziehdaten(vereinsliste->Grid), Leer()));
}

// The starter list beside the form gives a member another number or
// deletes one while the tree holds edits: the tree follows the stored rows,
// and the save writes the members as they are now instead of failing on a
// number nobody has.
TEST_F(FormMs, StartersRenumberedOrDeletedInTheListBesideTheFormAreFollowed)
{
    form->Oeffnen();
    form->show();
    ASSERT_TRUE(MannschaftAnlegen(QStringLiteral("124002")));
    form->StarterNeu->trigger();
    for (int nr : {1, 2}) {
        StarterWaehlen(nr);
        ASSERT_TRUE(Fallen(form->Ziehdaten(starterliste->Grid), Auf(form->TreeMannsch->topLevelItem(0))));
    }
    form->Savetree->trigger();
    // A second team, not saved yet, with starter 2 as well (asked first).
    ASSERT_TRUE(MannschaftAnlegen(QStringLiteral("123001")));
    form->StarterNeu->trigger();
    QTreeWidgetItem *zweite =
        form->TreeMannsch->findItems(QStringLiteral("SG Musterdorf 1, VNR: 123001"), Qt::MatchExactly).value(0);
    ASSERT_TRUE(zweite);
    StarterWaehlen(2);
    meldungen->Answer(MsgResult::Yes);
    ASSERT_TRUE(Fallen(form->Ziehdaten(starterliste->Grid), Auf(zweite)));
    ASSERT_EQ(Baum(), (QStringList{"SG Musterdorf 1, VNR: 123001: Startnr 2, Eva Berg",
                                   "SV Beispielstadt 1, VNR: 124002: Startnr 1, Alt; Startnr 2, Eva Berg"}));

    // "Startnr. ändern" in the list: 2 becomes 20.
    meldungen->Reset();
    StarterWaehlen(2);
    meldungen->AnswerInput(QStringLiteral("20"));
    starterliste->ActStartnrAendern->trigger();
    EXPECT_EQ(Baum(), (QStringList{"SG Musterdorf 1, VNR: 123001: Startnr 20, Eva Berg",
                                   "SV Beispielstadt 1, VNR: 124002: Startnr 1, Alt; Startnr 20, Eva Berg"}));
    // "Löschen" in the list: starter 1 leaves his team.
    StarterWaehlen(1);
    meldungen->Answer(MsgResult::Yes);
    starterliste->ActLoeschen->trigger();
    ASSERT_EQ(meldungen->texts.value(0), QStringLiteral("Schütze Nr. 1 (keine Ergebnisse) wirklich löschen?"));
    EXPECT_EQ(Baum(), (QStringList{"SG Musterdorf 1, VNR: 123001: Startnr 20, Eva Berg",
                                   "SV Beispielstadt 1, VNR: 124002: Startnr 20, Eva Berg"}));

    meldungen->Reset();
    form->Savetree->trigger();
    EXPECT_TRUE(meldungen->texts.isEmpty()) << meldungen->texts.join(u'\n').toStdString();
    EXPECT_EQ(Gespeichert(), (QStringList{QStringLiteral("SV Beispielstadt 1, VNR: 124002|124002|%1|20").arg(mannschaft),
                                          QStringLiteral("SG Musterdorf 1, VNR: 123001|123001|%1|20").arg(mannschaft)}));
    EXPECT_FALSE(logik->Geaendert());
}

// A club deleted in the club list beside the form takes its starters and
// its stored team with it: the tree lets go of its teams, stored or not,
// and of its starters in other teams, so that the save goes through.
TEST_F(FormMs, AClubDeletedInTheListBesideTheFormLeavesTheTree)
{
    Starter(3, QStringLiteral("13"), QStringLiteral("124002"));
    vereinsliste->VereinLoeschen = [this](const QString &nr) {
        db::Ausfuehren(db(), QStringLiteral("DELETE FROM Verein WHERE Vereinsnr = :nr"), {{":nr", nr}});
        return true;
    };
    form->Oeffnen();
    form->show();
    form->MannschNeu->trigger();
    for (const char *verein : {"124002", "123001"}) {
        VereinWaehlen(QString::fromLatin1(verein));
        ASSERT_TRUE(Fallen(form->Ziehdaten(vereinsliste->Grid), Leer()));
    }
    form->StarterNeu->trigger();
    // Team 124002 (stored): starters 2 (club 124002) and 1 (club 123001);
    // team 123001: starter 3 (club 124002).
    const auto fallenAuf = [&](int startnr, const QString &team) {
        StarterWaehlen(startnr);
        QTreeWidgetItem *ziel = form->TreeMannsch->findItems(team, Qt::MatchExactly).value(0);
        ASSERT_TRUE(ziel);
        ASSERT_TRUE(Fallen(form->Ziehdaten(starterliste->Grid), Auf(ziel)));
    };
    fallenAuf(2, QStringLiteral("SV Beispielstadt 1, VNR: 124002"));
    fallenAuf(1, QStringLiteral("SV Beispielstadt 1, VNR: 124002"));
    form->Savetree->trigger();
    fallenAuf(3, QStringLiteral("SG Musterdorf 1, VNR: 123001"));
    // A second team of the club, not saved yet.
    ASSERT_TRUE(MannschaftAnlegen(QStringLiteral("124002")));
    ASSERT_EQ(Baum(), (QStringList{"SG Musterdorf 1, VNR: 123001: Startnr 3, Alt",
                                   "SV Beispielstadt 1, VNR: 124002: Startnr 1, Alt; Startnr 2, Eva Berg",
                                   "SV Beispielstadt 2, VNR: 124002: "}))
        << Baum().join('|').toStdString();

    meldungen->Reset();
    VereinWaehlen(QStringLiteral("124002"));
    QAction *loeschen = nullptr;
    for (QAction *a : vereinsliste->actions())
        if (a->text() == QStringLiteral("Verein löschen"))
            loeschen = a;
    ASSERT_TRUE(loeschen);
    loeschen->trigger();
    EXPECT_EQ(Baum(), QStringList{"SG Musterdorf 1, VNR: 123001: "});
    form->Savetree->trigger();
    EXPECT_TRUE(meldungen->texts.isEmpty()) << meldungen->texts.join(u'\n').toStdString();
    EXPECT_EQ(Gespeichert(), QStringList{QStringLiteral("SG Musterdorf 1, VNR: 123001|123001|%1|").arg(mannschaft)});
}
