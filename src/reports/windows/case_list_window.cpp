/*
 * Builds and runs the modal "Informes" dialog. It collects a case-list kind, five code boxes and a
 * date period, then passes them to preliminarCasos. Box texts go out through campos() to the rule
 * functions (validaCajaCasos, validaFechaCasos, descripcionCajaCasos), and whatever a rule leaves
 * in its CamposCasos copy comes back through escribeCampos. A leave rule on each box runs those
 * checks when focus leaves it, and mueveFoco applies the focus target the rule returns once the
 * current event has ended. txtdatos is indexed by int(CajaCasos), so positions 0 to 4 hold Estado,
 * Derecho, Sitio, Clues and Municipio throughout.
 */
#include "reports/windows/case_list_window.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include "common/windows/box_rules.h"
#include "common/db/database.h"
#include "common/session.h"
#include "common/ui/ui.h"
#include "common/windows/key_entry_box.h"
#include "common/windows/leave_guard.h"
#include "common/windows/masked_edit.h"

namespace duvo::reportes {

namespace {

// Makes the sunken panel beside a box that shows its description; the user cannot select or edit
// the text in it.
QLabel *descripcion(QWidget *parent) {
    auto *l = new QLabel(parent);
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    l->setMinimumWidth(300);
    l->setTextInteractionFlags(Qt::NoTextInteraction);
    return l;
}

// Every box in index order. The loops over this array give all five boxes the same handling, and
// int(c) of each element indexes txtdatos and the padres table in buildUi.
constexpr std::array<CajaCasos, 5> kCajas = {CajaCasos::Estado, CajaCasos::Derecho, CajaCasos::Sitio,
                                             CajaCasos::Clues, CajaCasos::Municipio};

}  // namespace

frmRepDatProd::frmRepDatProd(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("frmRepDatProd"));
    buildUi();
}

// Replaces each box's leave rule with an empty one before the boxes go, so no rule that captures
// this window stays registered with LeaveGuard.
frmRepDatProd::~frmRepDatProd() {
    for (QLineEdit *t : txtdatos) ui::LeaveGuard::setRule(t, {});
    for (ui::MaskedEdit *m : mskDatos) ui::LeaveGuard::setRule(m, {});
}

// Maps a box to its description label; the indices 6, 2, 3, 4 and 21 must match the ones buildUi
// assigns. Returns nullptr only for a value outside the five cases.
QLabel *frmRepDatProd::etiqueta(CajaCasos caja) const {
    switch (caja) {
    case CajaCasos::Estado: return lblDatos[6];
    case CajaCasos::Derecho: return lblDatos[2];
    case CajaCasos::Sitio: return lblDatos[3];
    case CajaCasos::Clues: return lblDatos[4];
    case CajaCasos::Municipio: return lblDatos[21];
    }
    return nullptr;
}

