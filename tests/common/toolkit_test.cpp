// The toolkit on the real Qt Ui, offscreen: the keys of every kind of box, the
// busy cursor's count, close requests and Esc while a run polls or watches for
// its cancel, the access keys of a child window under the menu bar, and the
// scripted Ui's flag for a box shown inside a run.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>

#include "common/testing/scripted_ui.h"
#include "common/ui/cancel.h"
#include "common/windows/access_keys.h"
#include "common/windows/qt_ui.h"

namespace duvo::ui::toolkit_test {
namespace {

// Presses `keys` on the next modal window once it is the active one, as a
// user would (through its native window, so the focus and the shortcuts
// decide). A window the keys leave open is hidden after two seconds, which
// no filter can drop, and *rescued says so.
class Teclas {
public:
    explicit Teclas(std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys) : keys_(std::move(keys)) {
        QObject::connect(&poll_, &QTimer::timeout, [this] {
            QWidget *m = QApplication::activeModalWidget();
            if (!m || pressed_ || !m->windowHandle() || !m->isActiveWindow()) return;
            pressed_ = true;
            title = m->windowTitle();
            for (auto [k, mods] : keys_) QTest::keyClick(m->windowHandle(), k, mods);
        });
        poll_.start(10);
        QObject::connect(&rescue_, &QTimer::timeout, [this] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (qobject_cast<QDialog *>(w) && w->isVisible() && w->isModal()) {
                    rescued = true;
                    w->hide();
                }
        });
        rescue_.setSingleShot(true);
        rescue_.start(2000);
    }
    bool rescued = false;
    QString title;

private:
    std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys_;
    bool pressed_ = false;
    QTimer poll_, rescue_;
};

const char *nombre(Answer a) {
    switch (a) {
    case Answer::OK: return "OK";
    case Answer::Cancel: return "Cancel";
    case Answer::Yes: return "Yes";
    case Answer::No: return "No";
    case Answer::Retry: return "Retry";
    case Answer::Abort: return "Abort";
    case Answer::Ignore: return "Ignore";
    }
    return "?";
}

// Every kind of box: Enter takes its default button, Esc its way out, an
// access key its button; the box goes in each case.
TEST(Toolkit, EveryBoxTakesEnterEscAndItsAccessKeys) {
    ScopedOverride<Ui> real{uiSlot(), &qtUi()};
    QWidget ventana;
    ventana.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&ventana));
    const Qt::KeyboardModifiers none = Qt::NoModifier, alt = Qt::AltModifier;
    const struct {
        Buttons buttons;
        int defaultButton;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        Answer expected;
    } casos[] = {
        {Buttons::OK, 0, Qt::Key_Return, none, Answer::OK},
        {Buttons::OK, 0, Qt::Key_Enter, none, Answer::OK},
        {Buttons::OK, 0, Qt::Key_Escape, none, Answer::OK},
        {Buttons::OKCancel, 0, Qt::Key_Return, none, Answer::OK},
        {Buttons::OKCancel, 1, Qt::Key_Return, none, Answer::Cancel},
        {Buttons::OKCancel, 0, Qt::Key_Escape, none, Answer::Cancel},
        {Buttons::YesNo, 0, Qt::Key_Return, none, Answer::Yes},
        {Buttons::YesNo, 1, Qt::Key_Return, none, Answer::No},
        {Buttons::YesNo, 0, Qt::Key_Escape, none, Answer::No},
        {Buttons::YesNo, 0, Qt::Key_N, alt, Answer::No},
        {Buttons::YesNo, 1, Qt::Key_S, alt, Answer::Yes},
        {Buttons::YesNoCancel, 0, Qt::Key_Return, none, Answer::Yes},
        {Buttons::YesNoCancel, 2, Qt::Key_Return, none, Answer::Cancel},
        {Buttons::YesNoCancel, 0, Qt::Key_Escape, none, Answer::Cancel},
        {Buttons::YesNoCancel, 0, Qt::Key_N, alt, Answer::No},
        {Buttons::RetryCancel, 0, Qt::Key_Return, none, Answer::Retry},
        {Buttons::RetryCancel, 0, Qt::Key_Escape, none, Answer::Cancel},
        {Buttons::AbortRetryIgnore, 1, Qt::Key_Return, none, Answer::Retry},
        {Buttons::AbortRetryIgnore, 1, Qt::Key_O, alt, Answer::Ignore},
        {Buttons::AbortRetryIgnore, 1, Qt::Key_A, alt, Answer::Abort},
    };
    int n = 0;
    for (const auto &c : casos) {
        Teclas t({{c.key, c.mods}});
        const Answer a = qtUi().msgBox(QStringLiteral("¿Seguro?"), Icon::Question, c.buttons,
                                       QStringLiteral("Caja"), c.defaultButton);
        EXPECT_FALSE(t.rescued) << "row " << n << ": the key left the box open";
        EXPECT_EQ(t.title, QStringLiteral("Caja")) << "row " << n;
        EXPECT_EQ(a, c.expected) << "row " << n << ": " << nombre(a);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "row " << n;
        ++n;
    }
    // The input box: Enter hands back what was typed (over the proposed
    // text, which comes selected), Esc nothing.
    {
        Teclas t({{Qt::Key_7, Qt::NoModifier}, {Qt::Key_Return, Qt::NoModifier}});
        EXPECT_EQ(qtUi().inputBox(QStringLiteral("Clave"), QStringLiteral("Caja"), QStringLiteral("1")),
                  std::optional<QString>(QStringLiteral("7")));
        EXPECT_FALSE(t.rescued);
    }
    {
        Teclas t({{Qt::Key_Escape, Qt::NoModifier}});
        EXPECT_EQ(qtUi().inputBox(QStringLiteral("Clave"), {}, QStringLiteral("1")), std::nullopt);
        EXPECT_FALSE(t.rescued);
    }
}

