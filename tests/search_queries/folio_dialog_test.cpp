// The folio and date re-entry dialog: the folio check, the comparison and its
// answers 0 to 4 with the question, the keys, the close box, and the openers.
#include "dialogs_fixture.h"

#include "common/session.h"
#include "common/windows/masked_edit.h"
#include "search_queries/folio_dialog.h"
#include "search_queries/testing/folio_dialog_scripted.h"
#include "search_queries/windows/folio_dialog_window.h"

#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>

using namespace duvo;
using namespace duvo::search;
using duvo::test::DialogsTest;

namespace {
// kFolio and kFecha are the captured values each dialog is checked against. kPregunta2 is the full
// question for a different folio, with its lines split by lone \r.
const QString kFolio = QStringLiteral("000000123");
const QString kFecha = QStringLiteral("01/02/2020");
const QString kPregunta2 = QStringLiteral(
    "Folio diferente al capturado\r\rVerificar los datos\rPresione Si para corregir, No para "
    "regresar a la captura del certificado");
}  // namespace

TEST(FolioRule, Comparison) {
    struct Case {
        const char *folio, *fecha;
        int answer;
        const char *line;
    };
    const Case cases[] = {
        {"000000123", "01/02/2020", 1, ""},
        {" 000000123 ", "01/02/2020", 1, ""},  // both sides trimmed
        {"000000124", "01/02/2020", 2, "Folio diferente al capturado"},
        {"000000123", "02/02/2020", 3, "Fecha de defunción del fallecido diferente"},
        {"000000123", "01/02/202_", 3, "Fecha de defunción del fallecido diferente"},
        {"000000124", "__/__/____", 4, "Folio y fecha de defunción del fallecido diferentes"},
    };
    for (const Case &c : cases) {
        const FolioComparison r = compareFolioAndDate(kFolio, kFecha, QString::fromUtf8(c.folio),
                                                      QString::fromUtf8(c.fecha));
        EXPECT_EQ(r.answer, c.answer) << c.folio << " " << c.fecha;
        EXPECT_EQ(r.line, QString::fromUtf8(c.line));
    }
    EXPECT_EQ(folioDifferenceQuestion(QStringLiteral("Folio diferente al capturado")), kPregunta2);
}

// checkFolio returns "" for a good folio and writes its nine-digit zero-padded form to f, for
// example " 45 " becomes "000000045". A blank or all-zero folio returns a message.
TEST(FolioRule, FolioCheckAndFormat) {
    struct Case {
        const char *text, *message, *formatted;
    };
    const Case cases[] = {
        {"", "Este campo no puede ir sin datos", ""},
        {"   ", "Este campo no puede ir sin datos", ""},
        {"0", "El Folio no puede ser cero", ""},
        {"000000000", "El Folio no puede ser cero", ""},
        {"123", "", "000000123"},
        {" 45 ", "", "000000045"},
        {"000000123", "", "000000123"},
        {"987654321", "", "987654321"},
    };
    for (const Case &c : cases) {
        QString f;
        EXPECT_EQ(checkFolio(QString::fromLatin1(c.text), &f), QString::fromUtf8(c.message))
            << c.text;
        // f is compared only for accepted folios; the refused rows name no formatted value.
        if (!*c.message) {
            EXPECT_EQ(f, QString::fromLatin1(c.formatted)) << c.text;
        }
    }
}

class FolioDialogTest : public DialogsTest {
protected:
    // Opens the dialog with the captured folio and date, shown as the active window and with the
    // folio box focused, so typed keys reach that box first.
    std::unique_ptr<frmValidaFolFN> open(const QString &folio = kFolio,
                                         const QString &fecha = kFecha) {
        FolioRequest r;
        r.folio = folio;
        r.fecha = fecha;
        auto d = std::make_unique<frmValidaFolFN>(r);
        showActive(d.get());
        d->txtDatos[0]->setFocus();
        return d;
    }
    // Keys a folio and a date and presses Aceptar with the mouse.
    static void keyAndAccept(frmValidaFolFN &d, const char *folio, const char *fecha) {
        d.txtDatos[0]->setFocus();
        d.txtDatos[0]->selectAll();
        QTest::keyClicks(d.txtDatos[0], folio);
        if (d.txtDatos[0]->hasFocus()) QTest::keyClick(d.txtDatos[0], Qt::Key_Tab);
        d.mskDatos[1]->selectAll();
        QTest::keyClick(d.mskDatos[1], Qt::Key_Delete);
        d.mskDatos[1]->setCursorPosition(0);
        QTest::keyClicks(d.mskDatos[1], fecha);
        QTest::mouseClick(d.cmdAccion[1], Qt::LeftButton);
    }
};

