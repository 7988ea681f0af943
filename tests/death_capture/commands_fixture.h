#pragma once
// The capture window shown and active offscreen, and typing into it.

#include <QApplication>
#include <QTest>

#include "capture_fixture.h"

namespace duvo::capture::test {

class CommandsTest : public CaptureTest {
protected:
    void TearDown() override {
        if (w) {
            // Leave any mode without the closing question.
            w->controller().bModoAlta = w->controller().bModoCambios = false;
            w->close();
        }
        CaptureTest::TearDown();
    }

    // The window over every certificate, shown as the active window.
    frmCapCerDef &shown() {
        frmCapCerDef &f = browse();
        f.setPantalla(QSize(1024, 768));
        f.show();
        QApplication::setActiveWindow(&f);
        f.activateWindow();
        return f;
    }

    QWidget *focus() { return QApplication::focusWidget(); }

    // Types text as key clicks, one character at a time (any Latin-1 letter).
    static void type(QWidget *w, const QString &text) {
        for (QChar c : text)
            QTest::sendKeyEvent(QTest::Click, w, static_cast<Qt::Key>(c.toUpper().unicode()),
                                QString(c), Qt::NoModifier);
    }
};

}  // namespace duvo::capture::test
