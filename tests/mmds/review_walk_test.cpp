// The MMDS review window walked by keys through its modal opener, with the real
// message boxes: its access keys and no default button (Enter moves on as Tab
// does, Esc does nothing); a code refused and a save that fails, each box
// closed with Enter, leave the window on its record, free and taking keys;
// Alt+S through the last record ends the review and Alt+L cancels it.

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>

#include "common/windows/qt_ui.h"
#include "mmds/reception.h"
#include "mmds/review.h"
#include "mmds/windows/review_window.h"
#include "mmds_fixture.h"
#include "window_walk.h"

namespace duvo::mmds {
namespace {

// Swaps the UI slot to the real Qt boxes for the fixture's lifetime. BoxesByEnter closes each box
// with Enter and records its text.
class ReviewWalk : public test::MmdsFixture {
public:
    using MmdsFixture::sql;

    void SetUp() override {
        MmdsFixture::SetUp();
        sql("INSERT INTO CatCIE10 (Clave, Nombre) VALUES ('I10X', 'HIPERTENSION ESENCIAL'), "
            "('J189', 'NEUMONIA')");
        cert("120000001");
        QSqlError e;
        // Builds the reception tables and one row for folio 120000001 with two codes.
        // registrosRevision must select exactly that one record, so Alt+S reaches the last record
        // at once.
        ASSERT_TRUE(creaTablasRecepcion(db_, &e));
        const QMap<QString, QString> fila{{"FOLCERT", "120000001"}, {"CAUSA11", "HTA"},
                                          {"CODCAU11", "I10 J189"}};
        ASSERT_TRUE(insertaFilasRecepcion(db_, {fila}, &e));
        ASSERT_TRUE(registrosRevision(db_, TipoRevision::CodigosLargos, &regs, &e));
        ASSERT_EQ(regs.size(), 1);
    }
    // The reception tables are dropped before the base TearDown runs.
    void TearDown() override {
        eliminaTablasRecepcion(db_);
        MmdsFixture::TearDown();
    }
    // Sends the key through the window handle, so it goes to whichever widget holds the focus, as
    // a user's key would.
    static void tecla(frmVisorMMDSRecibe &w, Qt::Key k) { QTest::keyClick(w.windowHandle(), k); }