void frmRepDatProd::buildUi() {
    setWindowTitle(QStringLiteral("Informes"));
    setModal(true);

    lblDatos[0] = new QLabel(QStringLiteral("Generación de Epidemiològicas y Muertes Maternas"), this);
    lblDatos[0]->setAlignment(Qt::AlignCenter);
    QFont f = lblDatos[0]->font();
    f.setBold(true);
    lblDatos[0]->setFont(f);

    auto *tipo = new QGroupBox(QStringLiteral("Tipo "), this);
    optTipo[0] = new QRadioButton(QStringLiteral("Epidemiològicas"), tipo);
    optTipo[1] = new QRadioButton(QStringLiteral("Muertes Maternas"), tipo);
    auto *tipoLay = new QHBoxLayout(tipo);
    tipoLay->addWidget(optTipo[0]);
    tipoLay->addWidget(optTipo[1]);

    auto *lugar = new QGroupBox(this);
    auto *derecho = new QGroupBox(QStringLiteral("Afiliación a Servicios de Salud "), this);
    auto *sitio = new QGroupBox(QStringLiteral("Sitio de Ocurrencia"), this);
    auto *periodo = new QGroupBox(QStringLiteral("Periodo "), this);

    // Parent group for each box, indexed by int(CajaCasos): Estado and Municipio sit in the place
    // group, and Sitio and Clues share the site group.
    QWidget *padres[5] = {lugar, derecho, sitio, sitio, lugar};
    for (CajaCasos c : kCajas) {
        const int i = int(c);
        txtdatos[i] = new QLineEdit(padres[i]);
        txtdatos[i]->setObjectName(QStringLiteral("txtdatos_%1").arg(i));
        txtdatos[i]->setMaxLength(largoCajaCasos(c));
    }
    lblDatos[6] = descripcion(lugar);
    lblDatos[21] = descripcion(lugar);
    lblDatos[2] = descripcion(derecho);
    lblDatos[3] = descripcion(sitio);
    lblDatos[4] = descripcion(sitio);

    auto *lugarLay = new QGridLayout(lugar);
    lugarLay->addWidget(new QLabel(QStringLiteral("ENTIDAD :"), lugar), 0, 0);
    lugarLay->addWidget(txtdatos[0], 0, 1);
    lugarLay->addWidget(lblDatos[6], 0, 2);
    lugarLay->addWidget(new QLabel(QStringLiteral("MUNICIPIO : "), lugar), 1, 0);
    lugarLay->addWidget(txtdatos[4], 1, 1);
    lugarLay->addWidget(lblDatos[21], 1, 2);
    auto *derechoLay = new QHBoxLayout(derecho);
    derechoLay->addWidget(txtdatos[1]);
    derechoLay->addWidget(lblDatos[2], 1);
    auto *sitioLay = new QGridLayout(sitio);
    // The site code has no caption in column 0; only the group title names it.
    sitioLay->addWidget(txtdatos[2], 0, 1);
    sitioLay->addWidget(lblDatos[3], 0, 2);
    sitioLay->addWidget(new QLabel(QStringLiteral("CLUES :"), sitio), 1, 0);
    sitioLay->addWidget(txtdatos[3], 1, 1);
    sitioLay->addWidget(lblDatos[4], 1, 2);

    lblDatos[7] = new QLabel(QStringLiteral("Del :"), periodo);
    lblDatos[8] = new QLabel(QStringLiteral("Al   :"), periodo);
    for (int i : {0, 1}) {
        mskDatos[i] = new ui::MaskedEdit(ui::MaskedEdit::Kind::Date, periodo);
        mskDatos[i]->setObjectName(QStringLiteral("mskDatos_%1").arg(i));
    }
    auto *periodoLay = new QHBoxLayout(periodo);
    periodoLay->addWidget(lblDatos[7]);
    periodoLay->addWidget(mskDatos[0]);
    periodoLay->addWidget(lblDatos[8]);
    periodoLay->addWidget(mskDatos[1]);
    periodoLay->addStretch(1);

    cmdImprimir = new QPushButton(QStringLiteral("Pre&liminar"), this);
    cmdSalir = new QPushButton(QStringLiteral("&Salir"), this);
    // Neither button becomes an auto-default, because Enter is handled by the key entry as a move
    // to the next box.
    for (QPushButton *b : {cmdImprimir, cmdSalir}) b->setAutoDefault(false);
    auto *botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(cmdImprimir);
    botones->addWidget(cmdSalir);

    auto *top = new QVBoxLayout(this);
    top->addWidget(lblDatos[0]);
    top->addWidget(tipo);
    top->addWidget(lugar);
    top->addWidget(derecho);
    top->addWidget(sitio);
    top->addWidget(periodo);
    top->addLayout(botones);
    // The dialog takes the size its layout asks for, and the user cannot resize it.
    top->setSizeConstraint(QLayout::SetFixedSize);

    // Keys: Enter moves on as Tab does, Esc asks whether to leave; each box
    // takes its own characters, upper-cased.
    ui::KeyEntryOptions keys;
    keys.combinations = ui::KeyEntryOptions::Combinations::RefuseLetters;
    keys.onEnter = [this] { focusNextChild(); };
    keys.onEscape = [this] { preguntaSalir(); };
    for (CajaCasos c : kCajas) {
        // Each box gets its own copy of the shared options, with its own allowed characters from
        // claseCajaCasos.
        ui::KeyEntryOptions k = keys;
        k.chars = claseCajaCasos(c);
        ui::KeyEntry::install(txtdatos[int(c)], k);
        // When focus leaves the box, the guard calls txtdatos_Validate, and the result decides
        // whether the focus may leave.
        ui::LeaveGuard::setRule(txtdatos[int(c)], [this, c] { return txtdatos_Validate(c); });
        // Any text change, whether typed or written by escribeCampos, refreshes that box's
        // description.
        connect(txtdatos[int(c)], &QLineEdit::textChanged, this, [this, c] { actualizaEtiqueta(c); });
    }
    for (int i : {0, 1}) {
        ui::KeyEntryOptions k = keys;
        k.chars = ui::CharClass::digits();
        k.filterPaste = false;
        ui::KeyEntry::install(mskDatos[i], k);
        ui::LeaveGuard::setRule(mskDatos[i], [this, i] { return mskDatos_Validate(i); });
    }
    ui::LeaveGuard::setExempt(cmdSalir);

    setTabOrder(optTipo[0], optTipo[1]);
    setTabOrder(optTipo[1], txtdatos[0]);
    setTabOrder(txtdatos[0], txtdatos[4]);
    setTabOrder(txtdatos[4], txtdatos[1]);
    setTabOrder(txtdatos[1], txtdatos[2]);
    setTabOrder(txtdatos[2], txtdatos[3]);
    setTabOrder(txtdatos[3], mskDatos[0]);
    setTabOrder(mskDatos[0], mskDatos[1]);
    setTabOrder(mskDatos[1], cmdImprimir);
    setTabOrder(cmdImprimir, cmdSalir);

    connect(cmdImprimir, &QPushButton::clicked, this, [this] { cmdImprimir_Click(); });
    connect(cmdSalir, &QPushButton::clicked, this, [this] { cmdSalir_Click(); });

    // Opening: the configured state with its name, the kind "Epidemiològicas".
    optTipo[0]->setChecked(true);
    // The state box is filled before any description is computed, because each description is
    // built from the whole campos(), the state included.
    txtdatos[0]->setText(session().startParameters().sEstadoActual);
    actualizaEtiqueta(CajaCasos::Estado);
    for (CajaCasos c : {CajaCasos::Derecho, CajaCasos::Sitio, CajaCasos::Clues, CajaCasos::Municipio})
        actualizaEtiqueta(c);
}

