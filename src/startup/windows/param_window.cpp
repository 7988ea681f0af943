#include "startup/windows/param_window.h"

#include <algorithm>

#include <QCoreApplication>
#include <QDate>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScreen>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QVBoxLayout>

#include "catalog_lookup/template_picker.h"
#include "common/db/database.h"
#include "common/session.h"
#include "common/windows/leave_guard.h"
#include "common/windows/masked_edit.h"
#include "common/ui/ui.h"
#include "startup/param_lookups.h"
#include "startup/windows/main_window.h"

namespace duvo::startup {

namespace {

const QString kDigitos = QStringLiteral("0123456789");
const QString kAlfanum = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
const QColor kFoco(128, 255, 128);
const QColor kDescripcion(255, 224, 192);

int maxLargo(int box) {
    switch (box) {
    case frmParamInicio::Ano: return 4;
    case frmParamInicio::Perfil: return 1;
    case frmParamInicio::Municipio: return 3;
    case frmParamInicio::Clues: return 11;
    default: return 2;
    }
}

}  // namespace

// ------------------------------------------------------------------ window

frmParamInicio::frmParamInicio(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmParamInicio"));
    setWindowTitle(QStringLiteral("Configuración del DUVO"));
    // Fixed dialog border, no control box, no minimise or maximise button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    buildUi();
}

frmParamInicio::~frmParamInicio() = default;

void frmParamInicio::buildUi() {
    auto *outer = new QVBoxLayout(this);
    outer->setSizeConstraint(QLayout::SetFixedSize);  // a fixed dialog border
    fraParamIni = new QGroupBox(this);
    fraParamIni->setObjectName(QStringLiteral("fraParamIni"));
    outer->addWidget(fraParamIni);
    auto *g = new QGridLayout(fraParamIni);

    auto *heading = new QLabel(QStringLiteral("Datos Iniciales "), fraParamIni);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    lblDatos.insert(2, heading);
    g->addWidget(heading, 0, 0, 1, 4);

    auto caja = [&](int index) {
        auto *le = new QLineEdit(fraParamIni);
        le->setObjectName(QStringLiteral("txtdatos_%1").arg(index));
        le->setMaxLength(maxLargo(index));
        le->setContextMenuPolicy(Qt::NoContextMenu);  // keys only: the alphabet holds
        // Text that arrives without a key press (Shift+Insert, the selection's
        // middle-click paste, a drop) must keep to the box's alphabet too.
        le->setValidator(new QRegularExpressionValidator(
            QRegularExpression(index == Clues ? QStringLiteral("[A-Z0-9]*")
                                              : QStringLiteral("[0-9]*")),
            le));
        le->installEventFilter(this);
        txtdatos.insert(index, le);
        connect(le, &QLineEdit::textChanged, this, [this, index] {
            alCambiar(index);
            if (escribiendo_ == 0) avanza(index);
        });
        ui::LeaveGuard::setRule(le, [this, index] { return validaCampo(index); });
        return le;
    };
    auto etiqueta = [&](int index, int minWidth) {
        auto *l = new QLabel(fraParamIni);
        l->setObjectName(QStringLiteral("lblDatos_%1").arg(index));
        l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        l->setAutoFillBackground(true);
        QPalette p = l->palette();
        p.setColor(QPalette::Window, kDescripcion);
        l->setPalette(p);
        l->setMinimumWidth(minWidth);
        lblDatos.insert(index, l);
        return l;
    };
    auto fila = [&](int row, const QString &caption, int box, int label, int width) {
        auto *cap = new QLabel(caption, fraParamIni);
        QLineEdit *le = caja(box);
        cap->setBuddy(le);
        g->addWidget(cap, row, 0);
        g->addWidget(le, row, 1);
        if (label >= 0) g->addWidget(etiqueta(label, width), row, 2, 1, 2);
    };

    // Year and closing date share a row.
    auto *capAno = new QLabel(QStringLiteral("A&ño:"), fraParamIni);
    QLineEdit *ano = caja(Ano);
    capAno->setBuddy(ano);
    g->addWidget(capAno, 1, 0);
    g->addWidget(ano, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Cierre estadístico:"), fraParamIni), 1, 2);
    mskFechaCierre = new ui::MaskedEdit(ui::MaskedEdit::Kind::Date, fraParamIni);
    mskFechaCierre->setObjectName(QStringLiteral("mskFechaCierre"));
    mskFechaCierre->setContextMenuPolicy(Qt::NoContextMenu);
    mskFechaCierre->installEventFilter(this);
    g->addWidget(mskFechaCierre, 1, 3);
    ui::LeaveGuard::setRule(mskFechaCierre, [this] { return validaFechaCierre(); });

    fila(2, QStringLiteral("Perfil:"), Perfil, 6, 260);
    fila(3, QStringLiteral("Institución:"), Institucion, 46, 260);
    txtdatos[Institucion]->setToolTip(QStringLiteral("Lugar Captura"));
    fila(4, QStringLiteral("Entidad:"), Estado, 3, 260);
    fila(5, QStringLiteral("Jurisdicción:"), Jurisdiccion, 4, 260);
    fila(6, QStringLiteral("Municipio:"), Municipio, 9, 260);
    fila(7, QStringLiteral("CLUES :"), Clues, 52, 360);
    txtdatos[Clues]->setToolTip(QStringLiteral("CLUES"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    const QStringList captions{QStringLiteral("&Aceptar"), QStringLiteral("&Cancelar"),
                               QStringLiteral("&Editar")};
    for (int i : {0, 2, 1}) {
        auto *b = new QPushButton(captions.at(i), this);
        b->setObjectName(QStringLiteral("cmdAccion_%1").arg(i));
        // Enter in a box moves on (its key filter); Enter on a button presses it.
        b->setAutoDefault(true);
        cmdAccion.insert(i, b);
        buttons->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, i] { cmdAccion_Click(i); });
    }
    cmdAccion[2]->setDefault(true);
    // Leaving a box for Cancelar runs no check.
    ui::LeaveGuard::setExempt(cmdAccion[1]);
    outer->addLayout(buttons);

    // Tab order: year, closing date, profile, institution, state, jurisdiction,
    // municipality, CLUES, Aceptar, Editar, Cancelar.
    QList<QWidget *> order{txtdatos[Ano],         mskFechaCierre,   txtdatos[Perfil],
                           txtdatos[Institucion], txtdatos[Estado], txtdatos[Jurisdiccion],
                           txtdatos[Municipio],   txtdatos[Clues],  cmdAccion[0],
                           cmdAccion[2],          cmdAccion[1]};
    for (int i = 0; i + 1 < order.size(); ++i) setTabOrder(order.at(i), order.at(i + 1));

    // The closing date opens only when the rules say so.
    bloquea(-1, true);
}

// ------------------------------------------------------------------ helpers

QString frmParamInicio::texto(int index) const {
    return txtdatos.value(index)->text();
}

void frmParamInicio::escribe(int index, const QString &text) {
    ++escribiendo_;
    txtdatos.value(index)->setText(text);
    --escribiendo_;
}

bool frmParamInicio::bloqueado(int index) const {
    QLineEdit *w = index < 0 ? mskFechaCierre : txtdatos.value(index);
    return w->isReadOnly();
}

void frmParamInicio::bloquea(int index, bool locked) {
    QLineEdit *w = index < 0 ? static_cast<QLineEdit *>(mskFechaCierre) : txtdatos.value(index);
    w->setReadOnly(locked);
    w->setFocusPolicy(locked ? Qt::NoFocus : Qt::StrongFocus);
}

void frmParamInicio::ilumina(QWidget *w, bool on) {
    if (on) {
        QPalette p = w->palette();
        p.setColor(QPalette::Base, kFoco);
        w->setPalette(p);
    } else {
        w->setPalette(QPalette());
    }
}

QString frmParamInicio::cierreMinimo(const QString &ano) {
    bool ok = false;
    const int y = ano.trimmed().toInt(&ok);
    if (!ok || y < 0 || y > 9998) return {};
    return QStringLiteral("31/03/") + QString::number(y + 1);
}

// ------------------------------------------------------------------ states

void frmParamInicio::modoConsulta() {
    cmdAccion[0]->hide();
    cmdAccion[2]->show();
    fraParamIni->setEnabled(false);
}

bool frmParamInicio::enEdicion() const {
    return fraParamIni->isEnabled();
}

void frmParamInicio::entraEdicion() {
    cmdAccion[0]->show();
    cmdAccion[2]->hide();
    fraParamIni->setEnabled(true);
    bloquea(-1, !(texto(Institucion).trimmed() == QLatin1String("01") && !bPerfilDelUsuario &&
                  session().bParamSinConfigurar == 0));
    txtdatos[Ano]->setFocus();
}

void frmParamInicio::llena(const StartParameters &p) {
    escribe(Ano, p.sAnoActual);
    mskFechaCierre->setText(p.sFechaCierre);
    escribe(Perfil, p.iPerfilAcceso < 0 ? QString() : QString::number(p.iPerfilAcceso));
    escribe(Institucion, p.sLugarCaptura);
    escribe(Estado, p.sEstadoActual);
    escribe(Jurisdiccion, p.sJurActual);
    escribe(Municipio, p.sMpoCaptura);
    escribe(Clues, p.sCluesCaptura);
}

StartParameters frmParamInicio::parametros() const {
    StartParameters p;
    p.sAnoActual = texto(Ano);
    p.sFechaCierre = mskFechaCierre->text();
    p.iPerfilAcceso = perfilDeTexto(texto(Perfil)).value_or(-1);
    p.sLugarCaptura = texto(Institucion);
    p.sEstadoActual = texto(Estado);
    p.sJurActual = texto(Jurisdiccion);
    p.sMpoCaptura = texto(Municipio);
    p.sCluesCaptura = texto(Clues);
    return p;
}

void frmParamInicio::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    if (!activado_) {
        activado_ = true;
        // Once the window is up, as the original's activation did.
        QTimer::singleShot(0, this, [this] {
            if (session().bParamSinConfigurar != 0 && alMostrarPrimeraConfiguracion())
                alMostrarPrimeraConfiguracion()(this);
            Form_Activate();
            primeraActivacionHecha_ = true;
        });
    }
}

bool frmParamInicio::event(QEvent *e) {
    if (e->type() == QEvent::WindowActivate && primeraActivacionHecha_) Form_Activate();
    return QDialog::event(e);
}

void frmParamInicio::Form_Activate() {
    const CurrentUser &u = session().UsuarioActual;
    if (!u.loggedIn()) return;
    const int perfilUsuario = u.PerfilId;
    // A new installation's first configuration chooses the installation's
    // profile: the box stays open and the first supervisor takes the profile
    // chosen (prAplicaParametrosInicio).
    if (session().bInstalacionNueva) {
        if (texto(Perfil).trimmed().isEmpty()) escribe(Perfil, QString::number(perfilUsuario));
        bPerfilPreguntado = true;
        return;
    }
    // Health-unit and forensic users configure only their own level.
    if (perfilUsuario == 3 || perfilUsuario == 4) bloquea(Perfil, true);
    if (texto(Perfil).trimmed().isEmpty()) {
        escribe(Perfil, QString::number(perfilUsuario));
        bloquea(Perfil, true);
    }
    if (valorCaja(texto(Perfil)) != perfilUsuario && !bPerfilPreguntado) {
        bPerfilPreguntado = true;
        const bool si =
            ui::ui().msgBox(QStringLiteral("El perfil del usuario no corresponde con la "
                                           "configuración actual\r\r¿Desea configurar el sistema "
                                           "con el perfil del usuario?"),
                            ui::Icon::Critical, ui::Buttons::YesNo,
                            QStringLiteral("Principal")) == ui::Answer::Yes;
        if (si) {
            escribe(Perfil, QString::number(perfilUsuario));
            bPerfilDelUsuario = true;
            entraEdicion();
        }
    }
    bPerfilPreguntado = true;
}

// ------------------------------------------------------------------ change rules

void frmParamInicio::alCambiar(int index) {
    const QString t = texto(index);
    const bool vacio = t.trimmed().isEmpty();
    const QString estado = texto(Estado);
    switch (index) {
    case Estado:
        lblDatos[3]->setText(vacio ? QString() : etiquetaEstado(t));
        if (!bloqueado(Clues)) escribe(Clues, QString());
        break;
    case Jurisdiccion:
        lblDatos[4]->setText(vacio ? QString() : etiquetaJurisdiccion(estado, formatoCeros(t, 2)));
        break;
    case Institucion: {
        if (vacio) {
            lblDatos[46]->setText(QString());
            break;
        }
        const QString dos = formatoCeros(t, 2);
        const Hallazgo h = buscaInstitucion(texto(Perfil), dos);
        lblDatos[46]->setText(h.descrip);
        if (h.encontrado() && dos != t) escribe(Institucion, dos);
        break;
    }
    case Perfil:
        lblDatos[6]->setText(vacio ? QString() : buscaPerfil(t).descrip);
        configuraPerfil();
        break;
    case Clues: lblDatos[52]->setText(vacio ? QString() : etiquetaClues(t)); break;
    case Municipio: {
        if (vacio) {
            lblDatos[9]->setText(QString());
            break;
        }
        const Hallazgo h = buscaMunicipio(estado, t);
        if (h.encontrado())
            lblDatos[9]->setText(h.descrip);
        else if (h.fila == Fila::No && t == QLatin1String("777"))
            lblDatos[9]->setText(QStringLiteral("OFICINA ESTATAL"));
        else
            lblDatos[9]->setText(QString());
        break;
    }
    default: break;
    }
}

void frmParamInicio::configuraPerfil() {
    // Every change starts from empty boxes.
    for (int b : {Institucion, Estado, Jurisdiccion, Municipio, Clues}) escribe(b, QString());

    // Per profile: each box open (empty) or locked with its fixed value, in the
    // order institution, state, jurisdiction, municipality, CLUES.
    struct Caja {
        bool abierta;
        const char *valor;
    };
    const QString p = texto(Perfil);
    QVector<Caja> tabla;
    if (p == QLatin1String("0"))
        tabla = {{true, ""}, {false, "36"}, {false, "88"}, {false, "888"}, {false, "9997"}};
    else if (p == QLatin1String("1"))
        tabla = {{true, ""}, {true, ""}, {false, "88"}, {false, "888"}, {false, "9997"}};
    else if (p == QLatin1String("2"))
        tabla = {{false, "01"}, {true, ""}, {true, ""}, {false, "888"}, {false, "9997"}};
    else if (p == QLatin1String("3"))
        tabla = {{true, ""}, {true, ""}, {false, "88"}, {false, "888"}, {true, ""}};
    else if (p == QLatin1String("4"))
        tabla = {{false, "08"}, {true, ""}, {false, "88"}, {true, ""}, {false, "9997"}};
    else
        return;  // the boxes stay empty and keep their locks
    const int cajas[] = {Institucion, Estado, Jurisdiccion, Municipio, Clues};
    for (int i = 0; i < 5; ++i) {
        bloquea(cajas[i], !tabla.at(i).abierta);
        escribe(cajas[i], QString::fromLatin1(tabla.at(i).valor));
    }
}

void frmParamInicio::avanza(int index) {
    if (bCampoRechazado) return;
    QLineEdit *box = txtdatos.value(index);
    if (box->text().trimmed().size() != box->maxLength()) return;
    // As if the operator had pressed Tab, once the key that filled the box is
    // handled: the box's leave check runs first.
    QTimer::singleShot(0, box, [box] {
        if (!box->hasFocus()) return;
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QCoreApplication::sendEvent(box, &tab);
    });
}

// ------------------------------------------------------------------ entering and leaving

bool frmParamInicio::falta(int index, const QString &mensaje) {
    if (!texto(index).trimmed().isEmpty()) return false;
    ui::ui().message(mensaje, ui::Icon::Exclamation);
    txtdatos[index]->setFocus();
    return true;
}

bool frmParamInicio::alEntrar(int index) {
    switch (index) {
    case Perfil: return !falta(Ano, QStringLiteral("Especifique el Año"));
    case Institucion: return !falta(Perfil, QStringLiteral("Especifique el Perfil"));
    case Estado:
    case Municipio: return !falta(Institucion, QStringLiteral("Especifique la Institución"));
    case Jurisdiccion: return !falta(Estado, QStringLiteral("Especifique la Entidad Federativa"));
    case Clues:
        if (falta(Institucion, QStringLiteral("Especifique la Institución"))) return false;
        if (falta(Estado, QStringLiteral("Especifique la Entidad Federativa"))) return false;
        if (texto(Institucion) == QLatin1String("01") &&
            falta(Jurisdiccion, QStringLiteral("Especifique la Jurisdicción Sanitaria")))
            return false;
        return true;
    default: return true;
    }
}

void frmParamInicio::alSalir(int index) {
    if (index != Ano && index != Institucion) return;
    if (index == Ano || texto(Institucion) != QLatin1String("01")) {
        const QString cierre = cierreMinimo(texto(Ano));
        if (!cierre.isEmpty()) mskFechaCierre->setText(cierre);
    }
    abreCierreSegunInstitucion();
}

void frmParamInicio::abreCierreSegunInstitucion() {
    bloquea(-1, !(texto(Institucion) == QLatin1String("01") && !bPerfilDelUsuario));
}

void frmParamInicio::despuesDeInstitucion() {
    // Only the health ministry's units are organised in jurisdictions.
    if (texto(Institucion) != QLatin1String("01")) {
        escribe(Jurisdiccion, QStringLiteral("88"));
        bloquea(Jurisdiccion, true);
    }
}

bool frmParamInicio::validaCampo(int index) {
    // A locked box holds what the window wrote into it.
    if (bloqueado(index)) return true;
    const QString t = texto(index);
    auto refusa = [this] {
        bCampoRechazado = true;
        return false;
    };
    // Refused with a pick list: the picked key goes into the box and the focus
    // stays there, so the check runs again when the operator leaves it.
    auto lista = [&](const auto &escoge) {
        bCampoRechazado = true;
        ui::ui().beep();
        if (const std::optional<QString> key = escoge()) escribe(index, *key);
        return false;
    };
    // A code accepted: written as the look-up found it.
    auto acepta = [&](const QString &valor) {
        escribe(index, valor);
        bCampoRechazado = false;
        return true;
    };

    switch (index) {
    case Ano: {
        QString msg;
        if (t.trimmed().isEmpty())
            msg = QStringLiteral("El año no puede ir vacío");
        else if (t.size() != 4)
            msg = QStringLiteral("El año debe tener 4 dígitos");
        else if (t < QLatin1String("2004"))
            msg = QStringLiteral("El año debe ser mayor o igual a 2004");
        else if (t > QLatin1String("9998"))
            // Its closing year (year + 1) could not be written as a date.
            msg = QStringLiteral("El año debe ser menor o igual a 9998");
        if (msg.isEmpty()) return true;
        ui::ui().message(msg, ui::Icon::Critical);
        ui::ui().beep();
        return refusa();
    }
    case Perfil: {
        const Fila f = buscaPerfil(t).fila;
        if (f == Fila::Si) {
            bCampoRechazado = false;
            return true;
        }
        if (f == Fila::Error) return refusa();
        if (const auto key = escogePerfil()) escribe(index, *key);
        return refusa();
    }
    case Institucion: {
        const QString dos = formatoCeros(t, 2);
        const Fila f = buscaInstitucion(texto(Perfil), dos).fila;
        if (f == Fila::Si) {
            escribe(index, dos);
            despuesDeInstitucion();
            return true;
        }
        if (f == Fila::Error) return refusa();
        bCampoRechazado = true;
        ui::ui().beep();
        if (const auto key = escogeInstitucion(texto(Perfil))) {
            escribe(index, *key);
            despuesDeInstitucion();
        }
        return false;
    }
    case Estado: {
        const QString inst = texto(Institucion);
        const QString dos = formatoCeros(t, 2);
        const Fila f = buscaEstado(inst, dos).fila;
        if (f == Fila::Si) return acepta(dos);
        if (f == Fila::Error) return refusa();
        return lista([&] { return escogeEstado(inst); });
    }
    case Jurisdiccion:
    case Municipio: {
        const QString estado = texto(Estado);
        if (estado.trimmed().isEmpty()) {
            // Nothing to check against yet: the state comes first.
            if (bloqueado(Estado)) return true;
            txtdatos[Estado]->setFocus();
            return false;
        }
        const bool jur = index == Jurisdiccion;
        const QString codigo = formatoCeros(t, jur ? 2 : 3);
        const Fila f =
            (jur ? buscaJurisdiccion(estado, codigo) : buscaMunicipio(estado, codigo)).fila;
        if (f == Fila::Si) return acepta(codigo);
        if (f == Fila::Error) return refusa();
        return lista([&] { return jur ? escogeJurisdiccion(estado) : escogeMunicipio(estado); });
    }
    case Clues: {
        const QString inst = texto(Institucion);
        if (inst.trimmed().isEmpty()) {
            if (bloqueado(Institucion)) return true;
            txtdatos[Institucion]->setFocus();
            return false;
        }
        const Fila f = buscaClues(t, inst).fila;
        if (f == Fila::Si) {
            bCampoRechazado = false;
            return true;
        }
        if (f == Fila::Error) return refusa();
        return lista([&] { return escogeClues(inst, texto(Perfil), texto(Estado)); });
    }
    default: return true;
    }
}

bool frmParamInicio::validaFechaCierre() {
    if (bloqueado(-1)) return true;
    const QDate d = QDate::fromString(mskFechaCierre->text(), QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid()) {
        ui::ui().message(QStringLiteral("Especifique una fecha correcta: 'dd/mm/aaaa'"),
                         ui::Icon::Exclamation);
        return false;
    }
    const int siguiente = valorCaja(texto(Ano)) + 1;
    if (d < QDate(siguiente, 3, 31)) {
        ui::ui().message(QStringLiteral("La fecha de cierre no puede ser menor al '31/03/") +
                             QString::number(siguiente) + QStringLiteral("'."),
                         ui::Icon::Exclamation);
        return false;
    }
    return true;
}

// ------------------------------------------------------------------ keys and focus

bool frmParamInicio::teclaEnCaja(int index, QKeyEvent *e) {
    QLineEdit *box = index < 0 ? static_cast<QLineEdit *>(mskFechaCierre) : txtdatos.value(index);
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter moves on as Tab does (the leave check has already run).
        focusNextChild();
        return true;
    case Qt::Key_Escape: cmdAccion_Click(1); return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Backspace: return false;
    default: break;
    }
    if (index < 0) return false;  // the date box takes its mask's keys
    const QString text = e->text();
    if (text.isEmpty()) return false;  // arrows, Delete, Home, End ...
    const QChar c = text.at(0);
    if (!c.isPrint() && !(e->modifiers() & Qt::ControlModifier)) return false;
    const QString up = text.toUpper();
    const QString &alfabeto = index == Clues ? kAlfanum : kDigitos;
    if (up.size() != 1 || !alfabeto.contains(up.at(0))) {
        ui::ui().beep();
        return true;
    }
    if (up != text) {
        box->insert(up);
        return true;
    }
    return false;
}