// The hourglass nests: it shows from the first busy on and goes back to the
// arrow at the last one off; a stray "off" counts nothing.
TEST(Toolkit, TheBusyCursorFollowsItsCountBackToTheArrow) {
    ScopedOverride<Ui> real{uiSlot(), &qtUi()};
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
    const auto espera = [] {
        return QApplication::overrideCursor() &&
               QApplication::overrideCursor()->shape() == Qt::WaitCursor;
    };
    const struct {
        std::vector<bool> pasos;
        std::vector<bool> reloj;  // the hourglass after each step
    } casos[] = {
        {{true, false}, {true, false}},
        {{true, true, false, false}, {true, true, true, false}},
        {{true, true, true, false, false, false}, {true, true, true, true, true, false}},
        {{false, true, false}, {false, true, false}},
        {{true, false, false, true, false}, {true, false, false, true, false}},
    };
    int n = 0;
    for (const auto &c : casos) {
        for (size_t i = 0; i < c.pasos.size(); ++i) {
            qtUi().setBusy(c.pasos[i]);
            EXPECT_EQ(espera(), c.reloj[i]) << "row " << n << " step " << i;
        }
        // No cursor is left stacked under the arrow.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "row " << n;
        ++n;
    }
    {
        Hourglass a;
        {
            Hourglass b;
            EXPECT_TRUE(espera());
        }
        EXPECT_TRUE(espera());
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Every kind of box and dialog the code shows comes with the arrow: shown while
// the hourglass is off there is no cursor over it, and one that comes while the
// hourglass is still on (a fault the scripted Ui fails) is still answered with
// the arrow, the hourglass back once it closes. Each closes with its key.
TEST(Toolkit, ABoxShownFromCodeComesWithTheArrow) {
    ScopedOverride<Ui> real{uiSlot(), &qtUi()};
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
    QWidget ventana;
    ventana.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&ventana));
    const QString carpeta = QDir::tempPath();
    const struct {
        const char *que;
        Qt::Key tecla;
        std::function<void()> muestra;
    } cajas[] = {
        {"message box", Qt::Key_Return, [] { qtUi().message(QStringLiteral("Listo")); }},
        {"question", Qt::Key_Return, [] { qtUi().ask(QStringLiteral("¿Seguro?")); }},
        {"input box", Qt::Key_Return, [] { qtUi().inputBox(QStringLiteral("Clave"), {}, {}); }},
        {"open dialog", Qt::Key_Escape,
         [&] { qtUi().openFile(QStringLiteral("Abrir"), carpeta, QStringLiteral("*.zip")); }},
        {"save dialog", Qt::Key_Escape,
         [&] { qtUi().saveFile(QStringLiteral("Guardar"), carpeta, QStringLiteral("*.pdf")); }},
        {"folder dialog", Qt::Key_Escape,
         [&] { qtUi().chooseFolder(QStringLiteral("Carpeta"), carpeta); }},
    };
    const auto forma = [] {
        return QApplication::overrideCursor() ? QApplication::overrideCursor()->shape()
                                              : Qt::BlankCursor;  // none set
    };
    for (const auto &c : cajas) {
        for (const bool conReloj : {false, true}) {
            SCOPED_TRACE(std::string(c.que) + (conReloj ? " under the hourglass" : ""));
            if (conReloj) qtUi().setBusy(true);
            Qt::CursorShape enLaCaja = Qt::BitmapCursor;
            QTimer mira;
            QObject::connect(&mira, &QTimer::timeout, [&] {
                if (QApplication::activeModalWidget()) enLaCaja = forma();
            });
            mira.start(5);
            Teclas t({{c.tecla, Qt::NoModifier}});
            c.muestra();
            mira.stop();
            EXPECT_FALSE(t.rescued) << "the key left it open";
            EXPECT_EQ(enLaCaja, conReloj ? Qt::ArrowCursor : Qt::BlankCursor);
            EXPECT_EQ(forma(), conReloj ? Qt::WaitCursor : Qt::BlankCursor);
            if (conReloj) qtUi().setBusy(false);
            EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        }
    }
}

