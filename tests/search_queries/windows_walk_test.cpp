// The search windows and the two re-entry dialogs walked as their user does:
// the access keys each window holds, each key pressing its button, the real
// boxes of a search that finds nothing or fails, closed with Enter, after which
// the window is free and takes keys, and the answers of the dialogs opened
// modal by their openers.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "common/session.h"
#include "common/windows/masked_edit.h"
#include "common/windows/qt_ui.h"
#include "dialogs_fixture.h"
#include "search_fixture.h"
#include "search_queries/folio_dialog.h"
#include "search_queries/sheet_type_dialog.h"
#include "search_queries/windows/cert_search_windows.h"
#include "search_queries/windows/folio_dialog_window.h"
#include "search_queries/windows/gen_consultas_window.h"
#include "search_queries/windows/sheet_type_dialog_window.h"
#include "window_walk.h"

namespace duvo::search::test {
namespace {

using duvo::test::accessKeys;
using duvo::test::notFree;
using duvo::test::pressAccessKey;

class SearchWalk : public SearchDb {
protected:
    void SetUp() override {
        SearchDb::SetUp();
        for (const char *f : {"120000003", "120000001", "120000002"})
            insert({{"DEFFOLIO", f}, {"DEFSEXO", QString(f).endsWith('2') ? "2" : "1"}});
        ASSERT_TRUE(target.reopen("SELECT * FROM DEFUNCIONES", {}, nullptr));
    }
    // Shown modal and active, as the program opens it.
    static void showModal(QWidget &w) {
        w.setWindowModality(Qt::ApplicationModal);
        w.show();
        QApplication::setActiveWindow(&w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    }
    FakeTarget target;
    duvo::test::BoxesByEnter cajas;
    QStringList &boxes = cajas.texts;
    duvo::test::ModalDriver &driver = cajas.driver;
};

class SearchWalkBoxes : public SearchWalk {
protected:
    ScopedOverride<ui::Ui> realBoxes_{ui::uiSlot(), &ui::qtUi()};
};

}  // namespace

// Every window's access keys, as its user finds them: one control per letter
// but for the menu's three "Registros" lines, which Alt+R goes round.
TEST_F(SearchWalk, EveryWindowsAccessKeys) {
    frmSelBuscar menu(target);
    frmBuscar buscar(target, db_);
    frmQuery filtro(target, db_);
    frmGenConsultas exporta(db_);
    const struct {
        QWidget *w;
        const char *teclas;
    } ventanas[] = {
        {&menu,
         "B:&Buscar C:&Cancelar E:&Exportar F:&Filtrar Q:&Quitar Filtro R:&Registros sin "
         "codificar|&Registros sin codificar SIN causas externas|&Registros sin codificar CON "
         "causas externas T:&Tabla"},
        {&buscar, "C:&Cerrar E:&Ejecutar P:Lista &Posibles Valores"},
        {&filtro, "A:&And dentro del criterio C:&Cerrar E:&Ejecutar O:&Or dentro del criterio "
                  "P:Lista &Posibles Valores"},
        {&exporta, "A:&And dentro del criterio C:&Cerrar E:&Ejecutar O:&Or dentro del criterio "
                   "P:Lista &Posibles Valores"},
    };
    for (const auto &v : ventanas) {
        SCOPED_TRACE(v.w->objectName().toStdString());
        v.w->show();
        EXPECT_EQ(accessKeys(v.w), QString::fromUtf8(v.teclas));
        v.w->hide();
    }
}

// The record search from the keyboard: Alt+P lists the values, Alt+E runs;
// a value that finds nothing shows its box (Enter), and the window stays,
// free, taking keys; a value that finds the certificate closes it on that row;
// Esc and Alt+C close it choosing nothing.
TEST_F(SearchWalkBoxes, TheRecordSearchFromTheKeyboard) {
    {
        frmBuscar w(target, db_);
        showModal(w);
        w.criterio->cboField->setCurrentText("DEFFOLIO");
        w.criterio->cboField->setFocus();
        pressAccessKey(&w, 'P');
        EXPECT_TRUE(QTest::qWaitFor([&] { return w.criterio->cboValue->count() == 3; }, 3000));
        EXPECT_TRUE(w.criterio->cboValue->hasFocus());
        EXPECT_EQ(notFree(&w), "");

        w.criterio->cboValue->setCurrentText("999999999");
        cajas.enterOn(1);
        pressAccessKey(&w, 'E');
        EXPECT_TRUE(cajas.closed(1));
        EXPECT_EQ(boxes.value(0), "No hay registros que cumplan la condición establecida, verifique.");
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(notFree(&w), "");
        EXPECT_EQ(target.reopens, 1);
        QLineEdit *valor = w.criterio->cboValue->lineEdit();
        valor->setFocus();
        valor->clear();
        duvo::test::typeKeys(&w, "120000002");
        EXPECT_EQ(valor->text(), "120000002");

        pressAccessKey(&w, 'E');
        EXPECT_TRUE(QTest::qWaitFor([&] { return !w.isVisible(); }, 3000));
        EXPECT_EQ(w.result(), QDialog::Accepted);
        EXPECT_EQ(target.folio(), "120000002");
    }
    const struct {
        const char *what;
        std::function<void(QWidget &)> cierra;
    } cierres[] = {
        {"Esc", [](QWidget &w) { QTest::keyClick(w.windowHandle(), Qt::Key_Escape); }},
        {"Alt+C", [](QWidget &w) { pressAccessKey(&w, 'C'); }},
    };
    for (const auto &c : cierres) {
        SCOPED_TRACE(c.what);
        const int antes = target.reopens;
        frmBuscar w(target, db_);
        showModal(w);
        c.cierra(w);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !w.isVisible(); }, 3000));
        EXPECT_EQ(w.result(), QDialog::Rejected);
        EXPECT_EQ(target.reopens, antes);
    }
}