bool frmParamInicio::eventFilter(QObject *watched, QEvent *event) {
    int index = -2;
    if (watched == mskFechaCierre) {
        index = -1;
    } else {
        for (auto it = txtdatos.cbegin(); it != txtdatos.cend(); ++it)
            if (it.value() == watched) index = it.key();
    }
    if (index == -2) return QDialog::eventFilter(watched, event);
    auto *w = static_cast<QWidget *>(watched);
    switch (event->type()) {
    case QEvent::KeyPress: return teclaEnCaja(index, static_cast<QKeyEvent *>(event));
    case QEvent::FocusIn: {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // A box or picker closing gives the focus back: that is no entering.
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) break;
        if (index >= 0 && !alEntrar(index)) return true;  // sent elsewhere
        ilumina(w, true);
        if (index >= 0) {
            auto *le = static_cast<QLineEdit *>(w);
            QTimer::singleShot(0, le, [le] {
                if (le->hasFocus()) le->selectAll();
            });
        }
        break;
    }
    case QEvent::FocusOut: {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) break;
        ilumina(w, false);
        if (index >= 0) alSalir(index);
        break;
    }
    default: break;
    }
    return QDialog::eventFilter(watched, event);
}

// ------------------------------------------------------------------ buttons

void frmParamInicio::cmdAccion_Click(int index) {
    switch (index) {
    case 0:
        if (aceptar()) {
            resultado_ = Resultado::Aplicado;
            done(QDialog::Accepted);
        }
        break;
    case 1:
        // Nothing configured yet: there is nothing to run on.
        resultado_ =
            session().bParamSinConfigurar != 0 ? Resultado::TerminarPrograma : Resultado::Cancelado;
        done(QDialog::Rejected);
        break;
    case 2: entraEdicion(); break;
    default: break;
    }
}

