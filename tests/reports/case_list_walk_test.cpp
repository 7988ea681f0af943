// The window "Informes" walked as its user does, with the real boxes: its
// access keys and no default button (Enter moves through the boxes), a
// Preliminar refused for its period and one that finds no deaths, each box
// closed with Enter, after which the window is usable, free, says what the
// run found and takes keys; Esc's question and Alt+S close it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include "common/db/database.h"
#include "common/db/schema.h"
#include "common/session.h"
#include "common/windows/masked_edit.h"
#include "common/windows/qt_ui.h"
#include "reports/case_list_form.h"
#include "reports/report_run.h"
#include "reports/windows/case_list_window.h"
#include "test_support.h"
#include "window_walk.h"

namespace duvo::reportes {
namespace {

class CaseListWalk : public ::testing::Test {
protected:
    void SetUp() override {
        db_ = test::openScratch(home_.file("DUVO1209.mdb"), QLatin1String(db::kCnBD));
        QSqlError e;
        ASSERT_TRUE(db::applySchema(db_, &e)) << db::errorText(e).toStdString();
        ASSERT_TRUE(db::exec(db_, "INSERT INTO CatEstados VALUES ('09','CIUDAD DE MEXICO')", {}, &e));
        StartParameters p = session().startParameters();
        p.sAnoActual = "2014";
        p.sEstadoActual = "09";
        session().setStartParameters(p);
        w = std::make_unique<frmRepDatProd>();
        w->show();
        ASSERT_TRUE(test::activate(w.get()));
    }
    void TearDown() override {
        w.reset();
        ui::qtUi().setStatus(QString());
    }

    test::TempHome home_;
    QSqlDatabase db_;
    ScopedOverride<ui::Ui> realBoxes_{ui::uiSlot(), &ui::qtUi()};
    test::BoxesByEnter cajas;
    QStringList &boxes = cajas.texts;
    std::unique_ptr<frmRepDatProd> w;
};

}  // namespace

TEST_F(CaseListWalk, PreliminarRefusedOrWithoutDeathsLeavesTheWindowFreeAndEscAsks) {
    EXPECT_EQ(test::accessKeys(w.get()), "L:Pre&liminar S:&Salir");
    EXPECT_EQ(test::defaultButton(w.get()), "");
    EXPECT_EQ(test::enabledButtons(w.get()).join('|'),
              QStringLiteral("Epidemiològicas|Muertes Maternas|Pre&liminar|&Salir"));

    // Enter moves on from a box, as Tab does.
    w->txtdatos[0]->setFocus();
    QTest::keyClick(w->windowHandle(), Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w->txtdatos[0]->hasFocus(); }, 3000));

    const struct {
        const char *what;
        const char *del, *al;
        QString caja, estado;
        QWidget *foco;
    } casos[] = {
        {"a period that ends before it starts", "10/05/2014", "01/05/2014", "", "", w->mskDatos[0]},
        {"no deaths", "01/05/2014", "01/05/2014", kSinDefunciones, kSinDefunciones, nullptr},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.what);
        boxes.clear();
        w->mskDatos[0]->setText(QString::fromLatin1(c.del));
        w->mskDatos[1]->setText(QString::fromLatin1(c.al));
        cajas.enterOn(1);
        test::pressAccessKey(w.get(), 'L');
        EXPECT_TRUE(cajas.closed(1));
        ASSERT_EQ(boxes.size(), 1);
        if (!c.caja.isEmpty()) {
            EXPECT_EQ(boxes[0], c.caja);
        }
        EXPECT_EQ(ui::qtUi().status(), c.estado);
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(test::notFree(w.get()), "");
        EXPECT_EQ(test::enabledButtons(w.get()).join('|'),
                  QStringLiteral("Epidemiològicas|Muertes Maternas|Pre&liminar|&Salir"));
        if (c.foco) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return c.foco->hasFocus(); }, 3000));
        }
        ui::qtUi().setStatus(QString());
    }
    // The state box still takes keys.
    w->txtdatos[0]->setFocus();
    w->txtdatos[0]->clear();
    test::typeKeys(w.get(), "09");
    EXPECT_EQ(w->txtdatos[0]->text(), "09");

    // Esc asks; Enter answers Sí and the window goes.
    boxes.clear();
    cajas.enterOn(1);
    QTest::keyClick(w->windowHandle(), Qt::Key_Escape);
    EXPECT_TRUE(cajas.closed(1));
    EXPECT_EQ(boxes, QStringList{preguntaTerminarCasos()});
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w->isVisible(); }, 3000));
    EXPECT_EQ(w->result(), QDialog::Rejected);

    // Alt+S closes it without a question.
    w->show();
    ASSERT_TRUE(test::activate(w.get()));
    test::pressAccessKey(w.get(), 'S');
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w->isVisible(); }, 3000));
}

}  // namespace duvo::reportes
