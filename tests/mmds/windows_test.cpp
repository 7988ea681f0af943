// The MMDS windows as a user meets them: the menu's opener on a working
// database, "&Nuevo" proposing the next number, the builder writing the file
// and the list showing the new row; the builder's boxes.
#include <QApplication>
#include <QCheckBox>
#include <QTest>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

#include "common/paths.h"
#include "common/windows/qt_ui.h"
#include "formats/dbase.h"
#include "mmds/windows/package_builder_window.h"
#include "mmds/windows/package_list_window.h"
#include "mmds/reception.h"
#include "mmds_fixture.h"
#include "modal_driver.h"

using namespace duvo;
using namespace duvo::mmds;

namespace {

class MmdsWindows : public test::MmdsFixture {
protected:
    void SetUp() override {
        MmdsFixture::SetUp();
        installMmdsWindows();
        db::Transaction t(db_);
        for (int i = 1; i <= 60; ++i) cert(QStringLiteral("12%1").arg(i, 7, 10, QLatin1Char('0')));
        ASSERT_TRUE(t.commit());
    }
    void TearDown() override {
        driver_.stop();
        abreGeneradorMMDS() = nullptr;
        recepcionMMDS() = nullptr;
        abreRevisionMMDS() = nullptr;
    }
    test::ModalDriver driver_;
};

}  // namespace

TEST_F(MmdsWindows, NuevoBuildsTheFirstPackageAndTheListShowsIt) {
    ASSERT_EQ(paths::mmdsDir(), carpeta_);
    QDir(carpeta_).removeRecursively();
    QString titulo, consecutivo, caption;
    bool abierto = false;
    driver_.next<frmVisorMMDS>([&](frmVisorMMDS &w) {
        abierto = true;
        titulo = w.windowTitle();
        EXPECT_TRUE(w.optFiltro.value(0)->isChecked());
        EXPECT_EQ(w.dbgSeleccion->rowCount(), 0);
        EXPECT_TRUE(w.btnAccion.value(1)->isEnabled()) << "the reception of results is installed";
        w.optFiltro.value(2)->click();
        driver_.next<frmVisorMMDSNuevo>([&](frmVisorMMDSNuevo &n) {
            consecutivo = n.Label1.value(5)->text();
            EXPECT_EQ(n.Text1.value(0)->text(), QStringLiteral("100"));
            EXPECT_TRUE(n.Check1.value(0)->isChecked());
            EXPECT_FALSE(n.Check1.value(0)->isEnabled());
            n.Text1.value(0)->setText(QStringLiteral("50"));
            n.Text1.value(1)->setText(QStringLiteral("120000001"));
            n.btnAccion.value(4)->click();
        });
        w.btnAccion.value(0)->click();
        EXPECT_TRUE(w.optFiltro.value(0)->isChecked());
        ASSERT_EQ(w.dbgSeleccion->rowCount(), 1);
        EXPECT_EQ(w.dbgSeleccion->item(0, 2)->text(), QStringLiteral("No"));
        EXPECT_EQ(w.dbgSeleccion->item(0, 5)->text(), QStringLiteral("50"));
        caption = w.windowTitle();
        w.btnAccion.value(3)->click();
    });
    prAbreCodificacionMMDS();
    ASSERT_TRUE(abierto);
    EXPECT_EQ(titulo, QStringLiteral("Paquetes de codificación DUVO - MMDS"));
    EXPECT_EQ(consecutivo, QStringLiteral("0001"));
    EXPECT_EQ(caption, QStringLiteral("Muestra Consulta. Registro: 1 de 1"));
    const QString ruta = QDir(carpeta_).filePath(QStringLiteral("MMDS0001.dbf"));
    EXPECT_EQ(ui_.messages().last(), QStringLiteral("El archivo fué creado en: ") + ruta);
    formats::DbfTable t;
    QString err;
    ASSERT_TRUE(formats::readDbf(ruta, &t, &err)) << err.toStdString();
    EXPECT_EQ(t.fields.size(), 43);
    EXPECT_EQ(t.records.size(), 50);
    EXPECT_EQ(filasPaquetes(), 1);
}

