// The start-parameter window walked by keys, with the real message boxes: its
// access keys, default button and usable buttons when it shows and when it
// edits; Alt+E, Enter and Esc; and Aceptar refused (its box closed with Enter)
// leaving the window editing, free, the focus in the box to mend, taking keys.
// Every profile typed by key, and the institution after it, with the boxes
// each leaves open to keys.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>

#include "common/windows/qt_ui.h"
#include "param_fixture.h"
#include "startup/windows/param_window.h"
#include "window_walk.h"

namespace duvo::startup {
namespace {

using Box = frmParamInicio::Box;

class ParamWalk : public duvo::test::ParamHome {
protected:
    // The window from the menu, shown and active, its activation run, showing.
    std::unique_ptr<frmParamInicio> shown(const char *perfil) {
        std::unique_ptr<frmParamInicio> w(preparaParametrosInicio(0));
        if (!w) return w;
        w->txtdatos[Box::Perfil]->setText(QString::fromLatin1(perfil));
        w->bPerfilPreguntado = true;  // no activation question here
        w->show();
        EXPECT_TRUE(duvo::test::activate(w.get()));
        EXPECT_TRUE(QTest::qWaitFor([&w] { return !w->isVisible() || !w->enEdicion(); }, 3000));
        return w;
    }
    static void estado(frmParamInicio &w, const char *what, const char *botones,
                       const char *teclas, const char *porDefecto) {
        SCOPED_TRACE(what);
        EXPECT_EQ(duvo::test::enabledButtons(&w).join(' '), botones);
        EXPECT_EQ(duvo::test::accessKeys(&w), teclas);
        EXPECT_EQ(duvo::test::defaultButton(&w), porDefecto);
        EXPECT_EQ(duvo::test::notFree(&w), "");
    }
    static void key(frmParamInicio &w, Qt::Key k) { QTest::keyClick(w.windowHandle(), k); }