CamposCasos frmRepDatProd::campos() const {
    CamposCasos c;
    c.estado = txtdatos[0]->text();
    c.derecho = txtdatos[1]->text();
    c.sitio = txtdatos[2]->text();
    c.clues = txtdatos[3]->text();
    c.municipio = txtdatos[4]->text();
    c.fechaInicial = mskDatos[0]->text();
    c.fechaFinal = mskDatos[1]->text();
    return c;
}

void frmRepDatProd::escribeCampos(const CamposCasos &c) {
    // Writing a box raises its change handling, as typing does.
    const QString textos[5] = {c.estado, c.derecho, c.sitio, c.clues, c.municipio};
    // Only boxes whose text differs are written, so unchanged boxes do not fire textChanged and
    // redo their description.
    for (int i = 0; i < 5; ++i)
        if (txtdatos[i]->text() != textos[i]) ui::writeBoxText(txtdatos[i], textos[i]);
    if (mskDatos[0]->text() != c.fechaInicial) mskDatos[0]->setText(c.fechaInicial);
    if (mskDatos[1]->text() != c.fechaFinal) mskDatos[1]->setText(c.fechaFinal);
}

void frmRepDatProd::actualizaEtiqueta(CajaCasos caja) {
    if (QLabel *l = etiqueta(caja)) l->setText(descripcionCajaCasos(caja, campos()));
}

// Ninguno leaves the focus where it is. Any other target is focused from a zero-delay timer tied
// to w, so the call is dropped if w is destroyed first.
void frmRepDatProd::mueveFoco(FocoCasos foco) {
    QWidget *w = nullptr;
    switch (foco) {
    case FocoCasos::Estado: w = txtdatos[0]; break;
    case FocoCasos::Sitio: w = txtdatos[2]; break;
    case FocoCasos::FechaInicial: w = mskDatos[0]; break;
    case FocoCasos::Ninguno: return;
    }
    // After the move the rules allowed or refused has taken place.
    QTimer::singleShot(0, w, [w] { w->setFocus(); });
}

// Runs the box's rule on a copy of all fields, writes back whatever it changed, then moves focus
// as told. A label text from the rule is set after escribeCampos, because writing a box fires
// textChanged, whose refresh could otherwise replace it.
bool frmRepDatProd::txtdatos_Validate(CajaCasos caja) {
    CamposCasos c = campos();
    const SalidaCasos s = validaCajaCasos(caja, c);
    escribeCampos(c);
    if (s.etiqueta)
        if (QLabel *l = etiqueta(caja)) l->setText(*s.etiqueta);
    mueveFoco(s.foco);
    return s.acepta;
}

// Follows the same flow for the two dates: indice 0 is the start and 1 is the end. The date rule
// returns no label text.
bool frmRepDatProd::mskDatos_Validate(int indice) {
    CamposCasos c = campos();
    const SalidaCasos s = validaFechaCasos(indice, c);
    escribeCampos(c);
    mueveFoco(s.foco);
    return s.acepta;
}

// The whole dialog is disabled while preliminarCasos runs, so nothing can be typed or pressed
// meanwhile. foco stays Ninguno unless the call sets it, and the move is requested only after the
// dialog is enabled again, since a disabled widget cannot take focus.
void frmRepDatProd::cmdImprimir_Click() {
    FocoCasos foco = FocoCasos::Ninguno;
    setEnabled(false);
    // Option 0 picks the epidemiological list; otherwise, with option 1 checked, it picks the
    // maternal deaths list.
    preliminarCasos(db::cnBD(), optTipo[0]->isChecked() ? ListaCasos::Epidemiologicas : ListaCasos::Maternas,
                    campos(), &foco);
    setEnabled(true);
    mueveFoco(foco);
}

// Hides the dialog first; reject() then ends the exec() loop in prAbreRepDatProd with Rejected.
void frmRepDatProd::cmdSalir_Click() {
    hide();
    reject();
}

// Esc asks for confirmation, and only a yes closes the dialog, by the same path as the button.
void frmRepDatProd::preguntaSalir() {
    if (ui::ui().ask(preguntaTerminarCasos(), tituloReportesCertificado())) cmdSalir_Click();
}

// The dialog lives on the stack and exec() blocks until it closes, so each call builds a fresh
// window with the opening values.
void prAbreRepDatProd(QWidget *parent) {
    frmRepDatProd w(parent);
    w.exec();
}

}  // namespace duvo::reportes
