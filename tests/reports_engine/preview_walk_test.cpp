// The report preview walked as its user does: what its bar offers and that it
// holds no access key nor default button, a save that fails (its real box
// closed with Enter), one cancelled, Ctrl+P's print dialog left with Esc; after
// each the preview is free and takes keys, and Esc closes it.

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QPointer>
#include <QPrintDialog>
#include <QTest>

#include "common/testing/scripted_ui.h"
#include "common/windows/qt_ui.h"
#include "report_fixture.h"
#include "reports_engine/windows/preview_window.h"
#include "window_walk.h"

namespace duvo::test {
namespace {

const QByteArray kVistaDef = R"({
  "data": {"sql": "SELECT Clave, Descrip FROM V", "orderBy": "Clave"},
  "table": {"columns": [{"caption": "Clave", "field": "Clave"}, {"caption": "Descripción", "field": "Descrip", "w": 40}]}
})";

class PreviewWalk : public ReportFixture {
protected:
    void SetUp() override {
        ReportFixture::SetUp();
        writeDef(QStringLiteral("rptVista"), kVistaDef);
        sql(QStringLiteral("CREATE TABLE V (Clave TEXT, Descrip TEXT);"
                           "INSERT INTO V VALUES ('A', 'UNO'), ('B', 'DOS');"));
    }
    ScriptedFilesRealBoxes ui;
    BoxesByEnter cajas;
};

}  // namespace

TEST_F(PreviewWalk, ItsKeysAndAFailedSaveLeaveItFreeAndEscClosesIt) {
    auto doc = ok(req(QStringLiteral("rptVista")));
    ASSERT_TRUE(doc);
    QPointer<report::PreviewWindow> w = new report::PreviewWindow(doc, QStringLiteral("Vista"));
    w->show();
    ASSERT_TRUE(activate(w));
    EXPECT_EQ(accessKeys(w), "");
    EXPECT_EQ(defaultButton(w), "");
    const QString barra = "Imprimir Guardar PDF |< < > >| Acercar Alejar Ajustar Cerrar";
    EXPECT_EQ(enabledButtons(w).join(' '), barra);

    const struct {
        const char *what;
        std::function<void()> hace;
        int cajas;
        const char *caja;
    } casos[] = {
        {"Guardar PDF into a folder that does not exist",
         [&] {
             ui.files.enqueue(home.file(QStringLiteral("no/existe/vista")));
             w->pdfAction()->trigger();
         },
         1, "No se pudo guardar el archivo "},
        {"Guardar PDF cancelled",
         [&] {
             ui.files.enqueue(QString());
             w->pdfAction()->trigger();
         },
         0, ""},
        {"Ctrl+P, the print dialog left with Esc",
         [&] {
             bool dialogo = false;
             cajas.driver.next<QPrintDialog>([&dialogo](QPrintDialog &d) {
                 dialogo = true;
                 QTest::keyClick(d.windowHandle(), Qt::Key_Escape);
             });
             QTest::keyClick(w->windowHandle(), Qt::Key_P, Qt::ControlModifier);
             EXPECT_TRUE(QTest::qWaitFor([&] { return dialogo && cajas.driver.waiting() == 0; }, 5000));
         },
         0, ""},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.what);
        cajas.texts.clear();
        cajas.enterOn(c.cajas);
        c.hace();
        EXPECT_TRUE(cajas.closed(c.cajas));
        ASSERT_TRUE(w);
        EXPECT_EQ(int(cajas.texts.size()), c.cajas) << cajas.texts.join('|').toStdString();
        if (c.cajas) {
            EXPECT_TRUE(cajas.texts.value(0).startsWith(QString::fromUtf8(c.caja)))
                << cajas.texts.value(0).toStdString();
        }
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(notFree(w), "");
        EXPECT_EQ(enabledButtons(w).join(' '), barra);
        EXPECT_FALSE(QFile::exists(home.file(QStringLiteral("no/existe/vista.pdf"))));
    }

    // It still takes keys: Esc closes it, and it goes away.
    QTest::keyClick(w->windowHandle(), Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return w.isNull();
        },
        3000));
    delete w.data();
}

// A preview asked while a modal window is up (the report dialogs are modal) is
// modal above it and takes keys; one asked from a free window is free and the
// call returns at once. The hourglass of the run that made it gives way to the
// arrow while the preview is up and is back after it.
TEST_F(PreviewWalk, APreviewAskedUnderAModalWindowIsAboveItAndTakesKeys) {
    auto doc = ok(req(QStringLiteral("rptVista")));
    ASSERT_TRUE(doc);
    const auto preview = [] () -> report::PreviewWindow * {
        for (QWidget *t : QApplication::topLevelWidgets())
            if (auto *p = qobject_cast<report::PreviewWindow *>(t); p && p->isVisible()) return p;
        return nullptr;
    };
    const struct {
        const char *what;
        bool dialogoModal;
        bool reloj;
    } casos[] = {
        {"no modal window", false, false},
        {"a modal dialog", true, false},
        {"a modal dialog, during a run with its hourglass", true, true},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.what);
        QDialog dialogo;
        dialogo.resize(300, 200);
        if (c.dialogoModal) {
            dialogo.setWindowModality(Qt::ApplicationModal);
            dialogo.show();
            ASSERT_TRUE(activate(&dialogo));
        }
        if (c.reloj) QApplication::setOverrideCursor(Qt::WaitCursor);
        report::Request r;
        r.windowTitle = QStringLiteral("Vista");
        bool visto = false;
        QPointer<report::PreviewWindow> visible;
        // Checked from inside the preview's own wait when it is modal.
        const auto revisa = [&] {
            visible = preview();
            if (!visible) return;
            visto = true;
            EXPECT_EQ(QApplication::activeModalWidget(),
                      c.dialogoModal ? static_cast<QWidget *>(visible.data()) : nullptr);
            EXPECT_TRUE(activate(visible));
            const QCursor *cursor = QApplication::overrideCursor();
            EXPECT_TRUE(!cursor || cursor->shape() == Qt::ArrowCursor);
            QTest::keyClick(visible->windowHandle(), Qt::Key_Escape);
        };
        if (c.dialogoModal) QTimer::singleShot(0, revisa);
        report::PreviewPresenter presenter;
        presenter.present(doc, r);
        if (!c.dialogoModal) revisa();
        EXPECT_TRUE(visto);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                return preview() == nullptr;
            },
            3000));
        if (c.reloj) {
            ASSERT_TRUE(QApplication::overrideCursor());
            EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
            QApplication::restoreOverrideCursor();
        }
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
}

}  // namespace duvo::test