TEST_F(MmdsWindows, BuilderBoxesNormaliseWhenLeft) {
    frmVisorMMDSNuevo n(QStringLiteral("0002"), db_, carpeta_);
    n.show();
    n.Text1.value(0)->setText(QStringLiteral("501"));
    EXPECT_FALSE(n.Text1_Validate(0));
    EXPECT_EQ(n.Text1.value(0)->text(), QString());
    EXPECT_EQ(ui_.lastBox()->icon, ui::Icon::Information);
    EXPECT_TRUE(ui_.lastBox()->text.contains(QStringLiteral("un máximo de 500")));
    n.Text1.value(0)->setText(QStringLiteral("0500"));
    EXPECT_TRUE(n.Text1_Validate(0));
    EXPECT_EQ(n.Text1.value(0)->text(), QStringLiteral("500"));
    n.Text1.value(1)->setText(QStringLiteral("45"));
    EXPECT_TRUE(n.Text1_Validate(1));
    EXPECT_EQ(n.Text1.value(1)->text(), QStringLiteral("000000045"));
    n.Text1.value(1)->setText(QStringLiteral("0"));
    n.Text1_Validate(1);
    n.btnAccion.value(4)->click();
    EXPECT_TRUE(ui_.lastBox()->text.startsWith(QStringLiteral("Es necesario especificar")));
    EXPECT_TRUE(n.isVisible());
    EXPECT_TRUE(archivos().isEmpty());
}

// "Resetear lista" deletes the list and the package files for good: its
// question, a real box, takes Enter as No and nothing goes.
TEST_F(MmdsWindows, TheResetQuestionTakesEnterAsNo) {
    ScopedOverride<ui::Ui> cajasReales{ui::uiSlot(), &ui::qtUi()};
    paquete(QStringLiteral("0001"));
    QFile f(QDir(carpeta_).filePath(QStringLiteral("MMDS0001.dbf")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    QString pregunta;
    int filas = -1;
    driver_.next<frmVisorMMDS>([&](frmVisorMMDS &w) {
        driver_.next<QMessageBox>([&](QMessageBox &caja) {
            pregunta = caja.text();
            QTest::keyClick(caja.windowHandle(), Qt::Key_Return);
        });
        w.btnAccion.value(2)->click();
        filas = w.dbgSeleccion->rowCount();
        w.btnAccion.value(3)->click();
    });
    prAbreCodificacionMMDS();
    EXPECT_EQ(pregunta, preguntaReseteo(carpeta_));
    EXPECT_EQ(filas, 1);
    EXPECT_EQ(filasPaquetes(), 1);
    EXPECT_TRUE(f.exists());
}

// The builder driven by its keys alone, shown and active: Enter in a box
// moves on (no button is the default), a refused "&Genera" leaves it free
// with its box said, and "Cance&lar", Esc and a good "&Genera" close it.
TEST_F(MmdsWindows, TheBuildersKeys) {
    enum Fin { Queda, Cierra, Genera };
    const Qt::KeyboardModifiers alt = Qt::AltModifier, nada = Qt::NoModifier;
    const struct {
        const char *que;
        const char *folio;
        std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> teclas;
        Fin fin;
        const char *mensaje;  // how the last box begins; empty: none
    } casos[] = {
        {"Enter in the amount moves on", "", {{Qt::Key_Return, nada}}, Queda, ""},
        {"Alt+G without a first folio", "", {{Qt::Key_G, alt}}, Queda, "Es necesario especificar"},
        {"Alt+L", "", {{Qt::Key_L, alt}}, Cierra, ""},
        {"Esc", "", {{Qt::Key_Escape, nada}}, Cierra, ""},
        {"Alt+G builds", "120000001", {{Qt::Key_G, alt}}, Genera, "El archivo fué creado en: "},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.que);
        ui_.clear();
        frmVisorMMDSNuevo n(QStringLiteral("0001"), db_, carpeta_);
        n.Text1.value(1)->setText(QString::fromLatin1(c.folio));
        n.show();
        QApplication::setActiveWindow(&n);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&n));
        n.Text1.value(0)->setFocus();
        QApplication::processEvents();
        for (auto [k, m] : c.teclas) {
            QTest::keyClick(n.windowHandle(), k, m);
            QTest::qWait(m == alt ? 300 : 0);  // an access key clicks after a moment
        }
        QApplication::processEvents();
        if (*c.mensaje) {
            EXPECT_TRUE(ui_.lastMessage().startsWith(QString::fromUtf8(c.mensaje))) << ui_.lastMessage().toStdString();
        } else {
            EXPECT_TRUE(ui_.messages().isEmpty()) << ui_.lastMessage().toStdString();
        }
        EXPECT_EQ(n.isVisible(), c.fin == Queda);
        EXPECT_EQ(n.result() == QDialog::Accepted, c.fin == Genera);
        EXPECT_EQ(archivos().isEmpty(), c.fin != Genera);
        EXPECT_EQ(ui_.busy_, 0);
        if (c.fin == Queda) {
            EXPECT_TRUE(n.isEnabled());
            EXPECT_TRUE(n.btnAccion.value(5)->isEnabled());
        }
        if (QString::fromUtf8(c.que).startsWith(QStringLiteral("Enter"))) {
            EXPECT_TRUE(n.Text1.value(1)->hasFocus());
        }
    }
}