QProgressDialog *ventanaDeCancelar() {
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<QProgressDialog *>(w); d && d->isVisible()) return d;
    return nullptr;
}

// A close request from the window manager, as it comes: to the native window.
void pideCerrar(QWidget *w) {
    QCloseEvent e;
    QApplication::sendEvent(w->windowHandle(), &e);
}

// While a run polls for its cancel, a close request for any other window is
// dropped, before its cancel window shows as after; one for the cancel window
// is the user's cancel. Outside the run the other window closes.
TEST(Toolkit, WhileARunPollsOnlyItsCancelWindowTakesACloseRequest) {
    QDialog otra;
    otra.setWindowTitle(QStringLiteral("Otra"));
    int cierres = 0;
    QObject::connect(&otra, &QDialog::finished, [&] { ++cierres; });
    otra.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&otra));
    {
        std::unique_ptr<Ui::Cancelable> corrida = qtUi().startCancelable(QStringLiteral("Ejecutando"));
        pideCerrar(&otra);
        EXPECT_FALSE(corrida->cancelled());
        EXPECT_TRUE(otra.isVisible()) << "closed before the cancel window showed";
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                EXPECT_FALSE(corrida->cancelled());
                return ventanaDeCancelar() != nullptr;
            },
            10000))
            << "the cancel window never showed";
        pideCerrar(&otra);
        EXPECT_FALSE(corrida->cancelled());
        EXPECT_TRUE(otra.isVisible()) << "closed while the cancel window showed";
        EXPECT_EQ(cierres, 0);
        pideCerrar(ventanaDeCancelar());
        EXPECT_TRUE(corrida->cancelled());
    }
    EXPECT_EQ(ventanaDeCancelar(), nullptr);
    pideCerrar(&otra);
    EXPECT_FALSE(otra.isVisible());
}

// Esc under a cancel watch asks the work to stop and reaches no window; the
// watches nest, and once the last is over Esc is the window's again.
TEST(Toolkit, EscUnderACancelWatchStopsTheWorkAndReachesNoWindow) {
    QDialog ventana;
    auto *texto = new QLineEdit(&ventana);
    int salidas = 0;
    QObject::connect(&ventana, &QDialog::rejected, [&] { ++salidas; });
    ventana.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&ventana));
    texto->setFocus();
    {
        CancelWatch fuera;
        EXPECT_FALSE(cancelRequested());
        {
            CancelWatch dentro;
            QTest::keyClick(ventana.windowHandle(), Qt::Key_X);
            EXPECT_EQ(texto->text(), QStringLiteral("x")) << "other keys still reach the window";
            QTest::keyClick(ventana.windowHandle(), Qt::Key_Escape);
            EXPECT_TRUE(cancelRequested());
        }
        EXPECT_TRUE(cancelRequested()) << "the outer watch still holds the press";
        QTest::keyClick(ventana.windowHandle(), Qt::Key_Escape);
        EXPECT_EQ(salidas, 0);
        EXPECT_TRUE(ventana.isVisible());
    }
    EXPECT_FALSE(cancelRequested());
    {
        CancelWatch otra;
        EXPECT_FALSE(cancelRequested()) << "a new watch starts with no press";
    }
    QTest::keyClick(ventana.windowHandle(), Qt::Key_Escape);
    EXPECT_EQ(salidas, 1);
}