    ScopedOverride<ui::Ui> realBoxes_{ui::uiSlot(), &ui::qtUi()};
    duvo::test::BoxesByEnter cajas;
};

constexpr const char *kMostrandoParam = "&Editar &Cancelar";
constexpr const char *kEditandoParam = "&Aceptar &Cancelar";

}  // namespace

// Showing, then Alt+E: editing with the focus in the year box, Enter moving on
// box by box as Tab does; Esc in a box, Alt+C, and Esc on a button each end the
// window cancelled.
TEST_F(ParamWalk, ShowingEditingAndTheWaysOut) {
    loginAs(1);
    const struct {
        const char *what;
        std::function<void(frmParamInicio &)> sale;
    } salidas[] = {
        {"Esc in a box", [](frmParamInicio &w) { key(w, Qt::Key_Escape); }},
        {"Alt+C", [](frmParamInicio &w) { duvo::test::pressAccessKey(&w, 'C'); }},
        {"Esc on Aceptar",
         [](frmParamInicio &w) {
             w.cmdAccion[0]->setFocus();
             key(w, Qt::Key_Escape);
         }},
    };
    for (const auto &s : salidas) {
        SCOPED_TRACE(s.what);
        auto w = shown("1");
        ASSERT_TRUE(w);
        estado(*w, "showing", kMostrandoParam, "C:&Cancelar E:&Editar", "&Editar");

        duvo::test::pressAccessKey(w.get(), 'E');
        ASSERT_TRUE(QTest::qWaitFor([&w] { return w->enEdicion(); }, 3000));
        estado(*w, "editing", kEditandoParam, "A:&Aceptar C:&Cancelar Ñ:A&ño:", "");
        EXPECT_TRUE(QTest::qWaitFor([&w] { return w->txtdatos[Box::Ano]->hasFocus(); }, 3000));
        QTest::qWait(200);
        duvo::test::typeKeys(w.get(), "2012");
        EXPECT_TRUE(QTest::qWaitFor([&w] { return !w->txtdatos[Box::Ano]->hasFocus(); }, 3000))
            << "a full year moves on";
        EXPECT_EQ(w->txtdatos[Box::Ano]->text(), "2012");
        w->txtdatos[Box::Institucion]->setFocus();
        duvo::test::typeKeys(w.get(), "01");
        key(*w, Qt::Key_Return);
        EXPECT_TRUE(QTest::qWaitFor([&w] { return w->txtdatos[Box::Estado]->hasFocus(); }, 3000))
            << "Enter moves on";
        EXPECT_TRUE(cajas.texts.isEmpty()) << cajas.texts.join('|').toStdString();

        s.sale(*w);
        EXPECT_TRUE(QTest::qWaitFor([&w] { return !w->isVisible(); }, 3000));
        EXPECT_EQ(w->resultado(), frmParamInicio::Resultado::Cancelado);
    }
}

// Aceptar refused by each of its checks, by Alt+A or by Enter on the focused
// Aceptar: the real box takes Enter, and the window still edits, is free, has
// the focus in the box named and takes the next key there.
TEST_F(ParamWalk, EachRefusalOfAceptarTakesEnterAndLeavesTheWindowFree) {
    const struct {
        const char *what;
        int user;
        const char *perfil;
        QMap<int, QString> cajas;
        bool porEnter;
        QString texto;
        int foco;
    } casos[] = {
        {"no year", 0, "0", {}, false, "Especifique el año a capturar", Box::Ano},
        {"no institution", 0, "0", {{Box::Ano, "2012"}}, true, "Especifique la Institución",
         Box::Institucion},
        {"no state", 0, "1", {{Box::Ano, "2012"}, {Box::Institucion, "03"}}, false,
         "Especifique la Entidad Federativa", Box::Estado},
        {"no CLUES", 0, "3",
         {{Box::Ano, "2012"}, {Box::Estado, "14"}, {Box::Institucion, "03"}}, true,
         "Especifique la CLUES", Box::Clues},
        {"a profile above the user's", 2, "1",
         {{Box::Ano, "2012"}, {Box::Institucion, "03"}, {Box::Estado, "14"}}, false,
         "No puede configurar el sistema con un perfil superior al del usuario.", Box::Perfil},
    };
    for (const auto &k : casos) {
        SCOPED_TRACE(k.what);
        loginAs(k.user);
        auto w = shown(k.perfil);
        ASSERT_TRUE(w);
        duvo::test::pressAccessKey(w.get(), 'E');
        ASSERT_TRUE(QTest::qWaitFor([&w] { return w->enEdicion(); }, 3000));
        w->txtdatos[Box::Ano]->clear();
        for (auto it = k.cajas.begin(); it != k.cajas.end(); ++it)
            w->txtdatos[it.key()]->setText(it.value());
        cajas.texts.clear();
        cajas.enterOn(1);
        if (k.porEnter) {
            w->cmdAccion[0]->setFocus();
            key(*w, Qt::Key_Return);
        } else {
            duvo::test::pressAccessKey(w.get(), 'A');
        }
        ASSERT_TRUE(cajas.closed(1));
        EXPECT_EQ(cajas.texts, QStringList{k.texto});
        EXPECT_TRUE(w->isVisible());
        EXPECT_TRUE(w->enEdicion());
        estado(*w, "after the box", kEditandoParam, "A:&Aceptar C:&Cancelar Ñ:A&ño:", "");
        QLineEdit *foco = w->txtdatos[k.foco];
        ASSERT_TRUE(foco->hasFocus()) << foco->objectName().toStdString();
        foco->clear();
        key(*w, Qt::Key_1);
        EXPECT_TRUE(foco->text().contains('1')) << foco->text().toStdString();
        w->reject();
    }
}

// Each row: the window of a user of its profile, opened on the start profile
// and edited with Alt+E; the year typed (it moves on), then, by key, the
// profile typed into its box and the institution into its own where the row
// gives one (each full box moves on and its check runs; a profile no catalogue
// holds gets its picker, left without a choice). Then the boxes open to keys
// as a whole set: the profile's set-up locks and opens them, the institution
// opens the closing date for "01" only, and a user of profile 3 or 4 finds the
// profile box locked.
TEST_F(ParamWalk, EveryProfileAndInstitutionTypedLeavesItsBoxesOpen) {
    // Boxes: txtdatos_0 state, _1 jurisdiction, _2 year, _3 institution,
    // _4 profile, _5 CLUES, _6 municipality; mskFechaCierre the closing date.
    const struct {
        int usuario;
        const char *inicio;       // the profile the window opens on
        const char *perfil;       // typed; nullptr: none
        const char *institucion;  // typed after it; nullptr: none
        int pickers;
        const char *abiertas;
    } filas[] = {
        {0, "1", "0", nullptr, 0, "txtdatos_2 txtdatos_3 txtdatos_4"},
        {0, "1", "0", "01", 0, "mskFechaCierre txtdatos_2 txtdatos_3 txtdatos_4"},
        {0, "0", "1", nullptr, 0, "txtdatos_0 txtdatos_2 txtdatos_3 txtdatos_4"},
        {0, "0", "1", "03", 0, "txtdatos_0 txtdatos_2 txtdatos_3 txtdatos_4"},
        {0, "0", "1", "01", 0, "mskFechaCierre txtdatos_0 txtdatos_2 txtdatos_3 txtdatos_4"},
        {0, "1", "2", nullptr, 0, "txtdatos_0 txtdatos_1 txtdatos_2 txtdatos_4"},
        {0, "1", "3", nullptr, 0, "txtdatos_0 txtdatos_2 txtdatos_3 txtdatos_4 txtdatos_5"},
        {0, "1", "3", "03", 0, "txtdatos_0 txtdatos_2 txtdatos_3 txtdatos_4 txtdatos_5"},
        {0, "1", "3", "01", 0,
         "mskFechaCierre txtdatos_0 txtdatos_2 txtdatos_3 txtdatos_4 txtdatos_5"},
        {0, "1", "4", nullptr, 0, "txtdatos_0 txtdatos_2 txtdatos_4 txtdatos_6"},
        // Opened on profile 2, its institution "01" opens the closing date
        // with Alt+E; no such profile then: the boxes keep their locks.
        {0, "2", "7", nullptr, 1, "mskFechaCierre txtdatos_0 txtdatos_1 txtdatos_2 txtdatos_4"},
        // A profile above the user's is refused by Aceptar, not here.
        {2, "3", "1", nullptr, 0, "txtdatos_0 txtdatos_2 txtdatos_3 txtdatos_4"},
        {3, "3", nullptr, nullptr, 0, "txtdatos_0 txtdatos_2 txtdatos_3 txtdatos_5"},
        {4, "4", nullptr, nullptr, 0, "txtdatos_0 txtdatos_2 txtdatos_6"},
    };
    for (const auto &f : filas) {
        SCOPED_TRACE(testing::Message() << "user " << f.usuario << ", profile "
                                        << (f.perfil ? f.perfil : f.inicio) << ", institution "
                                        << (f.institucion ? f.institucion : "none"));
        loginAs(f.usuario);
        picker.opened.clear();
        auto w = shown(f.inicio);
        ASSERT_TRUE(w);
        duvo::test::pressAccessKey(w.get(), 'E');
        ASSERT_TRUE(QTest::qWaitFor([&w] { return w->txtdatos[Box::Ano]->hasFocus(); }, 3000));
        QTest::qWait(200);
        duvo::test::typeKeys(w.get(), "2012");
        ASSERT_TRUE(QTest::qWaitFor([&w] { return !w->txtdatos[Box::Ano]->hasFocus(); }, 3000));
        if (f.perfil) {
            QLineEdit *perfil = w->txtdatos[Box::Perfil];
            ASSERT_TRUE(duvo::test::tabTo(perfil));
            duvo::test::typeKeys(w.get(), f.perfil);
            QTest::qWait(50);
            EXPECT_EQ(perfil->text(), QString::fromLatin1(f.perfil));
        }
        if (f.institucion) {
            QLineEdit *institucion = w->txtdatos[Box::Institucion];
            ASSERT_TRUE(duvo::test::tabTo(institucion));
            duvo::test::typeKeys(w.get(), f.institucion);
            EXPECT_TRUE(QTest::qWaitFor([&] { return !institucion->hasFocus(); }, 3000))
                << "a full institution moves on";
            EXPECT_EQ(institucion->text(), QString::fromLatin1(f.institucion));
        }
        EXPECT_EQ(picker.opened.size(), f.pickers);
        EXPECT_EQ(duvo::test::usableEntries(w.get()).join(' '), QString::fromLatin1(f.abiertas));
        EXPECT_TRUE(cajas.texts.isEmpty()) << cajas.texts.join('|').toStdString();
        EXPECT_EQ(duvo::test::notFree(w.get()), "");
        w->reject();
    }
}

}  // namespace duvo::startup