// The package list's keys: "&Nuevo" opens the builder (whose Esc comes back
// to the list, free), "&Salir" leaves.
TEST_F(MmdsWindows, ThePackageListsKeys) {
    bool abierto = false, constructor = false, libreDespues = false;
    driver_.next<frmVisorMMDS>([&](frmVisorMMDS &w) {
        abierto = true;
        QApplication::setActiveWindow(&w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        driver_.next<frmVisorMMDSNuevo>([&](frmVisorMMDSNuevo &n) {
            constructor = true;
            QTest::keyClick(n.windowHandle(), Qt::Key_Escape);
        });
        QTest::keyClick(w.windowHandle(), Qt::Key_N, Qt::AltModifier);
        EXPECT_TRUE(QTest::qWaitFor([&] { return constructor; }, 5000)) << "constructor";
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeModalWidget() == static_cast<QWidget *>(&w); }, 5000)) << "back to the list";
        libreDespues = w.isEnabled() && w.btnAccion.value(3)->isEnabled();
        QApplication::setActiveWindow(&w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        QTest::keyClick(w.windowHandle(), Qt::Key_S, Qt::AltModifier);
    });
    prAbreCodificacionMMDS();
    EXPECT_TRUE(abierto);
    EXPECT_TRUE(constructor);
    EXPECT_TRUE(libreDespues);
    EXPECT_EQ(filasPaquetes(), 0);
}

// The list window's commands one after another. Each starts by ending the
// status text the last one left (the builder's "El archivo fué creado en: ..."
// is gone before the reception's file dialog shows), what it leaves itself stays
// until the next one, and after each the caption is the list's own: the counter
// of the rows it shows, its title when it shows none.
TEST_F(MmdsWindows, EachCommandEndsTheLastOnesStatusAndTheCaptionIsTheLists) {
    paquete(QStringLiteral("0001"));
    const QString creado = QStringLiteral("El archivo fué creado en: ") +
                           QDir(carpeta_).filePath(QStringLiteral("MMDS0002.dbf"));
    // A builder that only tells where it wrote.
    abreGeneradorMMDS() = [&](const QString &) { ui::ui().setStatus(creado); };
    const QString titulo = tituloVisorMMDS(), uno = tituloRegistro(1, 1);
    const QString borrando = QStringLiteral("Borrando archivos");
    const struct {
        const char *que;
        std::function<void(frmVisorMMDS &)> haz;
        QString estado;   // the status after it
        QString caption;  // the caption after it
    } pasos[] = {
        {"Nuevo", [](frmVisorMMDS &w) { w.btnAccion.value(0)->click(); }, creado, uno},
        {"Recibe, its file dialog cancelled", [](frmVisorMMDS &w) { w.btnAccion.value(1)->click(); },
         QString(), uno},
        {"Nuevo again", [](frmVisorMMDS &w) { w.btnAccion.value(0)->click(); }, creado, uno},
        {"Recibidos (none)", [](frmVisorMMDS &w) { w.optFiltro.value(1)->click(); }, QString(), titulo},
        {"Sin recibir", [](frmVisorMMDS &w) { w.optFiltro.value(2)->click(); }, QString(), uno},
        {"Nuevo a third time", [](frmVisorMMDS &w) { w.btnAccion.value(0)->click(); }, creado, uno},
        {"Resetear lista, Yes",
         [this](frmVisorMMDS &w) {
             ui_.answers.enqueue(ui::Answer::Yes);
             w.btnAccion.value(2)->click();
         },
         borrando, titulo},
        {"Todos", [](frmVisorMMDS &w) { w.optFiltro.value(0)->click(); }, QString(), titulo},
    };
    bool abierto = false;
    driver_.next<frmVisorMMDS>([&](frmVisorMMDS &w) {
        abierto = true;
        EXPECT_EQ(w.windowTitle(), uno);
        for (const auto &p : pasos) {
            SCOPED_TRACE(p.que);
            QString estado = ui_.status(), enElDialogo = QStringLiteral("(no dialog)");
            ui_.clear();
            p.haz(w);
            for (const ui::UiCall &c : ui_.calls) {
                if (c.kind == QLatin1String("status")) estado = c.text;
                if (c.kind == QLatin1String("openFile")) enElDialogo = estado;
            }
            if (QString::fromLatin1(p.que).startsWith(QLatin1String("Recibe"))) {
                EXPECT_EQ(enElDialogo, QString()) << "the builder's text was still up";
            }
            EXPECT_EQ(ui_.status(), p.estado);
            EXPECT_EQ(w.windowTitle(), p.caption);
        }
        w.btnAccion.value(3)->click();
    });
    prAbreCodificacionMMDS();
    EXPECT_TRUE(abierto);
    // The window gone, so is what its last command left.
    EXPECT_EQ(ui_.status(), QString());
}
