// The real capture window offscreen: opening it from the menu, the browse keys,
// keying a certificate as an operator would, closing it, the MDI window.
#include <QCheckBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollArea>
#include <QTest>

#include "commands_fixture.h"
#include "death_capture/windows/capture_opener.h"
#include "death_record/field_model.h"

namespace duvo::capture::test {

namespace {
QColor textColour(QLabel *l) {
    return l->palette().color(QPalette::WindowText);
}
QColor backColour(QLabel *l) {
    return l->palette().color(QPalette::Window);
}
}  // namespace

using search::FolioStep;
using search::SheetTypeAnswer;

TEST_F(CaptureTest, MenuOpeningShowsFirstCertificateWithDescriptionsAndSheetColour) {
    insert({{"DEFFOLIO", "120000002"}, {"DEFSEXO", "2"}, {"DEFTIPFORM", "2"}});
    insert({{"DEFFOLIO", "120000001"},
            {"DEFNOMBRE", "JUAN"},
            {"DEFSEXO", "1"},
            {"DEFCLV_EDA", "3"},
            {"DEFEDAD", 45},
            {"DEFENT_HAB", "01"},
            {"DEFDEL_HAB", "001"},
            {"DEFLOC_HAB", "0001"},
            {"DEFCOL_HAB", "CENTRO"},
            {"DEFNACION", "7"},
            {"DEFCAUSABAS", "A09X"},
            {"DEFFECH_NAC", "1/2/1960"},
            {"DEFFECH_DEF", "99/99/9999"},
            {"DEFHORA", "8:05"},
            {"DEFVEREPI", "1"},
            {"DEFTIPFORM", "1"}});
    insert({{"DEFFOLIO", "120000003"}, {"DEFTIPFORM", ""}});

    QMdiArea area;
    int closedFetal = 0;
    alAbrirCapturaCertDef() = [&]() {
        ++closedFetal;
        return true;
    };
    prAbreCapturaCertDef(&area);
    alAbrirCapturaCertDef() = nullptr;
    frmCapCerDef *f = capturaCertDef();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(closedFetal, 1);
    EXPECT_EQ(f->lblStatus->text(), "1 de 3");
    EXPECT_EQ(f->text(0), "120000001");
    EXPECT_EQ(f->text(1), "JUAN");
    EXPECT_EQ(f->lblDatos.value(16)->text(), "HOMBRE");
    EXPECT_EQ(f->lblDatos.value(17)->text(), "AÑOS");
    EXPECT_EQ(f->text(10), "45");
    EXPECT_EQ(f->lblDatos.value(20)->text(), "AGUASCALIENTES");
    EXPECT_EQ(f->lblDatos.value(21)->text(), "AGUASCALIENTES");
    EXPECT_EQ(f->lblDatos.value(22)->text(), "AGUASCALIENTES CENTRO");
    EXPECT_EQ(f->text(7), "CENTRO");  // the place cascade did not empty it
    EXPECT_EQ(f->lblDatos.value(69)->text(), "DIARREA Y GASTROENTERITIS");
    EXPECT_EQ(f->lblDatos.value(18)->text(), "CVE INEXISTENTE");  // nationality 7 is unknown
    EXPECT_EQ(f->text(5), "7");                                   // and the stored code stays
    EXPECT_EQ(f->mskDatos[0]->Text(), "01/02/1960");
    EXPECT_EQ(f->mskDatos[1]->Text(), "99/99/9999");
    EXPECT_EQ(f->mskDatos[2]->Text(), "08:05");
    EXPECT_EQ(f->mskDatos[3]->Text(), "__/__/____");
    EXPECT_EQ(f->checkState(2), 1);
    EXPECT_EQ(f->Label5_4->text(), "CERTIFICADO ORIGINAL (HOJA BLANCA)");
    EXPECT_EQ(textColour(f->Label5_4), QColor(255, 0, 0));
    EXPECT_EQ(backColour(f->Label5_4), QColor(255, 255, 255));
    EXPECT_EQ(session().sTipoHojaReg, "1");
    for (QGroupBox *g : f->fraCertDef) EXPECT_FALSE(g->isEnabled());
    EXPECT_TRUE(f->txtdatos[0]->isReadOnly());
    EXPECT_TRUE(f->txtdatos[109]->isReadOnly());
    EXPECT_EQ(area.activeSubWindow()->widget(), f);
    EXPECT_TRUE(f->cmdMenu[10]->isEnabled());
    EXPECT_EQ(f->controller().llaveMostrada().DEFFOLIO, "120000001");
    EXPECT_EQ(f->controller().llaveMostrada().DEFTIPFORM, "1");
    EXPECT_TRUE(sui.messages().isEmpty());

    f->controller().cmdMenu_Click(2);
    EXPECT_EQ(f->lblStatus->text(), "2 de 3");
    EXPECT_EQ(f->lblDatos.value(16)->text(), "MUJER");
    EXPECT_EQ(f->text(1), "");  // nothing of the previous certificate is left
    EXPECT_EQ(textColour(f->Label5_4), QColor(0, 192, 0));

    f->controller().cmdMenu_Click(2);
    EXPECT_EQ(session().sTipoHojaReg, " ");
    EXPECT_EQ(f->Label5_4->text(), "CVE INEXISTENTE");
    EXPECT_EQ(textColour(f->Label5_4), QColor(0, 0, 0));

    // Opening again from the menu runs on the same window and goes back to the first.
    prAbreCapturaCertDef(&area);
    EXPECT_EQ(capturaCertDef(), f);
    EXPECT_EQ(f->lblStatus->text(), "1 de 3");
    f->controller().cmdMenu_Click(11);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(capturaCertDef(), nullptr);
}

TEST_F(CaptureTest, AFailedOpeningStopsAtTheFailingStep) {
    QMdiArea area;
    area.resize(1000, 700);
    area.show();
    // The browse set cannot be read.
    ASSERT_TRUE(db::exec(db::cnBD(), QStringLiteral("ALTER TABLE DEFUNCIONES RENAME TO D_OTRA")));

    prAbreCapturaCertDef(&area);
    frmCapCerDef *f = capturaCertDef();
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(sui.messages().size(), 1) << sui.messages().join('|').toStdString();
    EXPECT_EQ(sui.lastBox()->title, QStringLiteral("Certificados de Defunción"));
    EXPECT_EQ(sui.lastBox()->icon, ui::Icon::Information);
    EXPECT_TRUE(sui.status().isEmpty());
    // The steps before the open ran, and nothing can be moved to or printed.
    for (QGroupBox *g : f->fraCertDef) EXPECT_FALSE(g->isEnabled());
    EXPECT_TRUE(f->txtdatos[0]->isReadOnly());
    for (int b : {0, 1, 2, 3, 10}) EXPECT_FALSE(f->cmdMenu[b]->isEnabled()) << b;
    ASSERT_TRUE(db::exec(db::cnBD(), QStringLiteral("ALTER TABLE D_OTRA RENAME TO DEFUNCIONES")));
    f->controller().cmdMenu_Click(11);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(CaptureTest, CtrlKeysMoveFromAFieldAButtonOrTheWindow) {
    for (const char *folio : {"120000001", "120000002", "120000003"}) insert({{"DEFFOLIO", folio}});
    frmCapCerDef &f = browse();
    f.show();
    // Ctrl+S next, Ctrl+U last, Ctrl+A previous, Ctrl+P first: in the folio box,
    // on a button and on the window itself.
    QTest::keyClick(f.txtdatos[0], Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(f.text(0), "120000002");
    QTest::keyClick(f.cmdMenu[4], Qt::Key_U, Qt::ControlModifier);
    EXPECT_EQ(f.text(0), "120000003");
    QTest::keyClick(&f, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(f.text(0), "120000002");
    QTest::keyClick(f.txtdatos[109], Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(f.text(0), "120000001");
    // Ctrl+Shift+S never moves; Ctrl+S does nothing while adding or editing.
    QTest::keyClick(f.txtdatos[0], Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(f.text(0), "120000001");
    f.controller().bModoCambios = true;
    QTest::keyClick(f.txtdatos[0], Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(f.text(0), "120000001");
}

TEST_F(CaptureTest, CtrlKeyCountsWhenCtrlComesUpBeforeTheLetter) {
    for (const char *folio : {"120000001", "120000002", "120000003"}) insert({{"DEFFOLIO", folio}});
    frmCapCerDef &f = browse();
    f.show();
    // Ctrl down, S down, Ctrl up, S up: the S comes up with no modifier held.
    auto ctrlFirstUp = [](QWidget *w, Qt::Key key, Qt::KeyboardModifiers down) {
        QTest::keyPress(w, key, down);
        QTest::keyRelease(w, Qt::Key_Control, Qt::NoModifier);
        QTest::keyRelease(w, key, Qt::NoModifier);
    };
    ctrlFirstUp(f.cmdMenu[10], Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(f.text(0), "120000002");
    ctrlFirstUp(f.txtdatos[0], Qt::Key_U, Qt::ControlModifier);
    EXPECT_EQ(f.text(0), "120000003");
    ctrlFirstUp(&f, Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(f.text(0), "120000001");
    // The letter alone, or with Shift as well, never moves.
    ctrlFirstUp(f.cmdMenu[10], Qt::Key_S, Qt::NoModifier);
    ctrlFirstUp(f.cmdMenu[10], Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(f.text(0), "120000001");
    // A letter that went down with Ctrl once does not move on a later plain press.
    QTest::keyClick(f.cmdMenu[10], Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(f.text(0), "120000002");
    QTest::keyClick(f.cmdMenu[10], Qt::Key_S);
    EXPECT_EQ(f.text(0), "120000002");
}

TEST_F(CommandsTest, NewCertificateKeyedSavedChangedAndDeletedAsAnOperatorWould) {
    frmCapCerDef &f = shown();
    ASSERT_EQ(f.controller().rsCertDef.RecordCount(), 0);

    // Alta at level 0, institution 01: the sheet is asked for.
    sheets.answers.enqueue(SheetTypeAnswer::choose("1"));
    QTest::mouseClick(f.cmdMenu[4], Qt::LeftButton);
    ASSERT_TRUE(f.controller().bModoAlta);
    ASSERT_EQ(sheets.requests.size(), 1);
    EXPECT_EQ(sheets.requests[0].mode, search::SheetTypeMode::Adding);
    EXPECT_EQ(session().sTipoHojaSel, "1");
    EXPECT_EQ(focus(), f.txtdatos[0]);
    for (int b = 0; b < 12; ++b) EXPECT_EQ(f.cmdMenu[b]->isEnabled(), b == 6 || b == 7) << b;

    // The folio moves on by itself when full; F3 fills the control folio; Enter
    // goes on to the name, keyed in lower case.
    QTest::keyClicks(f.txtdatos[0], "120000001");
    EXPECT_EQ(focus(), f.txtdatos[109]);
    QTest::keyClick(f.txtdatos[109], Qt::Key_F3);
    EXPECT_EQ(t(109), "999999999");
    QTest::keyClick(f.txtdatos[109], Qt::Key_Return);
    EXPECT_EQ(focus(), f.txtdatos[1]);
    QTest::keyClicks(f.txtdatos[1], "juan");
    QTest::keyClick(f.txtdatos[1], Qt::Key_Return);
    EXPECT_EQ(focus(), f.txtdatos[2]);
    type(f.txtdatos[2], QString::fromUtf8("peña"));
    QTest::keyClick(f.txtdatos[2], Qt::Key_Return);
    QTest::keyClick(f.txtdatos[3], Qt::Key_F4);
    EXPECT_EQ(t(1), "JUAN");
    EXPECT_EQ(t(2), QString::fromUtf8("PEÑA"));
    EXPECT_EQ(t(3), "SE IGNORA");
    fillRest(f.controller());

    // Grabar: the folio and date are keyed again; the certificate is stored.
    folios.steps.enqueue(FolioStep::type("120000001", "05/03/2012"));
    QTest::mouseClick(f.cmdMenu[6], Qt::LeftButton);
    ASSERT_EQ(folios.requests.size(), 1) << s(sui.messages().join(" | "));
    EXPECT_EQ(folios.requests[0].folio, "120000001");
    EXPECT_EQ(folios.requests[0].fecha, "05/03/2012");
    EXPECT_TRUE(f.txtdatos[0]->isVisible());
    EXPECT_TRUE(f.mskDatos[1]->isVisible());
    EXPECT_EQ(sui.lastMessage(), "Registro guardado exitosamente");
    EXPECT_EQ(sui.lastBox()->title, "DUVO");
    EXPECT_FALSE(f.controller().bModoAlta);
    EXPECT_TRUE(f.controller().bFinEdicion);
    ASSERT_EQ(count("SELECT count(*) FROM DEFUNCIONES"), 1);
    EXPECT_EQ(
        value("SELECT DEFNOMBRE || '/' || DEFFOLIOCO || '/' || DEFTIPFORM || '/' || DEFUSU_CRE "
              "|| '/' || DEFFEC_CRE FROM DEFUNCIONES"),
        "JUAN/999999999/1/OPER /10/03/2012");
    EXPECT_EQ(value("SELECT STATUS_A || '/' || STATUS_B || '/' || DEFFOLIO || '/' || DEFFEC_CRE "
                    "FROM DEFUNCIONESMovimientos"),
              "A//120000001/10/03/2012");
    // Browsing again, on the stored certificate, folio boxes locked.
    EXPECT_EQ(t(0), "120000001");
    EXPECT_EQ(f.lblStatus->text(), "1 de 1");
    EXPECT_TRUE(f.txtdatos[0]->isReadOnly());
    EXPECT_FALSE(f.fraCertDef[0]->isEnabled());
    EXPECT_TRUE(f.cmdMenu[5]->isEnabled());

    // Cambios: the sheet is compared with the stored one; the change marks the
    // pending movement "M" and writes no second row.
    sui.clear();
    sheets.answers.enqueue(SheetTypeAnswer::choose("1"));
    QTest::mouseClick(f.cmdMenu[5], Qt::LeftButton);
    ASSERT_TRUE(f.controller().bModoCambios);
    EXPECT_EQ(sheets.requests.last().mode, search::SheetTypeMode::Editing);
    EXPECT_EQ(sheets.requests.last().sTipoHojaReg, "1");
    EXPECT_EQ(focus(), f.txtdatos[109]);
    EXPECT_FALSE(f.txtdatos[0]->isEnabled());
    EXPECT_EQ(session().LlaveOriginal.DEFFOLIO, "120000001");
    f.txtdatos[2]->setFocus();
    f.txtdatos[2]->selectAll();
    QTest::keyClicks(f.txtdatos[2], "lopez");
    QTest::mouseClick(f.cmdMenu[6], Qt::LeftButton);
    EXPECT_EQ(folios.requests.size(), 1);  // no re-entry for a change
    EXPECT_EQ(sui.lastMessage(), "Registro guardado exitosamente");
    EXPECT_FALSE(f.controller().bModoCambios);
    EXPECT_EQ(value("SELECT DEFAPEPATER FROM DEFUNCIONES"), "LOPEZ");
    EXPECT_EQ(t(2), "LOPEZ");
    EXPECT_EQ(count("SELECT count(*) FROM DEFUNCIONESMovimientos"), 1);
    EXPECT_EQ(
        value(
            "SELECT STATUS_A || '/' || STATUS_B || '/' || DEFUSU_MOD FROM DEFUNCIONESMovimientos"),
        "A/M/OPER ");

    // Borrar: the certificate goes with its deletion row.
    sui.answers.enqueue(ui::Answer::Yes);
    QTest::mouseClick(f.cmdMenu[9], Qt::LeftButton);
    EXPECT_EQ(count("SELECT count(*) FROM DEFUNCIONES"), 0);
    EXPECT_EQ(
        value("SELECT DEFFOLIO || '/' || DEFUSU_MOD || '/' || DEFFEC_MOD || '/' || DEFNIVCAPT FROM "
              "DEFUNCIONESBorradosCancelados"),
        "120000001/OPER /10/03/2012/0");
    EXPECT_EQ(f.lblStatus->text(), "0 de 0");
    EXPECT_EQ(t(0), "");
}

TEST_F(CommandsTest, TheWindowShowsWhereToKeyAndWhatCanBeDone) {
    frmCapCerDef &f = shown();
    f.resize(1000, 600);
    QApplication::processEvents();
    // An empty browse set: nothing to move to or print.
    for (int b : {0, 1, 2, 3, 10}) EXPECT_FALSE(f.cmdMenu[b]->isEnabled()) << b;

    sheets.answers.enqueue(SheetTypeAnswer::choose("1"));
    f.controller().cmdMenu_Click(4);
    // The CURP's pattern is on the status bar while the field is entered, and
    // goes when the mode ends.
    f.txtdatos[12]->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(sui.status(), CaptureController::patronCurp());
    // A rule sends the focus to a field far down the form: it comes into view,
    // with room below it, and is highlighted as an entered field is.
    QLineEdit *far = f.txtdatos[108];
    f.focusIfShown({death_record::ControlKind::Txt, 108});
    QApplication::processEvents();
    const QRect inView(far->mapTo(f.scroll()->viewport(), QPoint(0, 0)), far->size());
    EXPECT_TRUE(f.scroll()->viewport()->rect().contains(inView));
    EXPECT_GE(f.scroll()->viewport()->height() - inView.bottom(), far->height());
    EXPECT_EQ(far->palette().color(QPalette::Base), frmCapCerDef::colorResaltado());

    sui.answers.enqueue(ui::Answer::Yes);
    EXPECT_TRUE(f.controller().Cancelar());
    EXPECT_TRUE(sui.status().isEmpty());
    for (int b : {0, 1, 2, 3, 10}) EXPECT_FALSE(f.cmdMenu[b]->isEnabled()) << b;
}

TEST_F(CommandsTest, EscAndClosingInAModeAskFirst) {
    insert({{"DEFFOLIO", "120000001"}, {"DEFNOMBRE", "ANA"}});
    frmCapCerDef &f = shown();
    sheets.answers.enqueue(SheetTypeAnswer::choose("1"));
    f.controller().cmdMenu_Click(4);
    // Esc in a text field asks the Cancelar question; No keeps the mode.
    sui.answers.enqueue(ui::Answer::No);
    f.txtdatos[1]->setFocus();
    QTest::keyClick(f.txtdatos[1], Qt::Key_Escape);
    EXPECT_TRUE(sui.lastMessage().startsWith("Se perderán los cambios hechos al registro actual."));
    EXPECT_TRUE(f.controller().bModoAlta);
    sui.answers.enqueue(ui::Answer::No);
    EXPECT_FALSE(f.close());
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(f.controller().bModoAlta);
    EXPECT_TRUE(f.controller().rsCertDef.isOpen());
    sui.answers.enqueue(ui::Answer::Yes);
    EXPECT_TRUE(f.close());
    EXPECT_FALSE(f.controller().rsCertDef.isOpen());
}

TEST_F(CommandsTest, ClosingTheMdiWindowInAModeAsksFirst) {
    insert({{"DEFFOLIO", "120000001"}, {"DEFNOMBRE", "ANA"}});
    QMdiArea area;
    area.show();
    prAbreCapturaCertDef(&area);
    frmCapCerDef *f = capturaCertDef();
    ASSERT_NE(f, nullptr);
    sheets.answers.enqueue(SheetTypeAnswer::choose("1"));
    f->controller().cmdMenu_Click(4);
    ASSERT_TRUE(f->controller().bModoAlta);
    sui.answers.enqueue(ui::Answer::No);
    EXPECT_FALSE(cierraCapturaCertDef());
    ASSERT_EQ(capturaCertDef(), f);
    EXPECT_TRUE(f->controller().rsCertDef.isOpen());
    EXPECT_EQ(area.subWindowList().size(), 1);

    // The menu entry on the window in add mode asks too: No keeps the keyed
    // certificate and the mode, Yes goes back to browsing every certificate.
    f->controller().setTxt(1, "PEDRO");
    sui.answers.enqueue(ui::Answer::No);
    prAbreCapturaCertDef(&area);
    EXPECT_TRUE(f->controller().bModoAlta);
    EXPECT_EQ(f->text(1), "PEDRO");
    EXPECT_TRUE(f->cmdMenu[6]->isEnabled());
    EXPECT_FALSE(f->cmdMenu[4]->isEnabled());
    sui.answers.enqueue(ui::Answer::Yes);
    prAbreCapturaCertDef(&area);
    EXPECT_FALSE(f->controller().bModoAlta);
    EXPECT_EQ(f->text(1), "ANA");
    EXPECT_TRUE(f->cmdMenu[4]->isEnabled());
    EXPECT_EQ(f->lblStatus->text(), "1 de 1");
    sheets.answers.enqueue(SheetTypeAnswer::choose("1"));
    f->controller().cmdMenu_Click(4);
    ASSERT_TRUE(f->controller().bModoAlta);
    sui.answers.enqueue(ui::Answer::Yes);
    EXPECT_TRUE(area.subWindowList().first()->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(capturaCertDef(), nullptr);
}

TEST_F(CommandsTest, OpenedWindowFillsTheAreaHeightAndEnterPressesAFocusedButton) {
    insert({{"DEFFOLIO", "120000001"}, {"DEFNOMBRE", "ANA"}});
    QMdiArea area;
    area.resize(1200, 860);
    area.show();
    prAbreCapturaCertDef(&area);
    frmCapCerDef *f = capturaCertDef();
    ASSERT_NE(f, nullptr);
    auto *sub = qobject_cast<QMdiSubWindow *>(f->parentWidget());
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->geometry().top(), 0);
    EXPECT_GE(sub->height(), area.viewport()->height());

    // An operator who reaches Alta with the keyboard presses it with Enter.
    f->cmdMenu[4]->setFocus();
    sheets.answers.enqueue(SheetTypeAnswer::choose("1"));
    QTest::keyClick(f->cmdMenu[4], Qt::Key_Return);
    EXPECT_TRUE(f->controller().bModoAlta);
    f->cmdMenu[7]->setFocus();
    sui.answers.enqueue(ui::Answer::Yes);
    QTest::keyClick(f->cmdMenu[7], Qt::Key_Enter);
    EXPECT_FALSE(f->controller().bModoAlta);
}

// Wherever the focus goes (Enter from a check box, a rule that sends it on by
// itself), the form scrolls to show it; a cause line shows with the grid's
// headings.
TEST_F(CommandsTest, TheFocusedControlIsAlwaysInViewACauseLineWithTheHeadings) {
    frmCapCerDef &f = shown();
    f.resize(1016, 640);
    sheets.answers.enqueue(SheetTypeAnswer::choose("1"));
    QTest::mouseClick(f.cmdMenu[4], Qt::LeftButton);
    ASSERT_TRUE(f.controller().bModoAlta);
    QWidget *vista = f.scroll()->viewport();
    const auto enVista = [vista](QWidget *c) {
        return vista->rect().contains(QRect(c->mapTo(vista, QPoint(0, 0)), c->size()));
    };

    f.chkOpcion[2]->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(enVista(f.chkOpcion[2]));
    QTest::keyClick(f.chkOpcion[2], Qt::Key_Return);
    ASSERT_NE(focus(), f.chkOpcion[2]);
    EXPECT_TRUE(enVista(focus())) << focus()->objectName().toStdString();
    for (QCheckBox *c : f.chkOpcion) {
        c->setFocus(Qt::OtherFocusReason);
        if (!c->hasFocus()) continue;  // not usable while adding
        EXPECT_TRUE(enVista(c)) << c->objectName().toStdString();
    }

    QLabel *encabezado = nullptr;
    for (QLabel *l : f.findChildren<QLabel *>())
        if (l->text() == death_record::causaEncabezados().value(1)) encabezado = l;
    ASSERT_NE(encabezado, nullptr);
    for (int linea : {35, 75}) {
        f.txtdatos[0]->setFocus(Qt::OtherFocusReason);
        f.txtdatos[linea]->setFocus(Qt::OtherFocusReason);
        EXPECT_TRUE(enVista(f.txtdatos[linea])) << linea;
        EXPECT_TRUE(enVista(encabezado)) << linea;
    }
}

}  // namespace duvo::capture::test