// A child window's access keys under a menu bar that holds the same letters:
// the key presses the child's one usable control holding it (a button is
// clicked, a label's box takes the focus, a tab shows), whatever disabled or
// hidden controls share it; two usable ones hand the focus round; a key no
// usable control holds opens the menu.
TEST(Toolkit, AChildsAccessKeysPressItsOneUsableControl) {
    enum Resultado { Pulsa, Enfoca, Pestana, Menu };
    struct Control {
        const char *texto;
        bool boton = true;  // else a label with a box as its buddy
        bool habilitado = true;
        bool visible = true;
    };
    const struct {
        const char *que;
        std::vector<Control> controles;
        Qt::Key tecla;
        Resultado resultado;
        int actua;  // the control that is pressed or whose box takes the focus
    } casos[] = {
        {"one button", {{"&Alta"}}, Qt::Key_A, Pulsa, 0},
        {"a disabled button first", {{"&Archivar", true, false}, {"&Alta"}}, Qt::Key_A, Pulsa, 1},
        {"a disabled button after", {{"&Alta"}, {"&Archivar", true, false}}, Qt::Key_A, Pulsa, 0},
        {"a hidden button", {{"&Archivar", true, true, false}, {"&Alta"}}, Qt::Key_A, Pulsa, 1},
        {"a disabled label", {{"&Clave:", false, false}, {"&Cerrar"}}, Qt::Key_C, Pulsa, 1},
        {"a label's box", {{"&Cerrar", true, false}, {"&Clave:", false}}, Qt::Key_C, Enfoca, 1},
        {"a tab", {{"&Alta", true, false}}, Qt::Key_D, Pestana, -1},
        {"only disabled", {{"&Alta", true, false}}, Qt::Key_A, Menu, -1},
        {"two usable: the focus goes to the first", {{"&Aceptar"}, {"&Alta"}}, Qt::Key_A, Enfoca, 0},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.que);
        QMainWindow principal;
        auto *area = new QMdiArea(&principal);
        principal.setCentralWidget(area);
        QMenu *archivo = principal.menuBar()->addMenu(QStringLiteral("&Archivo"));
        archivo->addAction(QStringLiteral("Salir"));
        principal.menuBar()->addMenu(QStringLiteral("&Captura"))->addAction(QStringLiteral("Alta"));
        principal.menuBar()->addMenu(QStringLiteral("&Datos"))->addAction(QStringLiteral("Ver"));
        childAccessKeysFirst(area, principal.menuBar());

        auto *hija = new QWidget;
        auto *v = new QVBoxLayout(hija);
        auto *pestanas = new QTabWidget(hija);
        pestanas->addTab(new QWidget, QStringLiteral("Uno"));
        pestanas->addTab(new QWidget, QStringLiteral("&Datos"));
        v->addWidget(pestanas);
        std::vector<int> pulsos(c.controles.size(), 0);
        std::vector<QWidget *> focos;  // where each control's key puts the focus
        for (size_t i = 0; i < c.controles.size(); ++i) {
            const Control &k = c.controles[i];
            QWidget *w;
            if (k.boton) {
                auto *b = new QPushButton(QString::fromUtf8(k.texto), hija);
                QObject::connect(b, &QPushButton::clicked, [&pulsos, i] { ++pulsos[i]; });
                w = b;
                focos.push_back(b);
            } else {
                auto *l = new QLabel(QString::fromUtf8(k.texto), hija);
                auto *caja = new QLineEdit(hija);
                l->setBuddy(caja);
                v->addWidget(caja);
                w = l;
                focos.push_back(caja);
            }
            v->addWidget(w);
            w->setEnabled(k.habilitado);
            if (!k.visible) w->hide();
        }
        auto *otra = new QLineEdit(hija);  // where the focus starts
        v->addWidget(otra);
        area->addSubWindow(hija)->show();
        principal.show();
        QApplication::setActiveWindow(&principal);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&principal));
        otra->setFocus();
        QApplication::processEvents();

        QTest::keyClick(&principal, c.tecla, Qt::AltModifier);
        QTest::qWait(c.resultado == Pulsa ? 300 : 50);  // a button's key clicks after a moment
        QWidget *menu = QApplication::activePopupWidget();
        if (c.resultado == Menu) {
            EXPECT_NE(menu, nullptr);
        } else {
            EXPECT_EQ(menu, nullptr) << "the key opened a menu";
        }
        if (menu) menu->close();
        for (size_t i = 0; i < pulsos.size(); ++i)
            EXPECT_EQ(pulsos[i], c.resultado == Pulsa && int(i) == c.actua ? 1 : 0) << "control " << i;
        switch (c.resultado) {
        case Pulsa: break;
        case Enfoca: EXPECT_TRUE(focos[size_t(c.actua)]->hasFocus()); break;
        case Pestana: EXPECT_EQ(pestanas->currentIndex(), 1); break;
        case Menu: break;
        }
    }
}

