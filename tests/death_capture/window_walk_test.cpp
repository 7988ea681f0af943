// The capture window walked as its operator does: the button bar and its
// access keys in every state, each access key pressing its button under a menu
// bar that holds letters of its own, and the real message boxes of a save, a
// refused save, a failed delete and a cancelled re-read, each closed with
// Enter, after which the window is free and takes keys.
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressDialog>

#include "commands_fixture.h"
#include "common/windows/access_keys.h"
#include "common/windows/qt_ui.h"
#include "death_capture/windows/capture_opener.h"
#include "modal_driver.h"
#include "scripted_rules.h"
#include "window_walk.h"

namespace duvo::capture::test {

namespace {

class CaptureWalk : public CommandsTest {
protected:
    void SetUp() override {
        CommandsTest::SetUp();
        CaptureController::abreBusqueda() = [this](CaptureController &) { ++busquedas; };
        CaptureController::imprimeCertificado() = [this](CaptureController &) { ++impresiones; };
    }
    void TearDown() override {
        CaptureController::abreBusqueda() = nullptr;
        CaptureController::imprimeCertificado() = nullptr;
        CommandsTest::TearDown();
    }
    // Alta with sheet type 1, as the operator chooses it.
    void alta(frmCapCerDef &f) {
        sheets.answers.enqueue(search::SheetTypeAnswer::choose("1"));
        f.controller().cmdMenu_Click(4);
        ASSERT_TRUE(f.controller().bModoAlta);
    }
    // The window free and taking keys: a digit typed lands in box (every box the
    // refusals below send the focus to takes digits).
    void takesKeys(frmCapCerDef &f, QLineEdit *box) {
        EXPECT_EQ(duvo::test::notFree(&f), "");
        EXPECT_EQ(driver.waiting(), 0);
        ASSERT_TRUE(box->hasFocus());
        const QString before = box->text();
        QTest::keyClick(f.windowHandle(), Qt::Key_1);
        EXPECT_EQ(box->text(), before + "1") << box->objectName().toStdString();
    }

