// The boxes that end a search run, with the real Qt message boxes: a run that
// finds nothing, a cancelled run and a run stopped by a length limit each show
// their box, Enter closes it, and the window the run started from takes keys
// again. The run's cancel window lets no other input through while it lives,
// so a box that it kept from the keyboard would hold the program for good.
#include <gtest/gtest.h>

#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "common/windows/qt_ui.h"
#include "modal_driver.h"
#include "search_fixture.h"
#include "search_queries/windows/cert_search_windows.h"
#include "search_queries/windows/gen_consultas_window.h"

namespace duvo::search::test {
namespace {

// A run that finds nothing, a cancelled one and one past the length limit,
// each from the window's criteria box; the filter window adds its own "nothing
// found" box after the test's.
struct Case {
    const char *what;
    QString condition;
    bool cancel;
    QStringList expected;
};
std::vector<Case> cases(bool filtro) {
    QStringList nada{"La consulta creada no encontro registros\nque cumplan las condiciones señaladas"};
    if (filtro) nada << textoSinRegistros();
    return {
        {"nothing found", "DEFFOLIO = '999999999'", false, nada},
        {"cancelled", condicionSinFin(), true, {kConsultaCancelada}},
        {"past the length limit", condicionQueCrece(), false,
         {"La condición produce un texto demasiado largo: ningún texto de una condición puede "
          "pasar de 16384 caracteres."}},
    };
}

class RunBoxes : public SearchDb {
protected:
    void SetUp() override {
        SearchDb::SetUp();
        insert({{"DEFFOLIO", "120000001"}, {"DEFSEXO", "2"}, {"DEFEDAD", 70}});
        insert({{"DEFFOLIO", "120000002"}, {"DEFSEXO", "1"}, {"DEFEDAD", 40}});
        ASSERT_TRUE(target.reopen("SELECT * FROM DEFUNCIONES", {}, nullptr));
    }
    void TearDown() override { driver.stop(); }

    // The next `n` message boxes: each one's text is noted and Enter pressed
    // on its window, as a user would.
    void enterOnBoxes(int n) {
        if (n <= 0) return;
        driver.next<QMessageBox>([this, n](QMessageBox &box) {
            boxes << box.text();
            QTest::keyClick(box.windowHandle(), Qt::Key_Return);
            enterOnBoxes(n - 1);
        });
    }
    // "Cancelar" on the run's cancel window once it shows.
    void cancelWhenShown() {
        driver.next<QProgressDialog>([](QProgressDialog &w) {
            auto *cancelar = w.findChild<QPushButton *>();
            ASSERT_TRUE(cancelar);
            QTest::mouseClick(cancelar, Qt::LeftButton);
        });
    }
    // One run from the window, modal as the program opens it: its boxes take
    // Enter, and the window then takes typed keys again.
    void run(QDialog &w, QPlainTextEdit *caja, QPushButton *ejecutar, const Case &k) {
        if (!w.isVisible()) {
            w.setWindowModality(Qt::ApplicationModal);
            w.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        }
        boxes.clear();
        caja->setPlainText(k.condition);
        if (k.cancel) cancelWhenShown();
        enterOnBoxes(int(k.expected.size()));
        ejecutar->click();
        EXPECT_EQ(boxes, k.expected);
        EXPECT_EQ(driver.waiting(), 0);
        EXPECT_TRUE(w.isVisible());
        caja->clear();
        caja->setFocus();
        QTest::keyClick(w.windowHandle(), Qt::Key_A);
        QTest::keyClick(w.windowHandle(), Qt::Key_B);
        EXPECT_EQ(caja->toPlainText(), "ab");
    }

    ScopedOverride<ui::Ui> realBoxes_{ui::uiSlot(), &ui::qtUi()};
    duvo::test::ModalDriver driver{std::chrono::seconds(30), std::chrono::seconds(5)};
    FakeTarget target;
    QStringList boxes;
};

TEST_F(RunBoxes, TheFilterWindowsBoxesTakeEnterAndTheWindowTakesKeysAgain) {
    frmQuery w(target, db_);
    w.criterio->cboField->setCurrentText("DEFSEXO");
    for (const Case &k : cases(true)) {
        SCOPED_TRACE(k.what);
        run(w, w.txtCriteria, w.cmdRunQuery, k);
        EXPECT_EQ(target.reopens, 1);
    }
}

TEST_F(RunBoxes, TheExportQueryWindowsBoxesTakeEnterAndTheWindowTakesKeysAgain) {
    frmGenConsultas w(db_);
    w.cmdSeleccion.at(1)->click();  // every column
    w.criterio->cboField->setCurrentText("DEFSEXO");
    for (const Case &k : cases(false)) {
        SCOPED_TRACE(k.what);
        run(w, w.txtCriteria, w.cmdRunQuery, k);
    }
}

// A run cancelled or stopped while the result grid's rows are made (the check
// for rows found its first row at once) shows why, with a box that takes Enter,
// and opens no result window: there is nothing for one to show or save.
TEST_F(RunBoxes, AGridStoppedWhileItIsMadeOpensNoResultWindow) {
    const QString primero = QStringLiteral("DEFFOLIO = '120000001' OR ");
    const Case stopped[] = {
        {"cancelled", condicionSinFin(primero), true, {kConsultaCancelada}},
        {"past the length limit", condicionQueCrece(primero), false,
         {"La condición produce un texto demasiado largo: ningún texto de una condición puede "
          "pasar de 16384 caracteres."}},
    };
    frmGenConsultas w(db_);
    w.cmdSeleccion.at(1)->click();
    w.criterio->cboField->setCurrentText("DEFSEXO");
    // A result window that opens anyway is noted and closed, so the run returns.
    int resultWindows = 0;
    QTimer guard;
    guard.setInterval(50);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        if (auto *r = qobject_cast<frmMuestraGenCons *>(QApplication::activeModalWidget())) {
            ++resultWindows;
            r->reject();
        }
    });
    guard.start();
    for (const Case &k : stopped) {
        SCOPED_TRACE(k.what);
        run(w, w.txtCriteria, w.cmdRunQuery, k);
        EXPECT_EQ(resultWindows, 0);
        EXPECT_FALSE(db::tempTableExists(db_, tablaGenConsul()));
    }
}

}  // namespace
}  // namespace duvo::search::test