// The scripted Ui fails a test whose code shows a box inside a cancelable run
// or a cancel watch, and lets the boxes after it through.
TEST(Toolkit, TheScriptedUiFlagsABoxShownInsideARun) {
    ScriptedUi u;
    u.boxesDuringRunAllowed = true;  // recorded, not failed, for this test to read
    {
        auto corrida = u.startCancelable(QStringLiteral("Ejecutando"));
        u.message(QStringLiteral("dentro"));
    }
    u.message(QStringLiteral("después"));
    {
        CancelWatch vigilancia;
        u.ask(QStringLiteral("¿vigilada?"));
        u.openFile(QStringLiteral("Abrir"), QStringLiteral("/carpeta"), {});
    }
    u.inputBox(QStringLiteral("fuera"), {}, {});
    EXPECT_EQ(u.boxesDuringRun,
              (QStringList{QStringLiteral("dentro"), QStringLiteral("¿vigilada?"), QStringLiteral("/carpeta")}));
    EXPECT_EQ(u.runsAlive(), 0);
}

// The scripted Ui fails a test whose code shows any box or dialog while the
// hourglass is on, however deep, and counts as the real Ui does: a stray "off"
// leaves nothing to hide the next hourglass behind.
TEST(Toolkit, TheScriptedUiFlagsABoxShownUnderTheHourglass) {
    QStringList avisos;
    const ScriptedUi::MisuseReporter previo = ScriptedUi::setMisuseReporter(
        [&](const char *, int, const QString &what) { avisos << what; });
    {
        ScriptedUi u;
        const std::function<void()> cajas[] = {
            [&] { u.message(QStringLiteral("aviso")); },
            [&] { u.ask(QStringLiteral("pregunta")); },
            [&] { u.inputBox(QStringLiteral("entrada"), {}, {}); },
            [&] { u.openFile(QStringLiteral("Abrir"), QStringLiteral("abrir"), {}); },
            [&] { u.saveFile(QStringLiteral("Guardar"), QStringLiteral("guardar"), {}); },
            [&] { u.chooseFolder(QStringLiteral("Carpeta"), QStringLiteral("carpeta")); },
        };
        for (const auto &caja : cajas) {
            Hourglass fuera;
            {
                Hourglass dentro;
                caja();
            }
            caja();
        }
        // The hourglass over: the boxes go through.
        for (const auto &caja : cajas) caja();
        u.setBusy(false);  // stray: counts nothing
        {
            Hourglass otra;
            u.message(QStringLiteral("tras un fin de más"));
        }
        u.message(QStringLiteral("con la flecha"));
        const QStringList textos{QStringLiteral("aviso"),   QStringLiteral("pregunta"),
                                 QStringLiteral("entrada"), QStringLiteral("abrir"),
                                 QStringLiteral("guardar"), QStringLiteral("carpeta")};
        QStringList esperados;
        for (const QString &t : textos) esperados << t << t;
        esperados << QStringLiteral("tras un fin de más");
        EXPECT_EQ(u.boxesWhileBusy, esperados);
        EXPECT_EQ(u.busy_, 0);
    }
    ScriptedUi::setMisuseReporter(previo);
    ASSERT_EQ(avisos.size(), 13);
    for (const QString &a : avisos) EXPECT_TRUE(a.contains(QStringLiteral("hourglass"))) << a.toStdString();
}

}  // namespace
}  // namespace duvo::ui::toolkit_test