    int busquedas = 0;
    int impresiones = 0;
    duvo::test::BoxesByEnter cajas;
    QStringList &boxes = cajas.texts;
    duvo::test::ModalDriver &driver = cajas.driver;
};

// The real boxes, each closed with Enter.
class CaptureWalkBoxes : public CaptureWalk {
protected:
    ScopedOverride<ui::Ui> realBoxes_{ui::uiSlot(), &ui::qtUi()};
};

}  // namespace

// Which buttons are usable, and which access keys the window holds, in each
// of its states: an empty set, browsing, adding, changing, and browsing as a
// user who may only look.
TEST_F(CaptureWalk, TheButtonBarAndItsAccessKeysInEveryState) {
    frmCapCerDef &f = shown();
    const auto estado = [&f](const char *what, const QString &botones, const QString &teclas) {
        SCOPED_TRACE(what);
        EXPECT_EQ(duvo::test::enabledButtons(f.Picture2).join(' '), botones);
        EXPECT_EQ(duvo::test::accessKeys(&f), teclas);
    };
    estado("empty set", "&Alta &Buscar &Cerrar", "A:&Alta B:&Buscar C:&Cerrar");
    EXPECT_EQ(f.lblStatus->text(), "0 de 0");

    insert({{"DEFFOLIO", "120000001"}, {"DEFNOMBRE", "ANA"}});
    insert({{"DEFFOLIO", "120000002"}, {"DEFNOMBRE", "LUIS"}});
    ASSERT_TRUE(f.controller().startBrowsing());
    estado("browsing", "|< < > >| &Alta Ca&mbios &Buscar B&orrar &Imprimir &Cerrar",
           "A:&Alta B:&Buscar C:&Cerrar I:&Imprimir M:Ca&mbios O:B&orrar");
    EXPECT_EQ(f.lblStatus->text(), "1 de 2");

    alta(f);
    estado("adding", "&Grabar Ca&ncelar", "G:&Grabar N:Ca&ncelar");
    sui.answers.enqueue(ui::Answer::Yes);
    ASSERT_TRUE(f.controller().Cancelar());
    EXPECT_EQ(f.lblStatus->text(), "1 de 2");

    sheets.answers.enqueue(search::SheetTypeAnswer::choose("1"));
    f.controller().cmdMenu_Click(5);
    ASSERT_TRUE(f.controller().bModoCambios);
    estado("changing", "&Grabar Ca&ncelar", "G:&Grabar N:Ca&ncelar");
    sui.answers.enqueue(ui::Answer::Yes);
    ASSERT_TRUE(f.controller().Cancelar());
    estado("browsing again", "|< < > >| &Alta Ca&mbios &Buscar B&orrar &Imprimir &Cerrar",
           "A:&Alta B:&Buscar C:&Cerrar I:&Imprimir M:Ca&mbios O:B&orrar");

    session().UsuarioActual.Der_usu = "2";
    ASSERT_TRUE(f.controller().startBrowsing());
    estado("looking only", "|< < > >| &Alta &Buscar &Imprimir &Cerrar",
           "A:&Alta B:&Buscar C:&Cerrar I:&Imprimir");
}

// Each access key presses its button, in the window's own place: a child of
// an MDI area under the main window's menu bar, whose own keys (Archivo,
// Catálogos, Captura) share letters with the bar's buttons.
TEST_F(CaptureWalk, EveryAccessKeyPressesItsButtonUnderTheMenuBar) {
    insert({{"DEFFOLIO", "120000001"}, {"DEFNOMBRE", "ANA"}});
    insert({{"DEFFOLIO", "120000002"}, {"DEFNOMBRE", "LUIS"}});
    QMainWindow principal;
    auto *area = new QMdiArea;
    principal.setCentralWidget(area);
    for (const char *menu : {"&Archivo", "&Catálogos", "&Captura", "&Reportes", "&Herramientas",
                             "&Ventana", "A&yuda"})
        principal.menuBar()->addMenu(QString::fromUtf8(menu))->addAction(QStringLiteral("x"));
    ui::childAccessKeysFirst(area, principal.menuBar());
    principal.resize(1100, 800);
    principal.show();
    prAbreCapturaCertDef(area);
    frmCapCerDef *f = capturaCertDef();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(duvo::test::activate(&principal));
    f->txtdatos[0]->setFocus();
    CaptureController &c = f->controller();

    struct Paso {
        char letra;
        std::function<void()> antes;
        std::function<bool()> hecho;
    };
    const Paso pasos[] = {
        {'B', {}, [&] { return busquedas == 1; }},
        {'I', {}, [&] { return impresiones == 1; }},
        {'O', [&] { sui.answers.enqueue(ui::Answer::No); },
         [&] { return sui.lastMessage() == "¿Desea borrar el registro actual?"; }},
        {'A', [&] { sheets.answers.enqueue(search::SheetTypeAnswer::choose("1")); },
         [&] { return c.bModoAlta; }},
        // A save of an empty certificate is refused: still adding.
        {'G', [&] { sui.clear(); }, [&] { return !sui.messages().isEmpty() && c.bModoAlta; }},
        {'N', [&] { sui.answers.enqueue(ui::Answer::Yes); }, [&] { return !c.editando(); }},
        {'M', [&] { sheets.answers.enqueue(search::SheetTypeAnswer::choose("1")); },
         [&] { return c.bModoCambios; }},
        {'N', [&] { sui.answers.enqueue(ui::Answer::Yes); }, [&] { return !c.editando(); }},
        {'C', {}, [&] { return capturaCertDef() == nullptr; }},
    };
    for (const Paso &p : pasos) {
        SCOPED_TRACE(std::string("Alt+") + p.letra);
        if (p.antes) p.antes();
        duvo::test::pressAccessKey(&principal, p.letra);
        EXPECT_TRUE(QTest::qWaitFor(p.hecho, 3000));
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "a menu opened instead";
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A field whose rule refuses holds the focus against Grabar, pressed by a
// click or by its access key (which leaves the focus in the field: its rule
// runs all the same); Cancelar is reached either way, with its question.
TEST_F(CaptureWalk, ARefusingFieldHoldsTheFocusButCancelarAsks) {
    insert({{"DEFFOLIO", "120000001"}, {"DEFNOMBRE", "ANA"}});
    ScriptedRules rules;
    rules.leave = [](death_record::FieldId id) { return id.index != 1; };
    frmCapCerDef &f = shown();
    ASSERT_TRUE(duvo::test::activate(&f));
    CaptureController &c = f.controller();
    for (const bool conTecla : {false, true}) {
        SCOPED_TRACE(conTecla ? "the access key" : "a click");
        // An access key presses its button after a moment: until `hecho`.
        const auto pulsa = [&](int boton, char letra, const std::function<bool()> &hecho) {
            if (!conTecla)
                QTest::mouseClick(f.cmdMenu[boton], Qt::LeftButton);
            else
                duvo::test::pressAccessKey(&f, letra);
            EXPECT_TRUE(QTest::qWaitFor(hecho, 3000));
        };
        alta(f);
        f.txtdatos[1]->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(f.txtdatos[1]->hasFocus());
        sui.clear();
        rules.asked.clear();
        pulsa(6, 'G', [&] { return !rules.asked.isEmpty() || !sui.messages().isEmpty(); });
        EXPECT_FALSE(rules.asked.isEmpty()) << "the rule of the field left was asked";
        EXPECT_TRUE(c.bModoAlta);
        EXPECT_TRUE(f.txtdatos[1]->hasFocus());
        EXPECT_TRUE(sui.messages().isEmpty()) << sui.messages().join('|').toStdString();

        sui.answers.enqueue(ui::Answer::Yes);
        pulsa(7, 'N', [&] { return !c.editando(); });
        EXPECT_TRUE(sui.lastMessage().startsWith("Se perderán los cambios")) << s(sui.lastMessage());
        EXPECT_FALSE(c.editando());
    }
}

// A save refused for an empty field, a save, a delete that fails and Esc's
// question, with the real boxes: each takes Enter, the window says where it
// stands, and is free and takes keys afterwards with the arrow cursor.
TEST_F(CaptureWalkBoxes, RealBoxesOfSuccessFailureAndCancelLeaveTheWindowFree) {
    insert({{"DEFFOLIO", "120000005"}, {"DEFNOMBRE", "ANA"}});
    frmCapCerDef &f = shown();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    CaptureController &c = f.controller();

    // Refused: the first empty field's box, and the focus on that field.
    alta(f);
    cajas.enterOn(1);
    QTest::mouseClick(f.cmdMenu[6], Qt::LeftButton);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(c.bModoAlta);
    EXPECT_EQ(f.lblStatus->text(), "1 de 1");
    EXPECT_EQ(duvo::test::notFree(&f), "");
    auto *foco = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(foco, nullptr) << "the refusal puts the focus on a field";
    takesKeys(f, foco);

    // Saved: its box, then the new certificate shown last.
    boxes.clear();
    c.setTxt(0, "120000009");
    fillRest(c);
    folios.steps.enqueue(search::FolioStep::type("120000009", "05/03/2012"));
    cajas.enterOn(1);
    QTest::mouseClick(f.cmdMenu[6], Qt::LeftButton);
    EXPECT_EQ(boxes, QStringList{"Registro guardado exitosamente"});
    EXPECT_FALSE(c.editando());
    EXPECT_EQ(f.lblStatus->text(), "2 de 2");
    EXPECT_EQ(f.text(0), "120000009");
    EXPECT_EQ(duvo::test::notFree(&f), "");

    // A delete that cannot be written: the question (Enter: Sí), the error,
    // and the certificate still shown where it was.
    boxes.clear();
    ASSERT_TRUE(db::exec(db::cnBD(), "CREATE TRIGGER no_borra BEFORE DELETE ON DEFUNCIONES "
                                     "BEGIN SELECT RAISE(ABORT, 'sin borrar'); END"));
    cajas.enterOn(2);
    QTest::mouseClick(f.cmdMenu[9], Qt::LeftButton);
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(boxes[0], "¿Desea borrar el registro actual?");
    EXPECT_TRUE(boxes[1].contains("sin borrar")) << s(boxes[1]);
    EXPECT_EQ(f.lblStatus->text(), "2 de 2");
    EXPECT_EQ(count("SELECT count(*) FROM DEFUNCIONES"), 2);
    EXPECT_TRUE(f.cmdMenu[4]->isEnabled());
    ASSERT_TRUE(db::exec(db::cnBD(), "DROP TRIGGER no_borra"));

    // Esc while adding asks; Enter answers Sí and the window browses again.
    boxes.clear();
    alta(f);
    cajas.enterOn(1);
    f.txtdatos[1]->setFocus();
    QTest::keyClick(f.txtdatos[1], Qt::Key_Escape);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith("Se perderán los cambios")) << s(boxes[0]);
    EXPECT_FALSE(c.editando());
    EXPECT_EQ(f.lblStatus->text(), "1 de 2");
    EXPECT_TRUE(f.cmdMenu[4]->isEnabled());
    EXPECT_EQ(duvo::test::notFree(&f), "");
    // Browsing goes on from the keyboard.
    QTest::keyClick(f.cmdMenu[4], Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(f.lblStatus->text(), "2 de 2");
}

// A save whose search is read again under the run's own cancel window, with
// enough certificates for every read to pass the watch's checks: Cancelar
// there, then the cancel's box with Enter; the window shows every certificate
// and is free.
TEST_F(CaptureWalkBoxes, ACancelledReReadEndsOnEveryCertificateAndFree) {
    {
        db::Transaction t(db::cnBD());
        for (int i = 0; i < 300; ++i)
            insert({{"DEFFOLIO", QStringLiteral("11%1").arg(i, 7, 10, QLatin1Char('0'))}});
        ASSERT_TRUE(t.commit());
    }
    frmCapCerDef &f = shown();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    CaptureController &c = f.controller();
    const QString tecleada = busquedaSinFinPara120000009();
    session().sSQLCertDef = tecleada;
    session().sSQLCertDefBinds.clear();
    ASSERT_TRUE(c.prAbreRsCertDef(tecleada));

    alta(f);
    c.setTxt(0, "120000009");
    fillRest(c);
    folios.steps.enqueue(search::FolioStep::type("120000009", "05/03/2012"));
    driver.next<QMessageBox>([this](QMessageBox &box) {
        boxes << box.text();
        driver.next<QProgressDialog>([](QProgressDialog &w) {
            auto *cancelar = w.findChild<QPushButton *>();
            ASSERT_TRUE(cancelar);
            QTest::mouseClick(cancelar, Qt::LeftButton);
        });
        cajas.enterOn(1);
        QTest::keyClick(box.windowHandle(), Qt::Key_Return);
    });
    QTest::mouseClick(f.cmdMenu[6], Qt::LeftButton);
    EXPECT_EQ(boxes, (QStringList{"Registro guardado exitosamente", "Se canceló la consulta."}));
    EXPECT_EQ(session().sSQLCertDef, "Select * From DEFUNCIONES");
    EXPECT_EQ(f.lblStatus->text(), "301 de 301");
    EXPECT_EQ(f.text(0), "120000009");
    EXPECT_TRUE(f.cmdMenu[4]->isEnabled());
    EXPECT_EQ(duvo::test::notFree(&f), "");
    QTest::keyClick(f.cmdMenu[4], Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(f.lblStatus->text(), "1 de 301");
}

}  // namespace duvo::capture::test