void frmParamInicio::reject() {
    cmdAccion_Click(1);
}

bool frmParamInicio::aceptar() {
    auto aviso = [this](int index, const QString &msg, ui::Icon icon = ui::Icon::Exclamation) {
        ui::ui().message(msg, icon);
        QLineEdit *box = index < 0 ? static_cast<QLineEdit *>(mskFechaCierre) : txtdatos[index];
        // A box that must be filled is opened for it.
        if (index >= 0 && bloqueado(index)) bloquea(index, false);
        box->setFocus();
        return false;
    };
    auto vacio = [this](int index) { return texto(index).trimmed().isEmpty(); };

    if (vacio(Ano)) return aviso(Ano, QStringLiteral("Especifique el año a capturar"));
    if (vacio(Perfil))
        return aviso(Perfil, QStringLiteral("Es necesario que defina un perfil de captura"));
    if (texto(Institucion) == QLatin1String("01") && session().bParamSinConfigurar == 0) {
        const QDate d = QDate::fromString(mskFechaCierre->text(), QStringLiteral("dd/MM/yyyy"));
        if (!d.isValid()) return aviso(-1, QStringLiteral("Debe ingresar una fecha válida"));
    }
    const int perfil = valorCaja(texto(Perfil));
    if (!session().bInstalacionNueva && session().UsuarioActual.PerfilId > perfil)
        return aviso(
            Perfil,
            QStringLiteral("No puede configurar el sistema con un perfil superior al del usuario."),
            ui::Icon::Critical);

    struct Requisito {
        int box;
        const char *msg;
    };
    const Requisito inst{Institucion, "Especifique la Institución"};
    const Requisito edo{Estado, "Especifique la Entidad Federativa"};
    const Requisito jur{Jurisdiccion, "Especifique la Jurisdicción Sanitaria"};
    QVector<Requisito> req;
    const QString p = texto(Perfil);
    if (p == QLatin1String("0")) {
        req = {inst};
    } else if (p == QLatin1String("1")) {
        req = {inst, edo};
    } else if (p == QLatin1String("2")) {
        req = {edo, jur};
    } else if (p == QLatin1String("3")) {
        req = {edo, inst};
        if (texto(Institucion) == QLatin1String("01")) req << jur;
        req << Requisito{Clues, "Especifique la CLUES"};
    } else if (p == QLatin1String("4")) {
        req = {edo, {Municipio, "Especifique la localización del Servicio Médico Forense"}};
    }
    for (const Requisito &r : req)
        if (vacio(r.box)) return aviso(r.box, QString::fromUtf8(r.msg));

    catalog::cierraPlantilla();
    session().iPerfilAcceso = perfil;
    AplicaHooks hooks;
    hooks.alCrearBase = [this] {
        if (!bloqueado(Estado)) txtdatos[Estado]->setFocus();
    };
    const ResultadoAplica r = prAplicaParametrosInicio(parametros(), hooks);
    if (r == ResultadoAplica::Aplicado) return true;
    if (!db::cnBDOpen()) {
        // Not even the previous database could be opened again: the program
        // cannot go on.
        resultado_ = Resultado::TerminarPrograma;
        done(QDialog::Rejected);
        return false;
    }
    modoConsulta();
    return false;
}

