// The send and reception log browsers walked in the main window's area, with
// the real message boxes: an empty log and a log that cannot be read each
// tell so in a box shown with the arrow and closed with Enter, after which the
// browser is free; its strip (no access key, no default button), the grid's
// arrow keys with the caption following the row, and Cerrar.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMessageBox>
#include <QPointer>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>
#include <functional>

#include "common/db/database.h"
#include "common/db/schema.h"
#include "common/paths.h"
#include "common/windows/qt_ui.h"
#include "exchange/windows/reception_log_window.h"
#include "exchange/windows/send_log_window.h"
#include "test_support.h"
#include "window_walk.h"
#include "working_db.h"

namespace duvo::exchange {
namespace {

class LogWalk : public ::testing::Test {
protected:
    void SetUp() override {
        pruebas::abreBaseVacia();
        if (HasFatalFailure()) return;
        area.resize(900, 600);
        area.show();
        ASSERT_TRUE(duvo::test::activate(&area));
    }
    void TearDown() override {
        area.closeAllSubWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        db::closeCnBD();
    }
    void sql(const char *s) { ASSERT_TRUE(db::exec(db::cnBD(), QString::fromUtf8(s))); }
    // Enter on each of the next n boxes, their texts noted, and whether each
    // came with the arrow.
    void enterOn(int n) {
        if (n <= 0) return;
        driver.next<QMessageBox>([this, n](QMessageBox &box) {
            conFlecha << (QApplication::overrideCursor() == nullptr);
            textos << box.text();
            QTest::keyClick(box.windowHandle(), Qt::Key_Return);
            enterOn(n - 1);
        });
    }

    test::TempHome home;
    QMdiArea area;
    ScopedOverride<ui::Ui> realBoxes_{ui::uiSlot(), &ui::qtUi()};
    duvo::test::ModalDriver driver{std::chrono::seconds(20), std::chrono::seconds(10)};
    duvo::test::ModalRescue rescue;
    QStringList textos;
    QList<bool> conFlecha;
};

using Abre = std::function<VisorBitacora *(QMdiArea *)>;

const struct Bitacoras {
    const char *what;
    const char *tabla;
    const char *filas;  // two rows
    Abre abre;
} kBitacoras[] = {
    {"send log", "BITENVIO",
     "INSERT INTO BITENVIO (NOMB_ARCH) VALUES ('A'), ('B')",
     [](QMdiArea *a) -> VisorBitacora * { return prAbreBitaEnvio(a, "JALISCO - 2012"); }},
    {"reception log", "BITRECEP",
     "INSERT INTO BITRECEP (NOMB_ARCH) VALUES ('A'), ('B')",
     [](QMdiArea *a) -> VisorBitacora * { return prAbreBitaRecep(a, "JALISCO - 2012"); }},
};

}  // namespace

// An empty log and one that cannot be read: one box, with the arrow, closed by
// Enter; the browser then shown and free, its strip usable.
TEST_F(LogWalk, AnEmptyOrUnreadableLogTakesEnterAndLeavesTheBrowserFree) {
    for (const Bitacoras &b : kBitacoras) {
        for (const bool legible : {true, false}) {
            SCOPED_TRACE(std::string(b.what) + (legible ? ", empty" : ", unreadable"));
            if (!legible) sql((std::string("ALTER TABLE ") + b.tabla + " RENAME TO VIEJA").c_str());
            textos.clear();
            conFlecha.clear();
            enterOn(legible ? 1 : 2);
            QPointer<VisorBitacora> w = b.abre(&area);
            ASSERT_TRUE(w);
            EXPECT_EQ(driver.waiting(), 0);
            ASSERT_EQ(textos.size(), legible ? 1 : 2) << textos.join('|').toStdString();
            EXPECT_FALSE(conFlecha.contains(false)) << "a box came under the wait cursor";
            if (legible) { EXPECT_EQ(textos[0], "No existen registros en la Bitacora de Envio"); }
            EXPECT_EQ(duvo::test::notFree(w), "");
            EXPECT_EQ(duvo::test::enabledActions(w->tbrDatos).join(' '),
                      "Primero Anterior Siguiente Último Cerrar");
            EXPECT_EQ(duvo::test::accessKeys(w), "");
            EXPECT_EQ(duvo::test::defaultButton(w), "");
            QTest::mouseClick(w->tbrDatos->widgetForAction(w->tbrDatos->actions().last()),
                              Qt::LeftButton);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_TRUE(w.isNull()) << "Cerrar closes it";
            if (!legible) sql((std::string("ALTER TABLE VIEJA RENAME TO ") + b.tabla).c_str());
        }
    }
}

// Two rows: no box; the grid's Down and Up move the row and the caption
// follows; the strip's buttons by the mouse; Cerrar closes.
TEST_F(LogWalk, TheGridsKeysAndTheStrip) {
    for (const Bitacoras &b : kBitacoras) {
        SCOPED_TRACE(b.what);
        sql(b.filas);
        QPointer<VisorBitacora> w = b.abre(&area);
        ASSERT_TRUE(w);
        EXPECT_EQ(duvo::test::notFree(w), "");
        EXPECT_TRUE(w->windowTitle().endsWith("Registro: 1 de 2")) << w->windowTitle().toStdString();
        w->dbgDatos->setFocus();
        QTest::keyClick(w->dbgDatos, Qt::Key_Down);
        EXPECT_EQ(w->filaActual(), 1);
        EXPECT_TRUE(w->windowTitle().endsWith("Registro: 2 de 2")) << w->windowTitle().toStdString();
        QTest::keyClick(w->dbgDatos, Qt::Key_Up);
        EXPECT_EQ(w->filaActual(), 0);
        const QList<QAction *> acciones = w->tbrDatos->actions();
        const auto pulsa = [&](const QString &texto) {
            for (QAction *a : acciones)
                if (a->text() == texto)
                    QTest::mouseClick(w->tbrDatos->widgetForAction(a), Qt::LeftButton);
        };
        pulsa("Último");
        EXPECT_EQ(w->filaActual(), 1);
        pulsa("Anterior");
        EXPECT_EQ(w->filaActual(), 0);
        pulsa("Cerrar");
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(w.isNull());
        EXPECT_TRUE(area.subWindowList().isEmpty());
    }
}

}  // namespace duvo::exchange