// The filter window from the keyboard: Alt+A and Alt+O join the chosen
// comparison to the criteria, Alt+E runs them; a run that finds nothing shows
// its two boxes (Enter on each) and leaves the window free with its criteria.
TEST_F(SearchWalkBoxes, TheFilterFromTheKeyboard) {
    frmQuery w(target, db_);
    showModal(w);
    w.criterio->cboField->setCurrentText("DEFSEXO");
    w.criterio->cboValue->setCurrentText("2");
    w.txtCriteria->setFocus();
    pressAccessKey(&w, 'A');
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w.txtCriteria->toPlainText().isEmpty(); }, 3000));
    const QString una = w.txtCriteria->toPlainText();
    EXPECT_TRUE(una.contains("DEFSEXO")) << una.toStdString();
    EXPECT_TRUE(w.criterio->cboField->hasFocus());
    w.criterio->cboValue->setCurrentText("1");
    pressAccessKey(&w, 'O');
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.txtCriteria->toPlainText() != una; }, 3000));
    EXPECT_TRUE(w.txtCriteria->toPlainText().contains("Or", Qt::CaseInsensitive))
        << w.txtCriteria->toPlainText().toStdString();

    const QString criterios = w.txtCriteria->toPlainText();
    w.txtCriteria->setPlainText("DEFFOLIO = '999999999'");
    cajas.enterOn(2);
    pressAccessKey(&w, 'E');
    EXPECT_TRUE(cajas.closed(2));
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(notFree(&w), "");
    EXPECT_EQ(w.txtCriteria->toPlainText(), "DEFFOLIO = '999999999'");
    EXPECT_EQ(target.reopens, 1);

    w.txtCriteria->setPlainText(criterios);
    pressAccessKey(&w, 'E');
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w.isVisible(); }, 3000));
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(target.recordCount(), 3);
}

namespace {

class DialogsWalk : public duvo::test::DialogsTest {
protected:
    ScopedOverride<ui::Ui> realBoxes_{ui::uiSlot(), &ui::qtUi()};
    duvo::test::BoxesByEnter cajas;
    QStringList &boxes = cajas.texts;
    duvo::test::ModalDriver &driver = cajas.driver;
};

}  // namespace