// ------------------------------------------------------------------ opener

frmParamInicio *preparaParametrosInicio(int iModo, QWidget *parent) {
    session().bParamSinConfigurar = iModo;
    mdiPrincipal *main = mdiPrincipal::instance();
    // Every other window closes first, the last opened first, and is gone at
    // once: the working database may change under it. A window that keeps
    // itself open (a certificate being keyed whose operator chose to stay)
    // keeps the parameters window from opening.
    if (main) {
        QList<QMdiSubWindow *> hijas = main->mdiArea()->subWindowList(QMdiArea::CreationOrder);
        std::reverse(hijas.begin(), hijas.end());
        for (QMdiSubWindow *sub : hijas) {
            if (!sub->close()) return nullptr;
            delete sub;
        }
    }
    auto *f = new frmParamInicio(parent ? parent : main);
    if (iModo == 0) f->llena(leeParamInicioGuardados());
    f->modoConsulta();
    // Centred on the screen, not on the main window (still hidden at start-up).
    f->adjustSize();
    if (const QScreen *sc = f->screen()) {
        QRect r = f->frameGeometry();
        r.moveCenter(sc->availableGeometry().center());
        f->move(r.topLeft());
    }
    return f;
}

frmParamInicio::Resultado prAbreParametrosInicio(int iModo, QWidget *parent) {
    frmParamInicio *f = preparaParametrosInicio(iModo, parent);
    if (!f) return frmParamInicio::Resultado::Cancelado;
    f->exec();
    const auto r = f->resultado();
    delete f;
    catalog::cierraPlantilla();
    return r;
}

void prAbreParametrosInicioMenu(QWidget *parent) {
    if (prAbreParametrosInicio(0, parent) != frmParamInicio::Resultado::TerminarPrograma) return;
    db::closeCnBD();
    QCoreApplication::quit();
}

std::function<void(QWidget *)> &alMostrarPrimeraConfiguracion() {
    static std::function<void(QWidget *)> hook;
    return hook;
}

bool prAbreParametrosInicioArranque(int iModo) {
    return prAbreParametrosInicio(iModo) == frmParamInicio::Resultado::Aplicado;
}

}  // namespace duvo::startup
