/*
 * Builds a modal dialog for reviewing one MMDS result: an upper group shows the stored certificate
 * read-only, and a lower group holds six editable cause lines and a basic cause, with ">
 * &Siguiente" and "Cance&lar" buttons. Every box, label and check box is kept in an integer-keyed
 * map (txtdatos, lblDatos, chkOpcion). The RevisorMMDS created last reads and writes them through
 * texto, setTexto, setEtiqueta and setOpcion, and closes the dialog through cierra. Boxes 201 to
 * 213 get key filtering, a leave rule that asks the reviewer to validate them, and Enter moving
 * along orden_. The reviewer is activated on the first show only.
 */
#include "mmds/windows/review_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/db/database.h"
#include "common/paths.h"
#include "common/ui/ui.h"
#include "common/windows/key_entry_box.h"
#include "common/windows/leave_guard.h"
#include "mmds/packages.h"

namespace duvo::mmds {

namespace {

QLabel *rotulo(QWidget *parent, const QString &t) { return new QLabel(t, parent); }

}  // namespace

frmVisorMMDSRecibe::frmVisorMMDSRecibe(TipoRevision tipo, QList<RegistroRevision> registros,
                                       QSqlDatabase db, QWidget *parent)
    : QDialog(parent) {
    // The neoplasm kind gets its own object name, ending in "C".
    setObjectName(tipo == TipoRevision::Neoplasias ? QStringLiteral("frmVisorMMDSRecibeC")
                                                   : QStringLiteral("frmVisorMMDSRecibe"));
    // A fixed dialog without a control box: its buttons are the only ways out.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);

    auto *outer = new QVBoxLayout(this);

    // ---- the certificate as stored (read-only)
    auto *cert = new QGroupBox(this);
    auto *g = new QGridLayout(cert);
    int fila = 0;
    g->addWidget(rotulo(cert, QStringLiteral("FOLIO:")), fila, 0);
    // The second argument of caja only sets the minimum width. The maximum length comes from
    // longitudCaja of the index.
    g->addWidget(caja(0, 9), fila, 1);
    // This caption is stored in lblDatos under 121, so setEtiqueta(121, ...) can rewrite it like
    // any description label.
    lblDatos.insert(121, rotulo(cert, QStringLiteral("Folio control:")));
    g->addWidget(lblDatos[121], fila, 2);
    g->addWidget(caja(109, 9), fila, 3);
    ++fila;
    g->addWidget(rotulo(cert, QStringLiteral("3. SEXO :")), fila, 0);
    g->addWidget(caja(4, 1), fila, 1);
    g->addWidget(etiquetaDesc(16, false), fila, 2);
    g->addWidget(rotulo(cert, QStringLiteral("9. CLAVE DE EDAD:")), fila, 3);
    g->addWidget(caja(9, 1), fila, 4);
    g->addWidget(etiquetaDesc(17, false), fila, 5);
    g->addWidget(rotulo(cert, QStringLiteral("Edad:")), fila, 6);
    g->addWidget(caja(10, 3), fila, 7);
    txtdatos[10]->setAlignment(Qt::AlignRight);
    ++fila;
    g->addWidget(rotulo(cert, QStringLiteral("22. SI LA DEFUNCIÓN CORRESPONDE A UNA MUJER ENTRE 10 Y 54 AÑOS")),
                 fila++, 0, 1, 8);
    // Each entry pairs a certificate box index with the index of its grey description label and
    // its caption.
    const struct {
        int caja, etiqueta;
        const char *rotulo;
    } preguntas[] = {
        {84, 60, "22.1 Especifique si la muerte ocurrió durante                            :"},
        {85, 39, "22.2 Complicaciones propias del embarazo, parto o puerperio  :"},
        {86, 41, "22.3 Complicaron el embarazo, parto o puerperio                       :"},
        {87, 71, "23.1 Fue un presunto    :"},
        {88, 73, "23.2  ¿Ocurrió en el desempeño de su trabajo? :"},
        {89, 75, "23.3 Sitio de ocurrencia :"},
        {90, 77, "23.4 Parentesco P.A :"}};
    for (const auto &p : preguntas) {
        // Section 23's heading takes a row of its own, placed just before its first question (box
        // 87).
        if (p.caja == 87)
            g->addWidget(rotulo(cert, QStringLiteral("23. SI LA MUERTE FUE ACCIDENTAL O VIOLENTA, ESPECIFIQUE :")),
                         fila++, 0, 1, 8);
        g->addWidget(rotulo(cert, QString::fromUtf8(p.rotulo)), fila, 0, 1, 3);
        // caja clamps the width to at least 2, so the 1 given to boxes 84 to 88 and the 2 given to
        // 89 and 90 produce the same minimum width.
        g->addWidget(caja(p.caja, p.caja >= 89 ? 2 : 1), fila, 3);
        g->addWidget(etiquetaDesc(p.etiqueta, false), fila, 4, 1, 4);
        ++fila;
    }
    g->addWidget(rotulo(cert, QStringLiteral("23.6  Describa brevemente la situación, circunstancia o "
                                            "motivos en que se produjo la lesión :")),
                 fila++, 0, 1, 8);
    g->addWidget(caja(92, 150), fila++, 0, 1, 8);
    g->addWidget(rotulo(cert, QStringLiteral("BANDERAS:")), fila, 0);
    chkOpcion.insert(2, new QCheckBox(QStringLiteral("Caso para vigilancia epidemiológica:"), cert));
    chkOpcion.insert(3, new QCheckBox(QStringLiteral("Caso de muerte materna:"), cert));
    g->addWidget(chkOpcion[2], fila, 1, 1, 3);
    g->addWidget(chkOpcion[3], fila, 4, 1, 3);
    // The flags are shown only; setOpcion still checks or clears them.
    for (QCheckBox *c : chkOpcion) c->setEnabled(false);
    ++fila;
    g->addWidget(rotulo(cert, QStringLiteral("Descripción de las Causas Múltiples")), fila, 1);
    g->addWidget(rotulo(cert, QStringLiteral("Tiempo")), fila, 2, 1, 2);
    g->addWidget(rotulo(cert, QStringLiteral("Causa")), fila, 5);
    ++fila;
    const QStringList renglones{QStringLiteral("I  a) "), QStringLiteral("I  b) "),
                                QStringLiteral("I  c) "), QStringLiteral("I  d) "),
                                QStringLiteral("II  1) "), QStringLiteral("II  2) ")};
    // Each of the six lines takes two rows (e = 0, 1), each with four boxes starting at base = 35
    // + 8k + 4e. For example, k = 1 and e = 1 gives boxes 47 to 50 and label 109 + 2 + 1 = 112.
    // Together they cover boxes 35 to 82 and labels 109 to 120, just below label 121.
    for (int k = 0; k < 6; ++k)
        for (int e = 0; e < 2; ++e) {
            if (e == 0) g->addWidget(rotulo(cert, renglones.at(k)), fila, 0);
            const int base = 35 + 8 * k + 4 * e;
            g->addWidget(caja(base, longitudCaja(base)), fila, 1);
            g->addWidget(caja(base + 1, 1), fila, 2);
            g->addWidget(caja(base + 2, 3), fila, 3);
            txtdatos[base + 2]->setAlignment(Qt::AlignRight);
            g->addWidget(etiquetaDesc(109 + 2 * k + e, false), fila, 4);
            g->addWidget(caja(base + 3, longitudCaja(base + 3)), fila, 5);
            ++fila;
        }
    g->addWidget(rotulo(cert, QStringLiteral("21. CAUSA BÁSICA : ")), fila, 0);
    g->addWidget(caja(83, 4), fila, 1);
    g->addWidget(etiquetaDesc(69, false), fila, 2, 1, 6);
    // At this point txtdatos holds only the certificate boxes, so this disables exactly those. The
    // MMDS boxes added below stay editable.
    for (auto it = txtdatos.cbegin(); it != txtdatos.cend(); ++it) it.value()->setEnabled(false);
    outer->addWidget(cert);

    // ---- the MMDS result (editable)
    auto *mmds = new QGroupBox(this);
    auto *m = new QGridLayout(mmds);
    // The same heading text goes into three orange labels, 13 to 15. Labels 13 and 14 head the
    // columns, and label 15 sits above the basic cause.
    const QString encabezado = encabezadoRevision(tipo);
    for (int i = 13; i <= 15; ++i) {
        lblDatos.insert(i, rotulo(mmds, encabezado));
        lblDatos[i]->setStyleSheet(QStringLiteral("background-color: rgb(255,128,0);"));
    }
    m->addWidget(lblDatos[13], 0, 1);
    m->addWidget(lblDatos[14], 0, 2);
    m->addWidget(rotulo(mmds, QStringLiteral("Descripción de las Causas Múltiples")), 1, 1);
    m->addWidget(rotulo(mmds, QStringLiteral("Causa")), 1, 2);
    for (int k = 0; k < 6; ++k) {
        // Line k uses description box d and CIE code box d + 1. For k = 5 that is 211 and 212,
        // leaving 213 for the basic cause.
        const int d = 201 + 2 * k;
        m->addWidget(rotulo(mmds, renglones.at(k)), 2 + k, 0);
        m->addWidget(caja(d, 100), 2 + k, 1);
        m->addWidget(caja(d + 1, 50), 2 + k, 2);
        txtdatos[d]->setToolTip(QStringLiteral("Descripción de la causa"));
        txtdatos[d + 1]->setToolTip(QStringLiteral("Clave CIE"));
        m->addWidget(etiquetaDesc(d + 1, true), 2 + k, 3);
    }
    m->addWidget(lblDatos[15], 8, 2);
    m->addWidget(rotulo(mmds, QStringLiteral("CAUSA BÁSICA:")), 9, 1);
    m->addWidget(caja(213, 4), 9, 2);
    txtdatos[213]->setToolTip(QStringLiteral("Clave CIE Causa Básica"));
    m->addWidget(etiquetaDesc(213, true), 9, 3);
    // lblDatos[213] is the orange description label that etiquetaDesc(213, true) just stored, not
    // a caption.
    QFont negrita = lblDatos[213]->font();
    negrita.setBold(true);
    lblDatos[213]->setFont(negrita);
    outer->addWidget(mmds);

    auto *botones = new QHBoxLayout;
    botones->addStretch(1);
    // Indices 3 and 5 are the ones btnAccion_Click dispatches on.
    btnAccion.insert(3, new QPushButton(QStringLiteral("> &Siguiente"), this));
    btnAccion[3]->setToolTip(QStringLiteral("Desbloquea el registro existente para recibir la información"));
    btnAccion.insert(5, new QPushButton(QStringLiteral("Cance&lar"), this));
    btnAccion[5]->setToolTip(QStringLiteral("Cancela la operación de recepción"));
    for (int i : {3, 5}) {
        btnAccion[i]->setObjectName(QStringLiteral("btnAccion_%1").arg(i));
        // Without autoDefault, no button becomes the dialog's default. Enter in a box therefore
        // goes to the box's onEnter handler, not to a button.
        btnAccion[i]->setAutoDefault(false);
        botones->addWidget(btnAccion[i]);
        connect(btnAccion[i], &QPushButton::clicked, this, [this, i] { btnAccion_Click(i); });
    }
    // Cancelar is exempt, so it can be clicked while the focused box fails its check.
    ui::LeaveGuard::setExempt(btnAccion[5]);
    outer->addLayout(botones);

    // The tab order, which Enter follows too.
    for (int i : {213, 202, 204, 206, 208, 210, 212}) orden_ << txtdatos[i];
    // The order is: basic cause, the six codes, the two buttons, then the six descriptions.
    orden_ << btnAccion[3] << btnAccion[5];
    for (int i : {201, 203, 205, 207, 209, 211}) orden_ << txtdatos[i];
    for (int i = 0; i + 1 < orden_.size(); ++i) setTabOrder(orden_.at(i), orden_.at(i + 1));
    for (int i = 201; i <= 213; ++i) {
        QLineEdit *t = txtdatos[i];
        t->installEventFilter(this);
        ui::KeyEntryOptions o;
        o.chars = claseCaja(i);
        o.combinations = ui::KeyEntryOptions::Combinations::RefuseLetters;
        // Enter acts as Tab: on to the next control, once the box passes its check.
        o.onEnter = [this, t] {
            // The index wraps around: Enter in box 211, the last entry, goes back to box 213.
            QWidget *next = orden_.value((int(orden_.indexOf(t)) + 1) % orden_.size());
            if (ui::LeaveGuard::instance().mayLeave(t, next)) next->setFocus(Qt::TabFocusReason);
        };
        ui::KeyEntry::install(t, o);
        // The rule captures this and asks revisor_ to validate. revisor_ does not exist yet here,
        // but the rule only runs later, when focus leaves the box.
        ui::LeaveGuard::setRule(t, [this, i] { return revisor_->validaCaja(i); });
    }

    // Built last, once every box, label and option reachable through the RevisionForm methods
    // exists.
    revisor_ = std::make_unique<RevisorMMDS>(*this, std::move(db), tipo, std::move(registros));
}

frmVisorMMDSRecibe::~frmVisorMMDSRecibe() {
    // Clears the leave rules, whose lambdas capture this, so none can run on a destroyed dialog.
    for (int i = 201; i <= 213; ++i) ui::LeaveGuard::setRule(txtdatos.value(i), {});
}

QLineEdit *frmVisorMMDSRecibe::caja(int indice, int ancho) {
    auto *t = new QLineEdit(this);
    t->setObjectName(QStringLiteral("txtdatos_%1").arg(indice));
    t->setMaxLength(longitudCaja(indice));
    const int chars = qBound(2, ancho, 40);
    // The width is half a 'W' per character plus 12 pixels, with the character count clamped to 2
    // to 40. For example, caja(92, 150) is sized as 40 characters, i.e. 20 'W' widths plus 12.
    t->setMinimumWidth(t->fontMetrics().horizontalAdvance(QLatin1Char('W')) * chars / 2 + 12);
    txtdatos.insert(indice, t);
    return t;
}

// Grey labels belong to the certificate and orange ones to the MMDS result. The label is stored
// under indice, replacing any earlier label with that key.
QLabel *frmVisorMMDSRecibe::etiquetaDesc(int indice, bool naranja) {
    auto *l = new QLabel(this);
    l->setObjectName(QStringLiteral("lblDatos_%1").arg(indice));
    l->setFrameShape(QFrame::Box);
    l->setStyleSheet(naranja ? QStringLiteral("background-color: rgb(255,128,0);")
                             : QStringLiteral("background-color: rgb(224,224,224);"));
    lblDatos.insert(indice, l);
    return l;
}

void frmVisorMMDSRecibe::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    // showEvent fires again whenever the dialog is re-shown; the flag keeps activation to the
    // first time.
    if (activada_) return;
    activada_ = true;
    revisor_->activa();
    // Focus goes to the basic cause box only if the dialog is still visible after activation.
    if (isVisible()) txtdatos[213]->setFocus();
}