    QList<RegistroRevision> regs;
    ScopedOverride<ui::Ui> realBoxes_{ui::uiSlot(), &ui::qtUi()};
    duvo::test::BoxesByEnter cajas;
};

}  // namespace

// Each case opens the window once through abreRevision and drives it with its own steps.
TEST_F(ReviewWalk, EachWayThroughTheReviewByKeys) {
    const struct {
        const char *what;
        std::function<void(ReviewWalk &, frmVisorMMDSRecibe &)> pasos;
        // The expected return is -1 when the review is cancelled and 0 when Alt+S ends it on the
        // last record.
        int fin;  // iCancelaRevisionMMDS after the window
        QStringList cajas;
    } casos[] = {
        {"Esc does nothing, Alt+L cancels",
         [](ReviewWalk &, frmVisorMMDSRecibe &w) {
             // Esc must leave the window open, because the window has no reject on Esc.
             tecla(w, Qt::Key_Escape);
             EXPECT_TRUE(w.isVisible());
             duvo::test::pressAccessKey(&w, 'L');
         },
         -1, {}},
        {"Enter moves on; Alt+S on the last record ends the review",
         [](ReviewWalk &t, frmVisorMMDSRecibe &w) {
             // Enter in code box 202 moves the focus to box 204, as Tab would. The one box
             // expected, for the last record, is then closed by Enter.
             w.txtdatos[202]->setText("I10");
             w.txtdatos[202]->setFocus();
             tecla(w, Qt::Key_Return);
             EXPECT_TRUE(w.txtdatos[204]->hasFocus());
             t.cajas.enterOn(1);
             duvo::test::pressAccessKey(&w, 'S');
         },
         0, {"Este es el último registro de la lista"}},
        {"a code refused: its box by Enter, the focus kept, the code mended",
         [](ReviewWalk &t, frmVisorMMDSRecibe &w) {
             QLineEdit *codigo = w.txtdatos[202];
             codigo->setFocus();
             codigo->selectAll();
             // "i1" is two characters, so it is refused with the minimum-length box.
             duvo::test::typeKeys(&w, "i1");
             t.cajas.enterOn(1);
             tecla(w, Qt::Key_Return);
             ASSERT_TRUE(t.cajas.closed(1));
             // After the box closes, nothing is left blocking the window and the focus stays on
             // the code.
             EXPECT_EQ(duvo::test::notFree(&w), "");
             EXPECT_TRUE(codigo->hasFocus());
             tecla(w, Qt::Key_End);
             // End and then "0" turn the text into "I10", so the box had upper-cased the typed
             // "i1".
             duvo::test::typeKeys(&w, "0");
             EXPECT_EQ(codigo->text(), "I10");
             tecla(w, Qt::Key_Return);
             EXPECT_TRUE(w.txtdatos[204]->hasFocus());
             duvo::test::pressAccessKey(&w, 'L');
         },
         -1, {"La longitud mínima de los códigos son tres dígitos"}},
        {"a save that fails: its box by Enter, the window on its record",
         [](ReviewWalk &t, frmVisorMMDSRecibe &w) {
             // Dropping the edit-mark table makes the save fail, and the expected box text names
             // that table.
             t.sql("DROP TABLE DEF_RECIBEMMDS_MARCA_EDICION");
             w.txtdatos[202]->setText("J189");
             t.cajas.enterOn(1);
             // Space on the focused button clicks it, since no button is the default.
             w.btnAccion[3]->setFocus();
             tecla(w, Qt::Key_Space);
             ASSERT_TRUE(t.cajas.closed(1));
             EXPECT_TRUE(w.isVisible());
             // After the failed save, the typed code stays in the box and the window stays on its
             // record.
             EXPECT_EQ(w.txtdatos[202]->text(), "J189");
             EXPECT_EQ(duvo::test::notFree(&w), "");
             duvo::test::pressAccessKey(&w, 'L');
         },
         -1, {"DEF_RECIBEMMDS_MARCA_EDICION"}},
    };
    for (const auto &k : casos) {
        SCOPED_TRACE(k.what);
        // The recorded box texts are cleared so that each case compares only its own boxes.
        cajas.texts.clear();
        // The handler is registered before abreRevision, because abreRevision runs the window
        // modally and returns only after it closes.
        cajas.driver.next<frmVisorMMDSRecibe>([this, &k](frmVisorMMDSRecibe &w) {
            ASSERT_TRUE(duvo::test::activate(&w));
            // Only the two access keys should exist, L for Cance&lar and S for > &Siguiente.
            EXPECT_EQ(duvo::test::accessKeys(&w), "L:Cance&lar S:> &Siguiente");
            EXPECT_EQ(duvo::test::defaultButton(&w), "");
            EXPECT_TRUE(w.txtdatos[213]->hasFocus());
            k.pasos(*this, w);
        });
        EXPECT_EQ(abreRevision(TipoRevision::CodigosLargos, regs), k.fin);
        // No handler may be left waiting, and no modal widget may stay open, so that the next case
        // starts clean.
        EXPECT_EQ(cajas.driver.waiting(), 0);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        // The box count must match exactly before the texts are compared one by one.
        ASSERT_EQ(cajas.texts.size(), k.cajas.size()) << cajas.texts.join('|').toStdString();
        for (int i = 0; i < k.cajas.size(); ++i)
            EXPECT_TRUE(cajas.texts[i].contains(k.cajas[i])) << cajas.texts[i].toStdString();
    }
}

}  // namespace duvo::mmds
