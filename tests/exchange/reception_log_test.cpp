// The reception log browser over BITRECEP (empty, and with rows in its
// formats) and the received-query view when no query was built.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QAction>
#include <QHeaderView>
#include <QSettings>
#include <QTabWidget>
#include <QTableWidget>

#include "common/db/database.h"
#include "common/db/schema.h"
#include "common/paths.h"
#include "common/testing/scripted_ui.h"
#include "exchange/windows/reception_log_window.h"
#include "search_queries/gen_consultas.h"
#include "startup/windows/main_window.h"
#include "test_support.h"
#include "working_db.h"

using namespace duvo;
using namespace duvo::exchange;

namespace {

class BitacoraRecepcion : public ::testing::Test {
protected:
    void SetUp() override {
        pruebas::abreBaseVacia();
        if (HasFatalFailure()) return;
    }
    void TearDown() override { db::closeCnBD(); }
    test::TempHome home;
    ui::ScriptedUi u;
};

TEST_F(BitacoraRecepcion, AnEmptyLogSaysSoAndLeavesAnEmptyGrid) {
    frmBitaRecep w(QStringLiteral("JALISCO - 2012"));
    ASSERT_EQ(u.messages(), QStringList{QStringLiteral("No existen registros en la Bitacora de Envio")});
    EXPECT_EQ(u.lastBox()->title, QStringLiteral("Recepción DUVO"));
    EXPECT_EQ(u.lastBox()->icon, ui::Icon::Information);
    EXPECT_EQ(w.dbgDatos->rowCount(), 0);
    EXPECT_EQ(w.dbgDatos->columnCount(), 29);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Recepción"));
    EXPECT_EQ(w.objectName(), QStringLiteral("frmBitaRecep"));
    w.tbrDatos_ButtonClick(1);
    w.tbrDatos_ButtonClick(4);
    EXPECT_EQ(u.beeps, 2);
}

TEST_F(BitacoraRecepcion, RowsShowInTheirFormatsAndTheCaptionFollowsTheRow) {
    ASSERT_TRUE(db::exec(db::cnBD(), QStringLiteral("INSERT INTO BITRECEP (NOMB_ARCH, FECHA_RECEP, HORA_RECEP, "
                                                    "CERTI_INCO, POR_JUR) VALUES "
                                                    "('A', '2012-03-25', '09:05:33', 12, '1'), ('B', NULL, NULL, 0, '0')")));
    frmBitaRecep w(QStringLiteral("JALISCO - 2012"));
    EXPECT_TRUE(u.messages().isEmpty());
    EXPECT_EQ(w.SSTab1->tabText(0), QStringLiteral("BITACORA DE RECEPCIONES - JALISCO "));
    ASSERT_EQ(w.dbgDatos->rowCount(), 2);
    const auto celda = [&](int fila, const char *titulo) {
        for (int c = 0; c < w.dbgDatos->columnCount(); ++c)
            if (w.dbgDatos->horizontalHeaderItem(c)->text() == QString::fromUtf8(titulo))
                return w.dbgDatos->item(fila, c)->text();
        return QStringLiteral("<no column>");
    };
    EXPECT_EQ(celda(0, "Nombre"), QStringLiteral("A"));
    EXPECT_EQ(celda(0, "Fec. Recep."), QStringLiteral("25/03/12"));
    EXPECT_EQ(celda(0, "Hora Recep."), QStringLiteral("9:05"));
    EXPECT_EQ(celda(0, "Incorporados"), QStringLiteral("12"));
    EXPECT_EQ(celda(0, "Por Jur."), QStringLiteral("1"));
    EXPECT_EQ(celda(1, "Fec. Recep."), QString());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Recepción.  Registro: 1 de 2"));
    w.tbrDatos_ButtonClick(4);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Recepción.  Registro: 2 de 2"));
    w.tbrDatos_ButtonClick(3);  // past the last: beep, stays
    EXPECT_EQ(u.beeps, 1);
    EXPECT_EQ(w.filaActual(), 1);
}

TEST(BitacoraFormatos, TimesAsHourAndMinutes) {
    const struct {
        const char *valor, *esperado;
    } casos[] = {{"14:05:33", "14:05"}, {"09:05", "9:05"}, {"1899-12-30 14:05:00", "14:05"},
                 {"2012-03-25T07:00:00", "7:00"}, {"x", "x"}, {"", ""}};
    for (const auto &c : casos)
        EXPECT_EQ(horaCorta(QString::fromUtf8(c.valor)), QString::fromUtf8(c.esperado)) << c.valor;
}

TEST_F(BitacoraRecepcion, TheReceivedQueryViewNeedsAQueryFirst) {
    search::consultaExportada() = search::ConsultaExportada{};
    prAbreMuestraRecepcion(nullptr, db::cnBD());
    EXPECT_EQ(u.lastBox()->title, QStringLiteral("Vista - Generador de Consultas"));
    EXPECT_EQ(u.messages().size(), 1);
}

TEST_F(BitacoraRecepcion, OfferedOnlyWithTheHiddenMenus) {
    const QStringList items = {QStringLiteral("mnuBitaRecep"), QStringLiteral("mnuMuestraRecepcion")};
    {
        startup::mdiPrincipal main;
        for (const QString &i : items) {
            ASSERT_NE(main.action(i), nullptr) << i.toStdString();
            EXPECT_FALSE(main.action(i)->isVisible()) << i.toStdString();
        }
    }
    QSettings().setValue(QStringLiteral("Menus/MostrarOcultos"), true);
    {
        startup::mdiPrincipal main;
        for (const QString &i : items) EXPECT_TRUE(main.action(i)->isVisible()) << i.toStdString();
        main.setHandler(items.at(0), [&main] { prAbreBitaRecep(main.mdiArea(), QStringLiteral("JALISCO - 2012")); });
        main.action(items.at(0))->trigger();
        EXPECT_NE(main.findChild<frmBitaRecep *>(QStringLiteral("frmBitaRecep")), nullptr);
    }
    QSettings().remove(QStringLiteral("Menus/MostrarOcultos"));
}

}  // namespace