// The folio re-entry, opened modal by its opener, driven by keys alone: what
// each way through it answers, the boxes it shows on the way (Enter on each),
// and that after a refusal the dialog is free and its folio box takes digits.
TEST_F(DialogsWalk, TheFolioDialogByKeys) {
    QtFolioDialogOpener opener;
    const FolioRequest pedido{"120000007", "05/03/2012", nullptr};
    const struct {
        const char *what;
        std::function<void(frmValidaFolFN &)> teclas;
        int boxes;
        int answer;
    } casos[] = {
        {"Enter through both boxes and Aceptar",
         [](frmValidaFolFN &d) {
             duvo::test::typeKeys(&d, "120000007");  // a full folio moves on
             duvo::test::typeKeys(&d, "05032012");
             QTest::keyClick(d.windowHandle(), Qt::Key_Return);
             QTest::keyClick(d.windowHandle(), Qt::Key_Return);
         },
         0, kFolioEqual},
        {"Alt+A on an empty folio, refused; then Esc",
         [this](frmValidaFolFN &d) {
             pressAccessKey(&d, 'A');
             ASSERT_TRUE(cajas.closed(1));
             EXPECT_TRUE(d.isVisible());
             EXPECT_EQ(notFree(&d), "");
             EXPECT_TRUE(d.txtDatos[0]->hasFocus());
             duvo::test::typeKeys(&d, "12");
             EXPECT_EQ(d.txtDatos[0]->text(), "12");
             QTest::keyClick(d.windowHandle(), Qt::Key_Escape);
         },
         1, kFolioCancelled},
        {"Alt+C", [](frmValidaFolFN &d) { pressAccessKey(&d, 'C'); }, 0, kFolioCancelled},
        {"Esc on the focused Aceptar",
         [](frmValidaFolFN &d) {
             duvo::test::typeKeys(&d, "12000000705032012");
             QTest::keyClick(d.windowHandle(), Qt::Key_Tab);
             EXPECT_TRUE(d.cmdAccion[1]->hasFocus());
             QTest::keyClick(d.windowHandle(), Qt::Key_Escape);
         },
         0, kFolioCancelled},
        {"another folio, Sí to correct it, then Alt+A",
         [this](frmValidaFolFN &d) {
             duvo::test::typeKeys(&d, "120000008");
             duvo::test::typeKeys(&d, "05032012");
             pressAccessKey(&d, 'A');
             ASSERT_TRUE(cajas.closed(1));
             EXPECT_EQ(notFree(&d), "");
             EXPECT_TRUE(d.txtDatos[0]->hasFocus());
             d.txtDatos[0]->selectAll();
             duvo::test::typeKeys(&d, "120000007");
             pressAccessKey(&d, 'A');
         },
         1, kFolioEqual},
    };
    for (const auto &k : casos) {
        SCOPED_TRACE(k.what);
        boxes.clear();
        cajas.enterOn(k.boxes);
        driver.next<frmValidaFolFN>([&k](frmValidaFolFN &d) {
            ASSERT_TRUE(duvo::test::activate(&d));
            EXPECT_EQ(accessKeys(&d), "A:&Aceptar C:&Cancelar");
            EXPECT_TRUE(d.txtDatos[0]->hasFocus());
            k.teclas(d);
        });
        EXPECT_EQ(opener.open(pedido), k.answer);
        EXPECT_EQ(int(boxes.size()), k.boxes) << boxes.join('|').toStdString();
        EXPECT_EQ(driver.waiting(), 0);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

// The sheet-type question the same way: Enter through the entry and
// Aceptar, a key it refuses, Alt+A, Alt+C and Esc, and a change refused with
// its box (Enter), after which the question is gone.
TEST_F(DialogsWalk, TheSheetTypeDialogByKeys) {
    QtSheetTypeOpener opener;
    const struct {
        const char *what;
        SheetTypeMode mode;
        const char *stored;
        std::function<void(frmValidaTipoHojaCert &)> teclas;
        int boxes;
        SheetTypeOutcome outcome;
        const char *elegido;
    } casos[] = {
        {"1 Enter Enter", SheetTypeMode::Adding, "",
         [](frmValidaTipoHojaCert &d) {
             duvo::test::typeKeys(&d, "1");
             QTest::keyClick(d.windowHandle(), Qt::Key_Return);
             EXPECT_TRUE(d.cmdAccion[1]->hasFocus());
             QTest::keyClick(d.windowHandle(), Qt::Key_Return);
         },
         0, SheetTypeOutcome::Apply, "1"},
        {"a refused key, then 2 and Alt+A", SheetTypeMode::Adding, "",
         [](frmValidaTipoHojaCert &d) {
             duvo::test::typeKeys(&d, "7");
             EXPECT_EQ(d.txtDatos[0]->text(), "");
             duvo::test::typeKeys(&d, "2");
             pressAccessKey(&d, 'A');
         },
         0, SheetTypeOutcome::Apply, "2"},
        {"Alt+C", SheetTypeMode::Adding, "", [](frmValidaTipoHojaCert &d) { pressAccessKey(&d, 'C'); },
         0, SheetTypeOutcome::Cancel, "0"},
        {"Esc", SheetTypeMode::Adding, "",
         [](frmValidaTipoHojaCert &d) { QTest::keyClick(d.windowHandle(), Qt::Key_Escape); }, 0,
         SheetTypeOutcome::Cancel, "0"},
        {"Esc on the focused Aceptar", SheetTypeMode::Adding, "",
         [](frmValidaTipoHojaCert &d) {
             duvo::test::typeKeys(&d, "1");
             QTest::keyClick(d.windowHandle(), Qt::Key_Tab);
             EXPECT_TRUE(d.cmdAccion[1]->hasFocus());
             QTest::keyClick(d.windowHandle(), Qt::Key_Escape);
         },
         0, SheetTypeOutcome::Cancel, "0"},
        {"an original changed from a copy", SheetTypeMode::Editing, "1",
         [](frmValidaTipoHojaCert &d) {
             duvo::test::typeKeys(&d, "2");
             pressAccessKey(&d, 'A');
         },
         1, SheetTypeOutcome::Refuse, "0"},
    };
    for (const auto &k : casos) {
        SCOPED_TRACE(k.what);
        boxes.clear();
        cajas.enterOn(k.boxes);
        driver.next<frmValidaTipoHojaCert>([&k](frmValidaTipoHojaCert &d) {
            ASSERT_TRUE(duvo::test::activate(&d));
            EXPECT_EQ(accessKeys(&d), "A:&Aceptar C:&Cancelar");
            EXPECT_TRUE(d.txtDatos[0]->hasFocus());
            k.teclas(d);
        });
        SheetTypeRequest pedido;
        pedido.mode = k.mode;
        pedido.sTipoHojaReg = QString::fromLatin1(k.stored);
        const SheetTypeResult r = opener.open(pedido);
        EXPECT_EQ(r.outcome, k.outcome);
        EXPECT_EQ(r.sTipoHojaSel, k.elegido);
        EXPECT_EQ(int(boxes.size()), k.boxes) << boxes.join('|').toStdString();
        EXPECT_EQ(driver.waiting(), 0);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

}  // namespace duvo::search::test