bool frmVisorMMDSRecibe::eventFilter(QObject *o, QEvent *e) {
    auto *t = qobject_cast<QLineEdit *>(o);
    // Widgets that are not in txtdatos map to -1. Like the certificate boxes below 201, they pass
    // straight through.
    const int indice = t ? txtdatos.key(t, -1) : -1;
    if (indice < 201) return QDialog::eventFilter(o, e);
    if (e->type() == QEvent::FocusIn) {
        // A code box of a line shows its code's name in the status panel.
        if (esCajaCodigo(indice) && indice != 213) ui::ui().setStatus(revisor_->textoEstado(indice));
    }
    return QDialog::eventFilter(o, e);
}

void frmVisorMMDSRecibe::btnAccion_Click(int index) {
    if (index == 3) revisor_->siguiente();
    else if (index == 5) revisor_->cancela();
}

// These accessors return an empty text, or do nothing, for an index with no widget.
QString frmVisorMMDSRecibe::texto(int c) const {
    const QLineEdit *t = txtdatos.value(c);
    return t ? t->text() : QString();
}
void frmVisorMMDSRecibe::setTexto(int c, const QString &s) {
    if (QLineEdit *t = txtdatos.value(c)) t->setText(s);
}
void frmVisorMMDSRecibe::setEtiqueta(int l, const QString &s) {
    if (QLabel *x = lblDatos.value(l)) x->setText(s);
}
QString frmVisorMMDSRecibe::etiqueta(int l) const {
    const QLabel *x = lblDatos.value(l);
    return x ? x->text() : QString();
}
void frmVisorMMDSRecibe::setOpcion(int o, bool marcada) {
    if (QCheckBox *c = chkOpcion.value(o)) c->setChecked(marcada);
}
void frmVisorMMDSRecibe::setCaption(const QString &c) { setWindowTitle(c); }
// reject is overridden to do nothing, so this accepting done() is the path that closes the dialog.
void frmVisorMMDSRecibe::cierra() { done(QDialog::Accepted); }

// The dialog is parented to whatever modal window is active and runs to its end. The result is
// whatever iCancelaRevisionMMDS holds afterwards.
qint16 abreRevision(TipoRevision tipo, const QList<RegistroRevision> &registros) {
    frmVisorMMDSRecibe w(tipo, registros, db::cnBD(), QApplication::activeModalWidget());
    w.exec();
    return iCancelaRevisionMMDS();
}

void installMmdsReception() {
    // Stores abreRevision in the hook abreRevisionMMDS. recepcionMMDS gets a call that receives
    // results from the current database and the MMDS folder.
    abreRevisionMMDS() = &abreRevision;
    recepcionMMDS() = [] { recibeResultadoMMDS(db::cnBD(), paths::mmdsDir()); };
}

}  // namespace duvo::mmds
