// The checks made when a field of the capture window is entered or left, and
// the fill keys: the fields that must be keyed first (the age, the sex), the
// cause lines keyed from left to right, F3 (not specified), F4 (unknown) and F9
// (leave the cause list).

#include "common/session.h"
#include "common/ui/ui.h"
#include "death_capture/capture_controller.h"
#include "death_capture/entry_aids.h"

namespace duvo::capture {

namespace {

const QString kEdadPrimero = QStringLiteral("Es necesario capturar primero la edad cumplida.");
const QString kDescripcionVacia =
    QStringLiteral("La descripción de la causa no debe quedar vacía.");
const QString kTiempoVacio = QStringLiteral("La clave de tiempo no debe quedar vacía.");

// Leading digits as a number, as the age is read.
long enteroInicial(const QString &s) {
    // Reads the digits that follow any leading blanks and stops at the first non-digit: "45 años"
    // gives 45 and "" gives 0. Accumulation stops once past 100000000, which keeps the value
    // bounded whatever the length.
    long n = 0;
    for (QChar c : s.trimmed()) {
        if (!c.isDigit()) break;
        n = n * 10 + c.digitValue();
        if (n > 100000000) break;
    }
    return n;
}

void critico(const QString &text) {
    // Every critical warning of these checks uses an OK button and the window title kTitulo.
    ui::ui().msgBox(text, ui::Icon::Critical, ui::Buttons::OK, kTitulo);
}

}  // namespace

void CaptureController::txtdatos_GotFocus(int i) {
    // A box holding only blanks counts as empty.
    auto vacio = [this](int k) { return txt(k).trimmed().isEmpty(); };
    // lineaCausa gives the cause line that box i belongs to for the given part (0 description, 1
    // time unit, 2 time), or a negative number when i is not that part.
    const int unidad = lineaCausa(i, 1);
    const int tiempo = lineaCausa(i, 2);
    const int descripcion = lineaCausa(i, 0);

    // The age comes first.
    if (i == 6 || i == 8 || i == 18 || i == 19 || i == 95 || unidad >= 0) {
        if (vacio(9) || vacio(10)) {
            critico(kEdadPrimero);
            form_.focusIfShown(txtId(9));
            if (unidad < 0) return;  // a time unit goes on with its line's checks
        }
    }
    if (i == 36 && vacio(36) && vacio(35)) {
        critico(kDescripcionVacia);
        form_.focusIfShown(txtId(35));
        return;
    }
    // A time unit keyed while its description is empty clears four boxes, from the description
    // through the three after it, then sends the focus back to the description.
    if (unidad >= 0 && vacio(causaDescripcion(unidad)) && !vacio(i)) {
        // A time unit without its description: the whole line goes.
        for (int k = causaDescripcion(unidad); k <= causaDescripcion(unidad) + 3; ++k)
            setTxt(k, QString());
        form_.focusIfShown(txtId(causaDescripcion(unidad)));
        return;
    }
    if (i == 10 && vacio(9)) {
        critico(QStringLiteral("Es necesario capturar primero el tipo de edad"));
        form_.focusIfShown(txtId(9));
        return;
    }
    // Box 13 needs box 4 first, then both age boxes. With box 9 "3", an age under 10 is refused:
    // for example "8" gives 8, which is below 10. This check and the first-description check at
    // the end warn with Exclamation rather than Critical.
    if (i == 13) {
        if (vacio(4)) {
            critico(QStringLiteral("Es necesario capturar primero el campo sexo."));
            form_.focusIfShown(txtId(4));
            return;
        }
        if (vacio(9) || vacio(10)) {
            ui::ui().msgBox(kEdadPrimero, ui::Icon::Exclamation, ui::Buttons::OK, kTitulo);
            form_.focusIfShown(txtId(9));
            return;
        }
        if (txt(9) == QLatin1String("3") && enteroInicial(txt(10)) < 10) {
            critico(
                QStringLiteral("El estado conyugal capturado es inválido para la edad "
                               "proporcionada, verifique"));
            form_.focusIfShown(txtId(9));
            return;
        }
    }
    if (i == 37 && vacio(37) && vacio(36)) {
        critico(kTiempoVacio);
        form_.focusIfShown(txtId(36));
        return;
    }
    // A filled time box whose unit box is empty sends the focus to the unit.
    if (tiempo >= 0 && vacio(causaUnidad(tiempo)) && !vacio(i)) {
        critico(kTiempoVacio);
        form_.focusIfShown(txtId(causaUnidad(tiempo)));
        return;
    }
    // Any cause description after the first needs the first one, box 35.
    if (descripcion >= 1 && vacio(35)) {
        critico(
            QStringLiteral("La descripción de la primera causa múltiple no debe quedar vacía."));
        form_.focusIfShown(txtId(35));
        return;
    }
    // Entering box 84 with box 4 "2" and box 9 "3" asks to confirm the listed ages. The match is
    // exact text, so "08" is not asked about. After the question the checks end, whatever the
    // answer.
    if (i == 84 && txt(4) == QLatin1String("2") && txt(9) == QLatin1String("3")) {
        static const QStringList edades = {"8", "9", "55", "56", "57", "58", "59"};
        if (edades.contains(txt(10))) {
            if (ui::ui().msgBox(QStringLiteral("¿La edad capturada es correcta? ") + txt(10) +
                                    QStringLiteral(" años"),
                                ui::Icon::Question, ui::Buttons::YesNo) != ui::Answer::Yes)
                form_.focusIfShown(txtId(10));
            return;
        }
    }
    // The CURP pattern stays in the status bar while box 12 has the focus. txtdatos_LostFocus
    // removes it.
    if (i == 12) ui::ui().setStatus(patronCurp());
    if (i == 22) {
        // Keeps the name and the value of box 22 as they stood on entry.
        sComparaI = QStringLiteral("22");
        SComparaV = txt(22);
    }
}

void CaptureController::txtdatos_KeyUp(int i, int key) {
    // Keys act only in add or edit mode. bCambioPorCodigo is raised while the boxes are filled and
    // lowered afterwards.
    if (!editando()) return;
    bCambioPorCodigo = true;
    if (key == Qt::Key_F3 || key == Qt::Key_F4) {
        // F3 and F4 write each box and value pair that rellenoTecla gives. The flag is true only
        // for F4.
        for (const auto &[k, value] : rellenoTecla(i, key == Qt::Key_F4)) setTxt(k, value);
    } else if (key == Qt::Key_F9 && lineaCausa(i, 0) >= 1) {
        if (txt(i).isEmpty()) {
            if (chkOn(2)) form_.setFocus(chkId(2));
        } else {
            ui::ui().msgBox(
                QStringLiteral("Termine de capturar o limpie la descripción capturada, \r"
                               "el campo de afección necesita todos sus campos con "
                               "información"),
                ui::Icon::Information, ui::Buttons::OK, kTitulo);
        }
    }
    bCambioPorCodigo = false;
}

const QString &CaptureController::patronCurp() {
    // A single static object, so quitaPatronCurp can compare the status bar against exactly this
    // text.
    static const QString t =
        QStringLiteral("CCCC ###### C CC CCC A A 'C = Caracteres de la A a la Z' "
                       "'# = Números del 0 al 9' 'A = Caracteres de la A a la Z y "
                       "números del 0 al 9'");
    return t;
}

void CaptureController::quitaPatronCurp() {
    // Clears the status only while it still shows the pattern, leaving any other message in place.
    if (ui::ui().status() == patronCurp()) ui::ui().setStatus(QString());
}

void CaptureController::txtdatos_LostFocus(int i) {
    if (i == 12) quitaPatronCurp();
    auto vacio = [this](int k) { return txt(k).trimmed().isEmpty(); };
    // On leaving a time unit with no description, the unit is cleared. Otherwise, leaving a time
    // with no unit clears the time. Either way the focus moves to the missing box.
    if (const int k = lineaCausa(i, 1); k >= 0 && vacio(causaDescripcion(k)) && !vacio(i)) {
        critico(kDescripcionVacia);
        setTxt(i, QString());
        form_.focusIfShown(txtId(causaDescripcion(k)));
    } else if (const int k2 = lineaCausa(i, 2); k2 >= 0 && vacio(causaUnidad(k2)) && !vacio(i)) {
        critico(kTiempoVacio);
        setTxt(i, QString());
        form_.focusIfShown(txtId(causaUnidad(k2)));
    }
}

void CaptureController::mskDatos_GotFocus(int i) {
    // An untouched date reads "__/__/____", so box 3 waits until the date of death in box 1 is
    // keyed.
    if (i == 3 && msk(1) == QLatin1String("__/__/____")) {
        ui::ui().msgBox(
            QStringLiteral("Antes de capturar este valor capture la fecha de defunción"),
            ui::Icon::Exclamation, ui::Buttons::OK, kTitulo);
        form_.focusIfShown(mskId(1));
    }
}

}  // namespace duvo::capture