TEST_F(FolioDialogTest, LayoutAndTexts) {
    auto d = open();
    EXPECT_EQ(d->windowTitle(), "Validación");
    EXPECT_EQ(d->Label5_2->text(), "Valida el número de folio y la fecha de defunción");
    // The label indexes run against the field order: Label1[1] holds the folio caption and
    // Label1[0] the date caption.
    EXPECT_EQ(d->Label1[1]->text(), "FOLIO :");
    EXPECT_EQ(d->Label1[0]->text(), "FECHA DE DEFUNCIÓN :");
    EXPECT_EQ(d->txtDatos[0]->maxLength(), 9);
    EXPECT_EQ(d->txtDatos[0]->toolTip(), "Folio del Certificado de Defunción");
    EXPECT_EQ(d->mskDatos[1]->text(), "__/__/____");
    EXPECT_EQ(d->cmdAccion[1]->text(), "&Aceptar");
    EXPECT_EQ(d->cmdAccion[2]->text(), "&Cancelar");
    EXPECT_EQ(d->cmdAccion[2]->toolTip(), "Cancelar validación");
    EXPECT_TRUE(d->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(d->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(d->txtDatos[0]->palette().color(QPalette::Base), QColor(128, 255, 128));
}

TEST_F(FolioDialogTest, FolioKeysFormatAndAutoAdvance) {
    auto d = open();
    QLineEdit *f = d->txtDatos[0];
    // "a" and "-" are dropped with one beep each, which leaves "123" and two beeps.
    QTest::keyClicks(f, "1a2-3");
    EXPECT_EQ(f->text(), "123");
    EXPECT_EQ(ui_.beeps, 2);
    // Enter leaves the box as Tab does: the folio is written as nine digits
    QTest::keyClick(f, Qt::Key_Return);
    EXPECT_EQ(f->text(), "000000123");
    EXPECT_TRUE(d->mskDatos[1]->hasFocus());
    EXPECT_NE(d->txtDatos[0]->palette().color(QPalette::Base), QColor(128, 255, 128));
    // the date box takes digits only; Enter moves on to Aceptar
    QTest::keyClicks(d->mskDatos[1], "0x1");
    EXPECT_EQ(ui_.beeps, 3);
    QTest::keyClick(d->mskDatos[1], Qt::Key_Enter);
    EXPECT_TRUE(d->cmdAccion[1]->hasFocus());
    // a full folio moves on by itself
    f->setFocus();
    // The ninth digit moves the focus to the date box without Tab or Enter.
    QTest::keyClicks(f, "987654321");
    EXPECT_TRUE(d->mskDatos[1]->hasFocus());
    EXPECT_EQ(f->text(), "987654321");
    // None of these keys shows a message box.
    EXPECT_TRUE(ui_.messages().isEmpty());
}

TEST_F(FolioDialogTest, PastedFolioKeepsOnlyItsDigits) {
    auto d = open();
    QGuiApplication::clipboard()->setText(QStringLiteral("12-34 a"));
    // The test is skipped where the clipboard does not hold the text that was set, since the paste
    // could not be checked.
    if (QGuiApplication::clipboard()->text() != QLatin1String("12-34 a"))
        GTEST_SKIP() << "no clipboard on this platform";
    QTest::keyClick(d->txtDatos[0], Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(d->txtDatos[0]->text(), "1234");
}

TEST_F(FolioDialogTest, EmptyAndZeroFoliosAreRefused) {
    auto d = open();
    QLineEdit *f = d->txtDatos[0];
    // Tab on the empty folio box keeps the focus there and shows a critical box titled Validación
    // DUVO, with one beep.
    QTest::keyClick(f, Qt::Key_Tab);
    EXPECT_TRUE(f->hasFocus());
    ASSERT_EQ(ui_.messages(), QStringList{"Este campo no puede ir sin datos"});
    EXPECT_EQ(ui_.lastBox()->icon, ui::Icon::Critical);
    EXPECT_EQ(ui_.lastBox()->title, "Validación DUVO");
    EXPECT_EQ(ui_.beeps, 1);
    // nine zeros: the box moves on by itself, and the check keeps it there
    QTest::keyClicks(f, "000000000");
    EXPECT_TRUE(f->hasFocus());
    EXPECT_EQ(ui_.lastMessage(), "El Folio no puede ser cero");
    EXPECT_EQ(ui_.beeps, 2);
    // a click on Aceptar is refused as well; a click on Cancelar is not checked
    QTest::mouseClick(d->cmdAccion[1], Qt::LeftButton);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(ui_.messages().size(), 3);
    QTest::mouseClick(d->cmdAccion[2], Qt::LeftButton);
    EXPECT_EQ(ui_.messages().size(), 3);
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(d->answer(), kFolioCancelled);
}

TEST_F(FolioDialogTest, EqualValuesAnswerOne) {
    // The session value starts at 0, so the 1 afterwards can only come from this acceptance.
    session().iResultadoFolFN = 0;
    auto d = open();
    keyAndAccept(*d, "123", "01022020");
    EXPECT_EQ(d->answer(), kFolioEqual);
    EXPECT_EQ(session().iResultadoFolFN, 1);
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_TRUE(ui_.messages().isEmpty());
}

TEST_F(FolioDialogTest, EnterOnTheFocusedAceptarPressesIt) {
    auto d = open();
    QTest::keyClicks(d->txtDatos[0], "123");
    QTest::keyClick(d->txtDatos[0], Qt::Key_Return);
    d->mskDatos[1]->setCursorPosition(0);
    QTest::keyClicks(d->mskDatos[1], "01022020");
    QTest::keyClick(d->mskDatos[1], Qt::Key_Return);
    ASSERT_TRUE(d->cmdAccion[1]->hasFocus());
    // Enter on the focused Aceptar has the same effect as a click.
    QTest::keyClick(d->cmdAccion[1], Qt::Key_Return);
    EXPECT_EQ(d->answer(), kFolioEqual);
    EXPECT_FALSE(d->isVisible());
}

TEST_F(FolioDialogTest, DifferentFolioAnsweredNoClosesWithTwo) {
    auto d = open();
    // The queued No answers the Yes/No question; the dialog then closes with answer 2, also
    // written to the session.
    ui_.answers.enqueue(ui::Answer::No);
    keyAndAccept(*d, "124", "01022020");
    EXPECT_EQ(d->answer(), kFolioDiffers);
    EXPECT_EQ(session().iResultadoFolFN, 2);
    EXPECT_FALSE(d->isVisible());
    ASSERT_EQ(ui_.messages(), QStringList{kPregunta2});
    EXPECT_EQ(ui_.lastBox()->buttons, ui::Buttons::YesNo);
    EXPECT_EQ(ui_.lastBox()->title, "Validación DUVO");
}

TEST_F(FolioDialogTest, DifferentDateAnsweredYesStaysWithoutMovingTheFocus) {
    auto d = open();
    // Yes keeps the dialog open with answer 3, and the focus is not sent to the folio box.
    // Cancelar afterwards resets both the answer and the session to 0.
    ui_.answers.enqueue(ui::Answer::Yes);
    keyAndAccept(*d, "123", "02022020");
    EXPECT_EQ(d->answer(), kDateDiffers);
    EXPECT_EQ(session().iResultadoFolFN, 3);
    EXPECT_TRUE(d->isVisible());
    EXPECT_FALSE(d->txtDatos[0]->hasFocus());
    EXPECT_TRUE(ui_.lastMessage().startsWith("Fecha de defunción del fallecido diferente\r\r"));
    // then Cancelar gives 0
    QTest::mouseClick(d->cmdAccion[2], Qt::LeftButton);
    EXPECT_EQ(d->answer(), kFolioCancelled);
    EXPECT_EQ(session().iResultadoFolFN, 0);
    EXPECT_FALSE(d->isVisible());
}

TEST_F(FolioDialogTest, BothDifferYesGoesToTheFolioAndACorrectionGivesOne) {
    auto d = open();
    // Yes on "both differ" sends the focus to the folio box. A corrected entry then closes with
    // answer 1.
    ui_.answers.enqueue(ui::Answer::Yes);
    keyAndAccept(*d, "999", "__/__/____");
    EXPECT_EQ(d->answer(), kBothDiffer);
    EXPECT_TRUE(ui_.lastMessage().startsWith(
        "Folio y fecha de defunción del fallecido diferentes\r\r"));
    EXPECT_TRUE(d->isVisible());
    EXPECT_TRUE(d->txtDatos[0]->hasFocus());
    keyAndAccept(*d, "123", "01022020");
    EXPECT_EQ(d->answer(), kFolioEqual);
    EXPECT_EQ(session().iResultadoFolFN, 1);
    EXPECT_FALSE(d->isVisible());
}

TEST_F(FolioDialogTest, EscInEitherBoxCancels) {
    // A fresh dialog is opened for each box, so one Esc closing the first cannot affect the second
    // check.
    for (int box = 0; box < 2; ++box) {
        auto d = open();
        QWidget *w = box == 0 ? static_cast<QWidget *>(d->txtDatos[0]) : d->mskDatos[1];
        w->setFocus();
        QTest::keyClick(w, Qt::Key_Escape);
        EXPECT_FALSE(d->isVisible()) << box;
        EXPECT_EQ(d->answer(), kFolioCancelled) << box;
        EXPECT_TRUE(ui_.messages().isEmpty()) << box;
    }
}

TEST_F(FolioDialogTest, ModalWindowClosedByItsFrameKeepsTheAnswer) {
    // A difference answered Yes, then the close box: the 3 stays.
    ui_.answers.enqueue(ui::Answer::Yes);
    // askFolioAndDate runs the window modally, and modal_.next scripts the next frmValidaFolFN it
    // shows. Closing by the frame after a Yes keeps answer 3.
    modal_.next<frmValidaFolFN>([](frmValidaFolFN &d) {
        showActive(&d);
        keyAndAccept(d, "123", "31122020");
        d.close();
    });
    // The session is preset to 2 to show that the 3 comes from this run.
    session().iResultadoFolFN = 2;
    EXPECT_EQ(askFolioAndDate(kFolio, kFecha), kDateDiffers);
    EXPECT_EQ(session().iResultadoFolFN, 3);

    // Closed before any Aceptar: 0, whatever the session held.
    modal_.next<frmValidaFolFN>([](frmValidaFolFN &d) { d.close(); });
    // Closing before any Aceptar gives 0 and overwrites the preset 4.
    session().iResultadoFolFN = 4;
    EXPECT_EQ(askFolioAndDate(kFolio, kFecha), kFolioCancelled);
    EXPECT_EQ(session().iResultadoFolFN, 0);
}

TEST_F(FolioDialogTest, ScriptedOpenerRunsTheSameChecks) {
    // With this opener in place, askFolioAndDate takes the scripted steps and applies the same
    // checks and questions.
    ScriptedFolioOpener opener;
    // a zero folio is refused, a wrong date asks (Yes), the correction agrees
    opener.steps << FolioStep::type(QStringLiteral("0"), kFecha)
                 << FolioStep::type(QStringLiteral("123"), QStringLiteral("02/02/2020"))
                 << FolioStep::type(QStringLiteral("123"), kFecha);
    ui_.answers.enqueue(ui::Answer::Yes);
    // One call uses all three steps: the zero folio is refused, the wrong date asks and the queued
    // Yes continues, and the correction gives 1. That makes two messages in all.
    EXPECT_EQ(askFolioAndDate(kFolio, kFecha), kFolioEqual);
    EXPECT_EQ(session().iResultadoFolFN, 1);
    EXPECT_EQ(ui_.messages().first(), "El Folio no puede ser cero");
    EXPECT_EQ(ui_.messages().size(), 2);

    opener.steps << FolioStep::type(QStringLiteral("124"), kFecha);
    ui_.answers.enqueue(ui::Answer::No);
    // A different folio answered No gives 2.
    EXPECT_EQ(askFolioAndDate(kFolio, kFecha), kFolioDiffers);

    opener.steps << FolioStep::cancel();
    EXPECT_EQ(askFolioAndDate(kFolio, kFecha), kFolioCancelled);
    // The script is empty by now, and that acts as the close box, giving 0.
    EXPECT_EQ(askFolioAndDate(kFolio, kFecha), kFolioCancelled);  // empty script: close box
    // Each of the four calls records its request; the first holds the folio and date passed to
    // askFolioAndDate.
    ASSERT_EQ(opener.requests.size(), 4);
    EXPECT_EQ(opener.requests.first().folio, kFolio);
    EXPECT_EQ(opener.requests.first().fecha, kFecha);
}
