/*
 * Builds the package builder dialog and forwards its buttons. Two digit-only boxes, quantity and
 * starting folio, are normalised by Text1_Validate, both when focus leaves them through LeaveGuard
 * and again before a build. Genera passes the dialog as the GeneradorMMDSForm to prGeneraPaquete,
 * whose getters read the consecutive number label, the two boxes and the flag box;
 * setArchivoGenerado shows a path and cierra accepts. The leave rules capture this dialog, so the
 * destructor clears them first.
 */
#include "mmds/windows/package_builder_window.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "common/ui/key_entry.h"
#include "common/ui/ui.h"
#include "common/windows/key_entry_box.h"
#include "common/windows/leave_guard.h"

namespace duvo::mmds {

frmVisorMMDSNuevo::frmVisorMMDSNuevo(const QString &consecutivo, QSqlDatabase db,
                                     const QString &carpeta, QWidget *parent)
    : QDialog(parent), db_(std::move(db)), carpeta_(carpeta) {
    setObjectName(QStringLiteral("frmVisorMMDSNuevo"));
    // A fixed dialog without a close box: its buttons are the way out.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // Modal, so the builder blocks the window beneath it until Genera or Cancelar ends it.
    setModal(true);
    setWindowTitle(QStringLiteral("Generar paquete de codificación DUVO - MMDS"));

    // Labels go into Label1 by index: 5 holds the consecutive number, 6 receives the generated
    // file's path.
    auto etiqueta = [&](int i, const QString &texto) {
        auto *l = new QLabel(texto, this);
        l->setObjectName(QStringLiteral("Label1_%1").arg(i));
        Label1.insert(i, l);
        return l;
    };
    auto *grid = new QGridLayout(this);
    grid->addWidget(etiqueta(4, QStringLiteral("Consecutivo a asignar:")), 0, 0);
    grid->addWidget(etiqueta(5, consecutivo), 0, 1);

    const QStringList casillas{
        QStringLiteral("Seleccionar registros sin codificar"),
        QStringLiteral("Seleccionar registros con bandera de vigilancia epidemiológica o materna")};
    for (int i = 0; i < 2; ++i) {
        auto *c = new QCheckBox(casillas.at(i), this);
        c->setObjectName(QStringLiteral("Check1_%1").arg(i));
        Check1.insert(i, c);
        grid->addWidget(c, 1 + i, 0, 1, 3);
    }
    // The uncoded-records choice is always on and cannot be cleared; conBanderas reads only box 1.
    Check1.value(0)->setChecked(true);
    Check1.value(0)->setEnabled(false);

    // Per box: label index, label text, maximum length (4 digits of quantity, 9 of folio) and
    // tooltip.
    const struct {
        int etiqueta;
        const char *texto;
        int largo;
        const char *ayuda;
    } cajas[] = {
        {0, "Intervalo:", 4,
         "Cuantos folios serán introducidos en el paquete, si este sobrepasara la cantidad de "
         "registros que cumplen las condiciones solo se tomará hasta donde haya sido posible."},
        {1, "Folio Inicial:", 9,
         "Primer folio del paquete asegúrese que cumpla con los filtros y que no sea de externas"},
    };
    for (int i = 0; i < 2; ++i) {
        grid->addWidget(etiqueta(cajas[i].etiqueta, QString::fromUtf8(cajas[i].texto)), 3 + i, 0);
        auto *t = new QLineEdit(this);
        t->setObjectName(QStringLiteral("Text1_%1").arg(i));
        t->setMaxLength(cajas[i].largo);
        t->setToolTip(QString::fromUtf8(cajas[i].ayuda));
        Text1.insert(i, t);
        grid->addWidget(t, 3 + i, 1);
        ui::KeyEntryOptions o;
        // Digits only, and Enter moves the focus on as Tab would.
        o.chars = ui::CharClass::digits();
        o.onEnter = [this] { focusNextChild(); };
        ui::KeyEntry::install(t, o);
        // Leaving a box runs its check; a false return keeps the focus there.
        ui::LeaveGuard::setRule(t, [this, i] { return Text1_Validate(i); });
    }
    // The quantity starts at 100.
    Text1.value(0)->setText(QStringLiteral("100"));

    grid->addWidget(etiqueta(7, QStringLiteral("Archivo generado:")), 5, 0);
    grid->addWidget(etiqueta(6, QString()), 5, 1, 1, 2);

    auto *fila = new QHBoxLayout;
    fila->addStretch(1);
    auto *genera = new QPushButton(QStringLiteral("&Genera"), this);
    genera->setObjectName(QStringLiteral("btnAccion_4"));
    // Auto-default off, so Enter in a box never presses Genera.
    genera->setAutoDefault(false);
    genera->setToolTip(QStringLiteral("Generar paquete de codificación"));
    auto *cancela = new QPushButton(QStringLiteral("Cance&lar"), this);
    cancela->setObjectName(QStringLiteral("btnAccion_5"));
    cancela->setAutoDefault(false);
    cancela->setToolTip(QStringLiteral("Cancela la operación"));
    // Exempt from the leave check, so Cancelar works while the quantity box holds a refused value.
    ui::LeaveGuard::setExempt(cancela);
    btnAccion.insert(4, genera);
    btnAccion.insert(5, cancela);
    fila->addWidget(genera);
    fila->addWidget(cancela);
    grid->addLayout(fila, 6, 0, 1, 3);
    connect(genera, &QPushButton::clicked, this, [this] { btnAccion_Click(4); });
    connect(cancela, &QPushButton::clicked, this, [this] { btnAccion_Click(5); });
    // The dialog is fixed to its layout's size.
    grid->setSizeConstraint(QLayout::SetFixedSize);
}

frmVisorMMDSNuevo::~frmVisorMMDSNuevo() {
    // The boxes' rules reach into this window: they go before it does.
    for (QLineEdit *t : std::as_const(Text1)) ui::LeaveGuard::setRule(t, {});
}

bool frmVisorMMDSNuevo::Text1_Validate(int index) {
    QLineEdit *t = Text1.value(index);
    if (index == 0) {
        bool excede = false;
        // The box is rewritten with the normalised quantity; excede reports that it passed the
        // allowed amount.
        t->setText(normalizaCantidad(t->text(), &excede));
        if (excede) {
            ui::ui().message(mensajeCantidadExcedida(), ui::Icon::Information);
            return false;
        }
        return true;
    }
    // The folio box is normalised and always accepted.
    t->setText(normalizaFolio(t->text()));
    return true;
}

void frmVisorMMDSNuevo::btnAccion_Click(int index) {
    if (index == 5) {
        reject();
        return;
    }
    // The boxes as leaving them leaves them, whichever way the button was reached.
    if (!Text1_Validate(0)) {
        // A refused quantity puts the focus back on its box and nothing is built.
        Text1.value(0)->setFocus();
        return;
    }
    // Its result is not needed: the folio check always returns true.
    Text1_Validate(1);
    // The dialog itself serves as the form the build reads from and writes back to.
    prGeneraPaquete(*this, db_, carpeta_);
}

QString frmVisorMMDSNuevo::consecutivo() const { return Label1.value(5)->text(); }
QString frmVisorMMDSNuevo::cantidad() const { return Text1.value(0)->text(); }
QString frmVisorMMDSNuevo::folioInicial() const { return Text1.value(1)->text(); }
bool frmVisorMMDSNuevo::conBanderas() const { return Check1.value(1)->isChecked(); }
void frmVisorMMDSNuevo::setArchivoGenerado(const QString &ruta) { Label1.value(6)->setText(ruta); }
void frmVisorMMDSNuevo::cierra() { accept(); }

}  // namespace duvo::mmds
