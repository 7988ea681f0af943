#include "death_capture/windows/capture_window.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QFocusEvent>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSqlQuery>
#include <QVBoxLayout>
#include <algorithm>

#include "catalog_lookup/lookups.h"
#include "common/db/database.h"
#include "common/session.h"
#include "common/windows/leave_guard.h"
#include "common/ui/ui.h"
#include "death_capture/certificate_display.h"
#include "death_capture/windows/masked_box.h"
#include "death_record/field_model.h"

namespace duvo::capture {

using death_record::campo;
using death_record::camposCertDef;
using death_record::CatalogKind;
using death_record::ControlKind;
using death_record::FieldDef;

namespace {

const QString kTitulo = QStringLiteral("Certificado de Defunción");
const QString kTituloCopia = QStringLiteral("Certificados de Defunción");
const QString kNoAplica = QStringLiteral("NO APLICA");

// The ICD-10 code fields of the causes and the basic cause, in their order.
const std::array<int, 13> kCodigosCIE = {38, 42, 46, 50, 54, 58, 62, 66, 70, 74, 78, 82, 83};

bool esUnidadTiempo(int i) { return i >= 36 && i <= 80 && (i - 36) % 4 == 0; }

int anchoCampo(int i) {
    const FieldDef *f = death_record::txtCampo(i);
    return f ? f->width : 0;
}

// Leading digits of a text as a number, 0 when there are none.
long numeroInicial(const QString &s) {
    long n = 0;
    for (QChar c : s) {
        if (!c.isDigit()) break;
        n = n * 10 + c.digitValue();
        if (n > 100000000) break;
    }
    return n;
}

}  // namespace

// ---------------------------------------------------------------- hooks

std::function<void(frmCapCerDef &)> &frmCapCerDef::imprimeCertificado() {
    static std::function<void(frmCapCerDef &)> f;
    return f;
}
std::function<void(frmCapCerDef &)> &frmCapCerDef::abreBusqueda() {
    static std::function<void(frmCapCerDef &)> f;
    return f;
}
std::function<bool(frmCapCerDef &)> &frmCapCerDef::validaDatosCertDef() {
    static std::function<bool(frmCapCerDef &)> f;
    return f;
}
std::function<bool(frmCapCerDef &, int)> &frmCapCerDef::reglaCampo() {
    static std::function<bool(frmCapCerDef &, int)> f;
    return f;
}
std::function<bool(frmCapCerDef &, int)> &frmCapCerDef::reglaFecha() {
    static std::function<bool(frmCapCerDef &, int)> f;
    return f;
}

// ---------------------------------------------------------------- building

frmCapCerDef::frmCapCerDef(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmCapCerDef"));
    setWindowTitle(kTitulo);
    buildUi();
    // Load-time initialisation: only the mode flags.
    bModoAlta = false;
    bModoCambios = false;
}

frmCapCerDef::~frmCapCerDef() = default;

void frmCapCerDef::buildUi() {
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);

    // The button bar with the position label.
    Picture2 = new QWidget(this);
    Picture2->setObjectName(QStringLiteral("Picture2"));
    auto *bar = new QHBoxLayout(Picture2);
    bar->setContentsMargins(0, 0, 0, 0);
    const QStringList captions = {QStringLiteral("|<"), QStringLiteral("<"), QStringLiteral(">"),
                                  QStringLiteral(">|"), QStringLiteral("&Alta"),
                                  QStringLiteral("Ca&mbios"), QStringLiteral("&Grabar"),
                                  QStringLiteral("Ca&ncelar"), QStringLiteral("&Buscar"),
                                  QStringLiteral("B&orrar"), QStringLiteral("&Imprimir"),
                                  QStringLiteral("&Cerrar")};
    const QStringList tips = {QStringLiteral("Primero (Ctrl+P)"), QStringLiteral("Anterior (Ctrl+A)"),
                              QStringLiteral("Siguiente (Ctrl+S)"), QStringLiteral("Último (Ctrl+U)")};
    for (int i = 0; i < 12; ++i) {
        auto *b = new QPushButton(captions.at(i), Picture2);
        b->setObjectName(QStringLiteral("cmdMenu_%1").arg(i));
        // Narrow enough for the whole bar to fit a 1024-pixel screen.
        if (i < 4) {
            b->setToolTip(tips.at(i));
            b->setFixedWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("W>|W")) + 16);
        } else {
            b->setFixedWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("Cancelar")) + 24);
        }
        // Enter on a focused button presses it, as a click does.
        b->setAutoDefault(true);
        cmdMenu[i] = b;
        bar->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, i]() { cmdMenu_Click(i); });
    }
    // Cancelar is reached without the rule of the field being left.
    ui::LeaveGuard::setExempt(cmdMenu[7]);
    ui::LeaveGuard::setExempt(cmdMenu[11]);
    lblStatus = new QLabel(Picture2);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setMinimumWidth(90);
    bar->addSpacing(12);
    bar->addWidget(lblStatus);
    bar->addStretch(1);
    outer->addWidget(Picture2);

    scroll_ = new QScrollArea(this);
    scroll_->setWidgetResizable(true);
    auto *page = new QWidget;
    auto *pageLayout = new QVBoxLayout(page);
    scroll_->setWidget(page);
    outer->addWidget(scroll_, 1);

    // Controls outside the frames.
    auto *top = new QGridLayout;
    pageLayout->addLayout(top);
    int topCol = 0, topChk = 0;

    const QStringList marcos = death_record::marcosCertDef();
    std::array<QGridLayout *, 5> grids{};
    std::array<int, 5> rows{};
    for (int s = 0; s < 5; ++s) {
        fraCertDef[s] = new QGroupBox(marcos.value(s), page);
        fraCertDef[s]->setObjectName(QStringLiteral("fraCertDef_%1").arg(s));
        grids[s] = new QGridLayout(fraCertDef[s]);
        grids[s]->setColumnStretch(4, 1);
    }

    // The cause grid (item 20), built as one block inside frame 1.
    auto *causas = new QWidget;
    auto *cg = new QGridLayout(causas);
    cg->setContentsMargins(0, 0, 0, 0);
    const QStringList heads = death_record::causaEncabezados();
    cg->addWidget(new QLabel(heads.value(0)), 0, 1);
    cg->addWidget(new QLabel(heads.value(1)), 0, 2, 1, 3);
    cg->addWidget(new QLabel(heads.value(2)), 0, 5);
    for (int k = 0; k < 6; ++k) cg->addWidget(new QLabel(death_record::causaRenglon(k)), 1 + 2 * k, 0);
    bool causasPuestas = false;

    auto makeTxt = [&](const FieldDef &f) {
        auto *e = new QLineEdit;
        e->setObjectName(QStringLiteral("txtdatos_%1").arg(f.index));
        e->setMaxLength(std::max(1, f.width));
        // As wide as its longest entry (long texts scroll past 32 characters).
        const int chars = std::clamp(f.width, 2, 32);
        e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QString(chars, QLatin1Char('W'))) * 3 / 4 + 14);
        txtdatos[f.index] = e;
        return e;
    };
    auto makeDesc = [&](const FieldDef &f) -> QLabel * {
        if (f.lblDatos < 0) return nullptr;
        auto *l = new QLabel;
        l->setObjectName(QStringLiteral("lblDatos_%1").arg(f.lblDatos));
        l->setMinimumWidth(160);
        lblDatos.insert(f.lblDatos, l);
        return l;
    };

    for (const FieldDef &f : camposCertDef()) {
        const QString caption = QString::fromUtf8(f.caption);
        const bool cause = f.kind == ControlKind::Txt && f.index >= 35 && f.index <= 82;
        if (cause) {
            const int rel = f.index - 35;
            const int k = rel / 8, e = (rel % 8) / 4, fld = rel % 4;
            QLineEdit *w = makeTxt(f);
            w->setVisible(!f.hidden);  // the second entry of each line is built hidden
            const int r = 1 + 2 * k + e;
            if (fld == 0) cg->addWidget(w, r, 1);
            if (fld == 1) {
                cg->addWidget(w, r, 2);
                if (QLabel *l = makeDesc(f)) {
                    cg->addWidget(l, r, 3);
                    l->setMinimumWidth(90);
                    l->setVisible(e == 0);
                }
            }
            if (fld == 2) cg->addWidget(w, r, 4);
            if (fld == 3) cg->addWidget(w, r, 5);
            if (!causasPuestas) {
                grids[1]->addWidget(new QLabel(QStringLiteral("20. CAUSAS DE LA DEFUNCIÓN")), rows[1]++, 0, 1, 5);
                grids[1]->addWidget(causas, rows[1]++, 0, 1, 5);
                causasPuestas = true;
            }
            continue;
        }
        QWidget *control = nullptr;
        switch (f.kind) {
        case ControlKind::Txt:
            control = makeTxt(f);
            break;
        case ControlKind::Msk: {
            auto *m = new MaskedBox(f.form == death_record::StorageForm::Hour ? MaskedBox::Kind::Hour
                                                                               : MaskedBox::Kind::Date);
            m->setObjectName(QStringLiteral("mskDatos_%1").arg(f.index));
            mskDatos[f.index] = m;
            control = m;
            break;
        }
        case ControlKind::Chk: {
            auto *c = new QCheckBox(death_record::chkCaption(f.index));
            c->setObjectName(QStringLiteral("chkOpcion_%1").arg(f.index));
            c->setLayoutDirection(Qt::RightToLeft);
            chkOpcion[f.index] = c;
            control = c;
            break;
        }
        case ControlKind::Label: {
            Label5_4 = new QLabel;
            Label5_4->setObjectName(QStringLiteral("Label5_4"));
            Label5_4->setAutoFillBackground(true);
            // Wide enough for the longest description of the sheet types.
            Label5_4->setMinimumWidth(Label5_4->fontMetrics().horizontalAdvance(
                                          QStringLiteral("CERTIFICADO RECUPERADO (HOJA VERDE O FOTOCOPIA)")) +
                                      12);
            control = Label5_4;
            break;
        }
        }
        control->setVisible(!f.hidden);
        if (f.disabled) control->setEnabled(false);
        QLabel *desc = makeDesc(f);
        if (f.section < 0) {
            // The sheet type and the folios on the first line, the option boxes
            // on the second.
            if (f.kind == ControlKind::Chk) {
                top->addWidget(control, 1, topChk++, 1, 2, Qt::AlignLeft);
                ++topChk;
                continue;
            }
            top->addWidget(new QLabel(caption), 0, topCol++);
            top->addWidget(control, 0, topCol++, Qt::AlignLeft);
            continue;
        }
        QGridLayout *g = grids[f.section];
        int &r = rows[f.section];
        if (*f.heading) g->addWidget(new QLabel(QString::fromUtf8(f.heading)), r++, 0, 1, 5);
        if (f.kind != ControlKind::Chk) {
            auto *cap = new QLabel(caption);
            cap->setVisible(!f.hidden);
            // A long question goes on two lines instead of widening the form.
            if (caption.size() > 48) {
                cap->setWordWrap(true);
                cap->setMinimumWidth(cap->fontMetrics().horizontalAdvance(caption.left(48)));
            }
            g->addWidget(cap, r, 0);
        }
        g->addWidget(control, r, 1, Qt::AlignLeft);
        if (*f.unit) g->addWidget(new QLabel(QString::fromUtf8(f.unit)), r, 2);
        if (desc) g->addWidget(desc, r, 3, 1, 2);
        ++r;
    }
    top->setColumnStretch(std::max(topCol, topChk), 1);
    for (int s = 0; s < 5; ++s) pageLayout->addWidget(fraCertDef[s]);
    pageLayout->addStretch(1);

    // Reactions and the leave hooks.
    for (int i = 0; i < 121; ++i) {
        QLineEdit *e = txtdatos[i];
        if (!e) continue;
        connect(e, &QLineEdit::textChanged, this, [this, i]() { txtdatos_Change(i); });
        // Pasting goes through the box's character class (the key, the menu);
        // nothing is dropped in.
        e->setAcceptDrops(false);
        e->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(e, &QWidget::customContextMenuRequested, this, [this, e, i](const QPoint &pos) {
            QMenu *menu = e->createStandardContextMenu();
            for (QAction *a : menu->actions()) {
                if (a->objectName() != QLatin1String("edit-paste")) continue;
                disconnect(a, nullptr, e, nullptr);
                connect(a, &QAction::triggered, this, [this, i]() { pegaFiltrado(i); });
            }
            menu->exec(e->mapToGlobal(pos));
            delete menu;
        });
        ui::LeaveGuard::setRule(e, [this, i]() {
            if (!(bModoAlta || bModoCambios) || bPreparaAlta || bFinEdicion) return true;
            if (i == 0 && !bModoAlta) return true;
            auto &rule = reglaCampo();
            return rule ? rule(*this, i) : true;
        });
    }
    for (int i = 0; i < 5; ++i) {
        ui::LeaveGuard::setRule(mskDatos[i], [this, i]() {
            if (!(bModoAlta || bModoCambios) || bPreparaAlta || bFinEdicion) return true;
            auto &rule = reglaFecha();
            return rule ? rule(*this, i) : true;
        });
    }
    for (int i = 0; i < 7; ++i)
        connect(chkOpcion[i], &QCheckBox::stateChanged, this, [this, i]() { chkOpcion_Click(i); });

    // The window, its bar and its controls answer the browse keys.
    for (QWidget *w : findChildren<QWidget *>()) w->installEventFilter(this);

    fijaOrdenTabulacion();
    pintaTipoHoja(QString());
    lblStatus->setText(QStringLiteral("0 de 0"));
    resize(1000, 700);
}

// ---------------------------------------------------------------- helpers

QString frmCapCerDef::txt(int i) const { return txtdatos[i] ? txtdatos[i]->text() : QString(); }

void frmCapCerDef::setTxt(int i, const QString &text) {
    if (txtdatos[i]) txtdatos[i]->setText(text);
}

void frmCapCerDef::setEnabledTxt(int i, bool enabled) {
    if (txtdatos[i]) txtdatos[i]->setEnabled(enabled);
}

int frmCapCerDef::chk(int i) const {
    switch (chkOpcion[i]->checkState()) {
    case Qt::Checked: return 1;
    case Qt::PartiallyChecked: return 2;
    default: return 0;
    }
}

void frmCapCerDef::setChk(int i, int state) {
    QCheckBox *c = chkOpcion[i];
    if (state == 2) c->setTristate(true);
    c->setCheckState(state == 1 ? Qt::Checked : state == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
    if (state != 2) c->setTristate(false);
}

void frmCapCerDef::pintaTipoHoja(const QString &sTipoHoja) {
    const SheetColours c = coloresTipoHoja(sTipoHoja);
    QPalette p = Label5_4->palette();
    p.setColor(QPalette::WindowText, QColor(c.text.r, c.text.g, c.text.b));
    p.setColor(QPalette::Window, c.background.valid ? QColor(c.background.r, c.background.g, c.background.b)
                                                        : palette().color(QPalette::Button));
    Label5_4->setPalette(p);
}

void frmCapCerDef::muestraFallo(const QString &text) {
    ui::ui().setBusy(false);
    ui::ui().msgBox(text, ui::Icon::Critical, ui::Buttons::OK, kTituloCopia);
}

// ---------------------------------------------------------------- clear, show, position

void frmCapCerDef::LimpiaDatos_CertDef() {
    Label5_4->setText(QString());
    pintaTipoHoja(QString());
    for (int i = 0; i < 121; ++i) {
        QLineEdit *e = txtdatos[i];
        if (!e) continue;
        e->setText(QString());
        e->setMaxLength(std::max(1, anchoCampo(i)));
        e->setEnabled(true);
    }
    for (MaskedBox *m : mskDatos) {
        m->reset();
        m->setEnabled(true);
    }
    for (QCheckBox *c : chkOpcion) {
        c->setCheckState(Qt::Unchecked);
        c->setTristate(false);
        c->setEnabled(true);
    }
    chkOpcion[5]->setEnabled(false);
    chkOpcion[6]->setEnabled(false);
    certificadoMostrado_ = false;
    llave_ = LlaveCertificado();
}

void frmCapCerDef::prMuestraCertDef() {
    if (!rsCertDef.isOpen() || rsCertDef.RecordCount() == 0 || rsCertDef.isEOF() || rsCertDef.isBOF())
        return;
    // Read and convert the whole certificate before touching the window.
    QSqlError err;
    const QSqlRecord row = rsCertDef.readCurrent(&err);
    QString problem;
    std::optional<CertDisplay> cert;
    if (err.isValid())
        problem = db::errorNumber(err) ? db::errorText(err) : db::errorDescription(err);
    else
        cert = convertirCertificado(row, &problem);
    if (!cert) {
        LimpiaDatos_CertDef();
        if (!(bModoAlta || bModoCambios)) {
            cmdMenu[5]->setEnabled(false);
            cmdMenu[9]->setEnabled(false);
        }
        muestraFallo(problem);
        return;
    }

    LimpiaDatos_CertDef();
    {
        auto key = [&row](const char *c) { return row.value(QLatin1String(c)).toString(); };
        llave_ = {key("CEDOCAPT"), key("DEFFOLIO"), key("DEFFECH_DEF"), key("DEFEDOCAPT_CRE"),
                  key("DEFJURCAPT_CRE"), key("DEFINSTCAPT_CRE"), key("DEFCLUESCAPT_CRE"),
                  key("DEFMPOCAPT_CRE"), key("DEFNIVCAPT_CRE"), key("DEFTIPFORM")};
    }
    bCargando_ = true;
    for (const DisplayValue &v : cert->values) {
        const FieldDef &f = *v.field;
        switch (f.kind) {
        case ControlKind::Label: {
            QString s = v.text.left(1);
            if (s.isEmpty()) s = QStringLiteral(" ");
            session().sTipoHojaReg = s;
            pintaTipoHoja(s);
            Label5_4->setText(catalog::fnDescripcionCatalogo(
                catalog::lookup(QStringLiteral("CatTipoHojaCertificado"),
                                QStringLiteral("IdTipoHojaCertificado"), s)));
            break;
        }
        case ControlKind::Txt:
            if (!f.bound()) break;  // txtdatos(111)
            // A stored text longer than the box is shown whole, never cut.
            if (v.text.size() > txtdatos[f.index]->maxLength())
                txtdatos[f.index]->setMaxLength(v.text.size());
            setTxt(f.index, v.text);
            break;
        case ControlKind::Msk:
            mskDatos[f.index]->setBoxText(v.text);
            break;
        case ControlKind::Chk:
            setChk(f.index, f.bound() ? v.checkState : 0);
            break;
        }
    }
    bCargando_ = false;
    certificadoMostrado_ = true;
    // Change and delete follow the certificate now on display.
    if (!(bModoAlta || bModoCambios)) {
        const bool ok = permiteCambioBorrado();
        cmdMenu[5]->setEnabled(ok);
        cmdMenu[9]->setEnabled(ok);
    }
}

void frmCapCerDef::Actualiza_Ubicacion() {
    const int p = rsCertDef.AbsolutePosition();
    if (p == CertBrowser::kPosBOF) {
        rsCertDef.MoveFirst();
        LimpiaDatos_CertDef();
        prMuestraCertDef();
    } else if (p == CertBrowser::kPosEOF) {
        rsCertDef.MoveLast();
        LimpiaDatos_CertDef();
        prMuestraCertDef();
    }
    const int pos = rsCertDef.AbsolutePosition();
    lblStatus->setText(QStringLiteral("%1 de %2").arg(pos < 0 ? 0 : pos).arg(rsCertDef.RecordCount()));
}

void frmCapCerDef::ValidaFolioBuscarParaConsulta(const QString &sFolio) {
    rsCertDef.MoveFirst();
    if (rsCertDef.FindFolio(sFolio) && iBuscaMultiplePaso > 0) {
        // The k-th certificate of that folio, if the set holds that many.
        const QString folio = rsCertDef.folio();
        rsCertDef.Move(iBuscaMultiplePaso - 1);
        if (rsCertDef.isEOF() || rsCertDef.folio() != folio) {
            rsCertDef.FindFolio(sFolio);
        }
    }
    Actualiza_Ubicacion();
    LimpiaDatos_CertDef();
    prMuestraCertDef();
    iBuscaMultiplePaso = 0;
}

// ---------------------------------------------------------------- buttons

bool frmCapCerDef::permiteCambioBorrado() const {
    if (!certificadoMostrado_) return false;
    if (session().UsuarioActual.soloConsulta()) return false;
    return fnPermiteCambioBorrado(session().iPerfilAcceso, chk(5), chk(6));
}

void frmCapCerDef::prHabilitaMenuCertDef(int iModo) {
    const auto states = botonesPorModo(iModo, permiteCambioBorrado());
    if (!states) return;
    for (int i = 0; i < 12; ++i) cmdMenu[i]->setEnabled((*states)[i]);
    // Commands whose windows are not installed stay off.
    if (!abreBusqueda()) cmdMenu[8]->setEnabled(false);
    if (!imprimeCertificado()) cmdMenu[10]->setEnabled(false);
}

void frmCapCerDef::cmdMenu_Click(int index) {
    const bool editando = bModoAlta || bModoCambios;
    switch (index) {
    case 0:
        if (rsCertDef.RecordCount() == 0) {
            ui::ui().beep();
            return;
        }
        rsCertDef.MoveFirst();
        LimpiaDatos_CertDef();
        prMuestraCertDef();
        Actualiza_Ubicacion();
        prHabilitaMenuCertDef(0);
        return;
    case 1:
        if (!rsCertDef.isBOF()) rsCertDef.MovePrevious();
        if (rsCertDef.RecordCount() > 0 && rsCertDef.isBOF()) {
            ui::ui().beep();
            rsCertDef.MoveFirst();
        }
        if (!rsCertDef.isBOF()) {
            LimpiaDatos_CertDef();
            prMuestraCertDef();
        }
        Actualiza_Ubicacion();
        prHabilitaMenuCertDef(0);
        return;
    case 2:
        if (!rsCertDef.isEOF()) rsCertDef.MoveNext();
        if (rsCertDef.RecordCount() > 0 && rsCertDef.isEOF()) {
            ui::ui().beep();
            rsCertDef.MoveLast();
        }
        if (!rsCertDef.isEOF()) {
            LimpiaDatos_CertDef();
            prMuestraCertDef();
        }
        Actualiza_Ubicacion();
        prHabilitaMenuCertDef(0);
        return;
    case 3:
        if (rsCertDef.RecordCount() == 0) {
            ui::ui().beep();
            return;
        }
        rsCertDef.MoveLast();
        LimpiaDatos_CertDef();
        prMuestraCertDef();
        Actualiza_Ubicacion();
        prHabilitaMenuCertDef(0);
        return;
    case 4: Alta(); return;
    case 5: Cambios(); return;  // judged again inside, whatever the buttons show
    case 6: Grabar(); return;
    case 7: Cancelar(); return;
    case 9: Borrar(); return;
    case 8:
        if (auto &open = abreBusqueda()) open(*this);
        return;
    case 10:
        if (editando || !certificadoMostrado_) return;
        if (auto &print = imprimeCertificado()) print(*this);
        return;
    case 11: {
        // The close handler asks first in add or edit mode and closes the set.
        if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
            sub->close();
        else
            close();
        return;
    }
    default:
        return;
    }
}

namespace {
// The browse command of Ctrl+P, Ctrl+A, Ctrl+S and Ctrl+U; -1 for other keys.
int comandoNavegacion(int key) {
    switch (key) {
    case Qt::Key_P: return 0;
    case Qt::Key_A: return 1;
    case Qt::Key_S: return 2;
    case Qt::Key_U: return 3;
    default: return -1;
    }
}

Qt::KeyboardModifiers modificadores(const QKeyEvent *e) {
    return e->modifiers() &
           (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
}
}  // namespace

void frmCapCerDef::notaTeclaNavegacion(QKeyEvent *e) {
    if (comandoNavegacion(e->key()) < 0) return;
    if (modificadores(e) == Qt::ControlModifier)
        teclaConCtrl_ = e->key();
    else if (teclaConCtrl_ == e->key())
        teclaConCtrl_ = 0;
}

bool frmCapCerDef::teclaNavegacion(QKeyEvent *e) {
    const int cmd = comandoNavegacion(e->key());
    if (cmd < 0) return false;
    // The command runs when the letter comes up. Ctrl may already be up by then
    // (a quick hand lets go of it first): the letter then counts when it went
    // down with Ctrl alone held.
    const Qt::KeyboardModifiers mods = modificadores(e);
    const bool conCtrl = mods == Qt::ControlModifier ||
                         (mods == Qt::NoModifier && teclaConCtrl_ == e->key());
    if (!e->isAutoRepeat() && teclaConCtrl_ == e->key()) teclaConCtrl_ = 0;
    if (bModoAlta || bModoCambios || !conCtrl) return false;
    cmdMenu_Click(cmd);
    return true;
}

void frmCapCerDef::keyPressEvent(QKeyEvent *e) {
    notaTeclaNavegacion(e);
    QWidget::keyPressEvent(e);
}

void frmCapCerDef::keyReleaseEvent(QKeyEvent *e) {
    if (teclaNavegacion(e)) return;
    QWidget::keyReleaseEvent(e);
}

bool frmCapCerDef::eventFilter(QObject *watched, QEvent *e) {
    auto indexOf = [watched](const auto &array) -> int {
        for (int i = 0; i < static_cast<int>(array.size()); ++i)
            if (array[i] && static_cast<QObject *>(array[i]) == watched) return i;
        return -1;
    };
    // Focus moves caused by a box or a menu popping up (and their return) are no
    // entering or leaving of a field.
    auto propio = [e]() {
        const Qt::FocusReason r = static_cast<QFocusEvent *>(e)->reason();
        return r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason;
    };
    switch (e->type()) {
    case QEvent::KeyPress: {
        auto *ke = static_cast<QKeyEvent *>(e);
        notaTeclaNavegacion(ke);
        if (const int i = indexOf(txtdatos); i >= 0) return txtdatos_KeyPress(i, ke);
        if (const int i = indexOf(mskDatos); i >= 0) return mskDatos_KeyPress(i, ke);
        if (const int i = indexOf(chkOpcion); i >= 0) return chkOpcion_KeyPress(i, ke);
        break;
    }
    case QEvent::KeyRelease: {
        if (watched == this) break;
        auto *ke = static_cast<QKeyEvent *>(e);
        if (teclaNavegacion(ke)) return true;
        if (const int i = indexOf(txtdatos); i >= 0) txtdatos_KeyUp(i, ke);
        break;
    }
    case QEvent::MouseButtonRelease:
        // No selection paste with the middle button: pasting goes through the classes.
        if (indexOf(txtdatos) >= 0 && static_cast<QMouseEvent *>(e)->button() == Qt::MiddleButton)
            return true;
        break;
    case QEvent::FocusIn: {
        // A button brings the window back to its first fields.
        for (QPushButton *b : cmdMenu)
            if (watched == b) ventanaArriba();
        if (!propio()) break;
        if (const int i = indexOf(txtdatos); i >= 0) txtdatos_GotFocus(i);
        if (const int i = indexOf(mskDatos); i >= 0) mskDatos_GotFocus(i);
        break;
    }
    case QEvent::FocusOut: {
        if (!propio()) break;
        if (const int i = indexOf(txtdatos); i >= 0) txtdatos_LostFocus(i);
        if (const int i = indexOf(mskDatos); i >= 0) mskDatos_LostFocus(i);
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, e);
}

// ---------------------------------------------------------------- change reactions

void frmCapCerDef::describe(int i) {
    const FieldDef *f = death_record::txtCampo(i);
    if (!f || f->lblDatos < 0) return;
    QLabel *label = lblDatos.value(f->lblDatos);
    if (!label) return;
    const QString text = txt(i);
    if (text.trimmed().isEmpty()) {
        label->clear();
        return;
    }
    QSqlError err;
    QString d;
    switch (i) {
    case 15: d = catalog::fnDescripcionEstado(text, 1, &err); break;
    case 25: d = catalog::fnDescripcionEstado(text, 3, &err); break;
    case 29:
    case 106: d = catalog::fnDescripcionEstado(text, 4, &err); break;
    case 16: d = catalog::fnDescripcionMunicipio(txt(15), text, 0, &err); break;
    case 26: d = catalog::fnDescripcionMunicipio(txt(25), text, 0, &err); break;
    case 30: d = catalog::fnDescripcionMunicipio(txt(29), text, 4, &err); break;
    case 107: d = catalog::fnDescripcionMunicipio(txt(106), text, 4, &err); break;
    case 17: d = catalog::fnDescripcionLocalidad(txt(15), txt(16), text, 0, &err); break;
    case 27: d = catalog::fnDescripcionLocalidad(txt(25), txt(26), text, 0, &err); break;
    case 31: d = catalog::fnDescripcionLocalidad(txt(29), txt(30), text, 0, &err); break;
    case 108: d = catalog::fnDescripcionLocalidad(txt(106), txt(107), text, 0, &err); break;
    case 110: {
        catalog::CatalogLookup q;
        q.table = QStringLiteral("CATJURISD");
        q.keyColumns = {QStringLiteral("EDO"), QStringLiteral("JUR")};
        q.values = {txt(25), text};
        d = catalog::fnDescripcionCatalogo(q, {}, &err);
        break;
    }
    default: {
        if (f->catalog == CatalogKind::None || !f->catTable) return;
        catalog::CatalogLookup q = catalog::lookup(QString::fromLatin1(f->catTable),
                                                   QString::fromLatin1(f->catKey), text);
        q.column = QString::fromLatin1(f->catText ? f->catText : "Descrip");
        // The window's own filters: the age key never shows "5", a cause's time
        // unit never "8", the first affiliation never "88".
        if (i == 9) q.excluded = {QStringLiteral("5")};
        if (esUnidadTiempo(i)) q.excluded = {QStringLiteral("8")};
        if (i == 20) q.excluded = {QStringLiteral("88")};
        d = catalog::fnDescripcionCatalogo(q, f->catalog == CatalogKind::Icd10 ? QStringLiteral("CB")
                                                                               : QString(),
                                           &err);
        break;
    }
    }
    if (err.isValid()) {
        ui::ui().setStatus(db::errorText(err));
        d.clear();
    }
    // While keying an unknown code leaves the label empty (its rule judges it on
    // leaving); a stored certificate shows it as unknown.
    if (d == catalog::cveInexistente() && !bCargando_) d.clear();
    label->setText(d);
}

void frmCapCerDef::advance(int i) {
    if (!(bModoAlta || bModoCambios) || bCambioPorCodigo) return;
    const int width = anchoCampo(i);
    if (width <= 0 || txt(i).trimmed().size() != width) return;
    QWidget *w = txtdatos[i];
    if (!w->hasFocus()) return;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
}

void frmCapCerDef::txtdatos_Change(int i) {
    const bool outer = !bCambioEnCurso;
    if (outer) bCambioEnCurso = true;
    const bool editando = bModoAlta || bModoCambios;

    auto empties = [this](std::initializer_list<int> list) {
        for (int k : list) setTxt(k, QString());
    };

    switch (i) {
    case 9: {  // age key
        const QString key = txt(9);
        const QString t = key.trimmed();
        if (t.isEmpty()) {
            lblDatos.value(17)->clear();
            break;
        }
        setTxt(10, QString());
        describe(9);
        if (t == QLatin1String("9")) {
            setTxt(10, QStringLiteral("999"));
            setEnabledTxt(10, false);
        }
        if (key == QLatin1String("0") || key == QLatin1String("1") || key == QLatin1String("2") ||
            key == QLatin1String("4")) {
            setTxt(8, QStringLiteral("88"));
            setEnabledTxt(8, false);
        }
        if (t == QLatin1String("8")) {
            setTxt(10, QStringLiteral("888"));
            setEnabledTxt(10, false);
        }
        if (t != QLatin1String("8") && t != QLatin1String("9")) habilitaCampo(10);
        const QString kin = txt(95).trimmed();
        const bool kinYoung = kin == QLatin1String("01") || kin == QLatin1String("02") ||
                              kin == QLatin1String("03") || kin == QLatin1String("07");
        if (kinYoung && !bCargando_) {
            static const QStringList young = {"0", "1", "2", "4", "5"};
            if (young.contains(t)) {
                ui::ui().msgBox(QStringLiteral("Actualizar la información del campo 25. Parentesco con el(la) "
                                               "fallecido(a), ya que no es congruente con la edad."),
                                ui::Icon::Exclamation, ui::Buttons::OK, kTitulo);
                setTxt(95, QString());
            } else if (t == QLatin1String("3")) {
                ui::ui().msgBox(QStringLiteral("Actualizar la información del campo 25. Parentesco con el(la) "
                                               "fallecido(a)."),
                                ui::Icon::Exclamation, ui::Buttons::OK, kTitulo);
                setTxt(95, QString());
            }
        }
        break;
    }
    case 10: {  // age
        if (!editando) break;
        for (int k : {8, 13, 18, 19}) {
            bCambioPorCodigo = true;
            setTxt(k, QString());
        }
        const QString kin = txt(95), key = txt(9);
        const long age = numeroInicial(txt(10));
        if (kin == QLatin1String("06") && key == QLatin1String("3") && age > 80) setTxt(95, QString());
        if (kin == QLatin1String("04") && key == QLatin1String("3") && age > 90) setTxt(95, QString());
        bCambioPorCodigo = true;
        break;
    }
    case 113:  // weight in kilograms
        if (editando && !txt(113).trimmed().isEmpty() && txt(11).trimmed().isEmpty()) {
            bCambioPorCodigo = true;
            setTxt(11, QStringLiteral("000"));
        }
        break;
    case 15: describe(15); empties({16, 17, 7}); break;
    case 16: describe(16); empties({17, 7}); break;
    case 17: describe(17); empties({7}); break;
    case 25: describe(25); empties({26, 27, 118, 110}); break;
    case 26: describe(26); empties({27, 118, 110}); break;
    case 27: describe(27); empties({118, 110}); break;
    case 29: describe(29); empties({30, 31, 28}); break;
    case 30: describe(30); empties({31, 28}); break;
    case 31: describe(31); empties({28}); break;
    case 106:
        describe(106);
        setTxt(107, QStringLiteral("888"));
        setTxt(108, QStringLiteral("8888"));
        break;
    case 107: describe(107); empties({108}); break;
    case 22:  // site
        describe(22);
        habilitaCampo(23);
        setTxt(23, QString());
        habilitaCampo(117);
        setTxt(117, QString());
        break;
    case 117:  // CLUES
        describe(117);
        if (txt(22) != QLatin1String("11") && editando) {
            setTxt(24, QString());
            setTxt(25, session().sEstadoActual);
            empties({26, 27, 118});
        }
        break;
    case 87: {  // presumed violence type
        const QString t = txt(87).trimmed();
        describe(87);
        if (t.isEmpty()) break;
        static const int block[] = {32, 29, 30, 31, 28};
        if (t == QLatin1String("1")) {
            for (int k : block) setTxt(k, QString());
            for (int k : block) setEnabledTxt(k, true);
        } else {
            const QStringList values = {kNoAplica, "88", "888", "8888", kNoAplica};
            for (int n = 0; n < 5; ++n) setTxt(block[n], values.at(n));
            for (int k : block) setEnabledTxt(k, false);
        }
        if (t == QLatin1String("2")) {
            setTxt(90, QString());
            setEnabledTxt(90, true);
        } else {
            setTxt(90, QStringLiteral("88"));
            setEnabledTxt(90, false);
        }
        break;
    }
    default:
        if (esUnidadTiempo(i)) {  // a cause's time unit and its duration
            const int dur = i + 1;
            const QString t = txt(i).trimmed();
            txtdatos[dur]->setEnabled(true);
            txtdatos[dur]->setReadOnly(false);
            setTxt(dur, QString());
            if (t == QLatin1String("8") || t == QLatin1String("9")) {
                setTxt(dur, t == QLatin1String("8") ? QStringLiteral("888") : QStringLiteral("999"));
                txtdatos[dur]->setEnabled(false);
                txtdatos[dur]->setReadOnly(true);
            }
            describe(i);
        } else {
            describe(i);
        }
        break;
    }

    if (outer) advance(i);
    if (outer) bCambioEnCurso = false;
}

void frmCapCerDef::chkOpcion_Click(int i) {
    if (!(bModoAlta || bModoCambios)) return;
    const bool checked = chk(i) != 0;
    switch (i) {
    case 0:
        if (!checked) {
            Activa_CIE(0, false);
            chkOpcion[1]->setEnabled(true);
        } else {
            Activa_CIE(bModoAlta ? 1 : 3, false);
            chkOpcion[1]->setEnabled(false);
        }
        break;
    case 1:
        if (bModoAlta)
            Activa_Lesiones(checked ? 1 : 0, false);
        else
            Activa_Lesiones(checked ? 3 : 2, false);
        break;
    case 4:
        Activa_Rectificacion(checked ? 1 : 0);
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------- dependent blocks

void frmCapCerDef::Activa_CIE(int iAccion, bool NoActivabRegresa) {
    if (!NoActivabRegresa) bCambioPorCodigo = true;
    if (iAccion == 0) {
        for (int k : kCodigosCIE) {
            setTxt(k, QString());
            setEnabledTxt(k, false);
        }
    } else if (iAccion == 2) {
        for (int k : kCodigosCIE) setEnabledTxt(k, false);
    }
    if (!NoActivabRegresa) bCambioPorCodigo = false;
}

void frmCapCerDef::Activa_Lesiones(int iAccion, bool NoActivabRegresa) {
    if (!NoActivabRegresa) bCambioPorCodigo = true;
    switch (iAccion) {
    case 0: {
        const std::pair<int, const char *> block[] = {
            {87, "8"}, {88, "8"}, {89, "88"}, {90, "88"}, {91, "NO APLICA"}, {92, "NO APLICA"},
            {32, "NO APLICA"}, {28, "NO APLICA"}, {29, "88"}, {30, "888"}, {31, "8888"}};
        for (const auto &[k, v] : block) setTxt(k, QString::fromLatin1(v));
        fraCertDef[2]->setEnabled(false);
        for (int k : {103, 104, 105}) setTxt(k, QStringLiteral("88888"));
        setTxt(106, QStringLiteral("88"));
        mskDatos[4]->setBoxText(QStringLiteral("88/88/8888"));
        break;
    }
    case 1:
        for (int k : {87, 88, 89, 90, 91, 92, 32, 28, 31, 30, 29}) setTxt(k, QString());
        fraCertDef[2]->setEnabled(true);
        break;
    case 2: fraCertDef[2]->setEnabled(false); break;
    case 3: fraCertDef[2]->setEnabled(true); break;
    default: break;
    }
    if (!NoActivabRegresa) bCambioPorCodigo = false;
}

void frmCapCerDef::Activa_Rectificacion(int iAccion) {
    bCambioPorCodigo = true;
    if (iAccion == 0 || iAccion == 1) {
        for (int k = 35; k <= 83; ++k) setTxt(k, QString());
        setChk(2, 0);
        setChk(3, 0);
    }
    bCambioPorCodigo = false;
}

void frmCapCerDef::ValGeograficos_333435_a_8s(int i) {
    int colonia = -1, jur = -1;
    switch (i) {
    case 15: colonia = 7; break;
    case 25: colonia = 118; jur = 110; break;
    case 29: colonia = 28; break;
    case 106: break;
    default: return;
    }
    const QString s = txt(i);
    const int mpo = i + 1, loc = i + 2;
    bool enabled = true;
    QString vMpo, vLoc, vCol, vJur;
    if (s == QLatin1String("99")) {
        vMpo = "999"; vLoc = "9999"; vCol = "SE IGNORA"; vJur = "99";
    } else if (s == QLatin1String("00")) {
        vMpo = "000"; vLoc = "0000"; vCol = "NO ESPECIFICADO"; vJur = "00";
    } else if (s == QLatin1String("33") || s == QLatin1String("34") || s == QLatin1String("35")) {
        vMpo = "888"; vLoc = "8888"; vCol = kNoAplica; vJur = "88";
        enabled = false;
    }
    const bool write = !vMpo.isEmpty();
    if (write) {
        setTxt(mpo, vMpo);
        setTxt(loc, vLoc);
    }
    setEnabledTxt(mpo, enabled);
    setEnabledTxt(loc, enabled);
    if (colonia >= 0 && write) setTxt(colonia, vCol);
    if (jur >= 0 && write) setTxt(jur, vJur);
    if (colonia >= 0) setEnabledTxt(colonia, enabled);
    if (jur >= 0) setEnabledTxt(jur, enabled);
}

bool frmCapCerDef::ValidaAuxCIE1_AccV_Complemento(int iIndice) const {
    const QString t = txt(iIndice);
    if (t.isEmpty()) return false;
    static const QString letters = QStringLiteral("STVWXY");
    return letters.contains(t.at(0), Qt::CaseSensitive);
}

void frmCapCerDef::ValidaAuxCIE1_AccV() {
    bool any = false;
    for (int k : kCodigosCIE) any = ValidaAuxCIE1_AccV_Complemento(k) || any;
    setChk(1, any ? 1 : 0);
}

void frmCapCerDef::ValidaAuxEdad1() {
    const std::pair<int, const char *> values[] = {{112, "8"}, {8, "88"}, {18, "8"}, {13, "8"}, {19, "01"}};
    for (const auto &[k, v] : values) {
        setTxt(k, QString::fromLatin1(v));
        setEnabledTxt(k, false);
    }
}

void frmCapCerDef::habilitaCampo(int index) { setEnabledTxt(index, true); }

// ---------------------------------------------------------------- locks of a loaded record

void frmCapCerDef::Validacion_de_Bloqueo_Generica() {
    auto is = [this](int i, std::initializer_list<const char *> values) {
        const QString t = txt(i);
        for (const char *v : values)
            if (t == QLatin1String(v)) return true;
        return false;
    };
    if (is(112, {"8"})) setEnabledTxt(112, false);
    if (is(113, {"999", "888"})) setEnabledTxt(11, false);
    if (is(114, {"9", "8"})) setEnabledTxt(115, false);
    if (is(9, {"9", "8"})) setEnabledTxt(10, false);
    if (is(6, {"000000000"})) setEnabledTxt(6, false);
    if (is(15, {"33", "34", "35"})) {
        setTxt(16, QStringLiteral("888"));
        setTxt(17, QStringLiteral("8888"));
        setTxt(7, kNoAplica);
        for (int k : {16, 17, 7}) setEnabledTxt(k, false);
    }
    if (is(19, {"88"})) setEnabledTxt(19, false);
    if (is(8, {"88"})) setEnabledTxt(8, false);
    if (is(18, {"8"})) setEnabledTxt(18, false);
    if (is(20, {"01", "99", "00"})) {
        setEnabledTxt(21, false);
        setTxt(21, kNoAplica);
        setEnabledTxt(116, false);
        setTxt(116, QStringLiteral("00"));
    }
    {
        catalog::CatalogLookup q = catalog::lookup(QStringLiteral("CatCLUES"), QStringLiteral("CLUES"),
                                                   txt(117), {"9997", "9998", "9999"});
        q.column = QStringLiteral("NOM_UNI");
        const QString d = catalog::fnDescripcionCatalogo(q);
        if (d != catalog::cveInexistente()) {
            setEnabledTxt(23, false);
        } else if (txt(117) == QLatin1String("9997")) {
            setEnabledTxt(117, false);
            setEnabledTxt(23, false);
        }
    }
    if (is(25, {"33", "34", "35"})) {
        setTxt(26, QStringLiteral("888"));
        setTxt(27, QStringLiteral("8888"));
        setTxt(118, kNoAplica);
        setTxt(110, QStringLiteral("88"));
        for (int k : {26, 27, 118, 110}) setEnabledTxt(k, false);
    }
    for (int k : {33, 34, 84, 85, 86})
        if (is(k, {"8"})) setEnabledTxt(k, false);
    if (is(95, {"88"})) setEnabledTxt(95, false);
    if (is(96, {"8", "5", "4"})) {
        setTxt(97, QStringLiteral("8888888"));
        setEnabledTxt(97, false);
    }
    if (is(120, {"8"})) setEnabledTxt(120, false);
    for (int u = 36; u <= 80; u += 4)
        if (is(u, {"9", "8"})) setEnabledTxt(u + 1, false);
}

// ---------------------------------------------------------------- sheet type, level, institution

void frmCapCerDef::prAplicaTipoHojaCertDef(const QString &sTipoHoja) {
    Session &s = session();
    if (!sTipoHoja.isEmpty()) s.sTipoHojaSel = sTipoHoja.left(1);
    const bool alta = s.bCapturaAlta;
    if (!alta && !s.bCapturaCambios) return;
    const int nivel = s.iPerfilAcceso;
    if (nivel < 0 || nivel > 4) return;
    const bool inst01 = s.sLugarCaptura == QLatin1String("01");
    const int accion = alta ? 0 : 2;
    const bool nar = alta;  // add mode keeps the caller's bCambioPorCodigo

    auto sections = [this](bool with4) {
        for (int k : {0, 1, 3}) fraCertDef[k]->setEnabled(true);
        if (with4) fraCertDef[4]->setEnabled(true);
        else fraCertDef[4]->setEnabled(false);
    };
    auto sheetRule = [&]() {
        if (!inst01) {
            s.sTipoHojaSel = QStringLiteral("2");
            pintaTipoHoja(s.sTipoHojaSel);
            fraCertDef[4]->setEnabled(false);
        } else if (s.sTipoHojaSel == QLatin1String("1")) {
            pintaTipoHoja(s.sTipoHojaSel);
        } else if (s.sTipoHojaSel == QLatin1String("2")) {
            pintaTipoHoja(s.sTipoHojaSel);
            fraCertDef[4]->setEnabled(false);
        } else {
            pintaTipoHoja(QString());
        }
    };
    auto forcedCopy = [&]() {
        s.sTipoHojaSel = QStringLiteral("2");
        pintaTipoHoja(s.sTipoHojaSel);
        fraCertDef[4]->setEnabled(false);
    };
    auto indicator = [&]() {
        Label5_4->setText(catalog::fnDescripcionCatalogo(
            catalog::lookup(QStringLiteral("CatTipoHojaCertificado"),
                            QStringLiteral("IdTipoHojaCertificado"), s.sTipoHojaSel)));
    };
    auto codesOff = [this]() {
        for (int k : kCodigosCIE) setEnabledTxt(k, false);
    };
    auto basicCause = [&]() {
        if (txt(83).isEmpty()) return;
        setChk(0, 1);
        chkOpcion[1]->setEnabled(false);
        ValidaAuxCIE1_AccV();
    };
    auto locks = [this](bool e6, bool e5) {
        chkOpcion[6]->setEnabled(e6);
        chkOpcion[5]->setEnabled(e5);
    };
    auto site = [&]() {
        if (alta) setTxt(22, s.sLugarCaptura);
    };
    auto derecho2 = [&]() {
        if (alta) setTxt(116, QStringLiteral("88"));
    };
    auto tickCIE = [&]() {
        setChk(0, 1);
        chkOpcion[1]->setEnabled(true);
        ValidaAuxCIE1_AccV();
    };

    switch (nivel) {
    case 0:
        sections(true);
        if (alta && !inst01) chkOpcion[1]->setEnabled(true);
        Activa_Lesiones(accion, nar);
        if (!inst01) chkOpcion[0]->setEnabled(false);
        Activa_CIE(accion, nar);
        locks(inst01, inst01);
        site();
        sheetRule();
        indicator();
        if (alta) {
            derecho2();
            chkOpcion[1]->setEnabled(true);
        } else {
            basicCause();
        }
        break;
    case 1:
    case 2:
        sections(true);
        Activa_Lesiones(accion, nar);
        if (nivel == 2 && !inst01) locks(false, false);
        if (!inst01) chkOpcion[0]->setEnabled(false);
        Activa_CIE(accion, nar);
        if (nivel == 1) locks(false, inst01);
        if (nivel == 2 && inst01 && !alta) locks(false, false);
        site();
        sheetRule();
        indicator();
        tickCIE();
        derecho2();
        break;
    case 3:
    case 4:
        // Section 4 is closed in add mode; in edit mode the forced copy closes it.
        sections(alta ? false : fraCertDef[4]->isEnabled());
        Activa_Lesiones(accion, nar);
        locks(false, false);
        chkOpcion[1]->setEnabled(false);
        chkOpcion[0]->setEnabled(false);
        codesOff();
        if (alta && nivel == 3) {
            setTxt(22, s.sLugarCaptura);
            setTxt(117, s.sCluesCaptura);
            ObtenDatosCLUES(txt(117));
            setEnabledTxt(23, false);
        }
        forcedCopy();
        indicator();
        if (alta) {
            derecho2();
            chkOpcion[1]->setEnabled(true);
        } else {
            basicCause();
        }
        break;
    }
}

// ---------------------------------------------------------------- age-dependent fields

void frmCapCerDef::prValidaParentescoEdad() {
    if (txt(9).trimmed() != QLatin1String("3")) return;
    const long age = numeroInicial(txt(10).trimmed());
    const QString kin = txt(95).trimmed();
    static const QStringList doubtful = {"01", "03", "13"};
    static const QStringList refused = {"01", "02", "03", "07", "13"};
    if (age > 12 && doubtful.contains(kin)) {
        const bool yes = ui::ui().msgBox(
                             QStringLiteral("¿Es correcto el parentesco del fallecido seleccionado?: ") + kin,
                             ui::Icon::Question, ui::Buttons::YesNo, {}, 0) == ui::Answer::Yes;
        if (!yes) {
            ui::ui().msgBox(QStringLiteral("Complete la información referente a parentesco del fallecido"),
                            ui::Icon::Information, ui::Buttons::OK);
            setTxt(95, QString());
        }
    } else if (age < 8 && refused.contains(kin)) {
        ui::ui().msgBox(QStringLiteral("Actualizar la información del campo 25. Parentesco con el "
                                       "fallecido(a). No es congruente con la edad."),
                        ui::Icon::None, ui::Buttons::OK);
        setTxt(95, QString());
    }
    if (age <= 3) {
        setTxt(19, QStringLiteral("88"));
        setEnabledTxt(19, false);
    } else if (!txtdatos[19]->isEnabled()) {
        setTxt(19, QString());
        setEnabledTxt(19, true);
    }
    if (age <= 10) {
        setTxt(8, QStringLiteral("88"));
        setEnabledTxt(8, false);
        setTxt(18, QStringLiteral("8"));
        setEnabledTxt(18, false);
    } else {
        if (!txtdatos[8]->isEnabled()) {
            setTxt(8, QString());
            setEnabledTxt(8, true);
        }
        if (!txtdatos[18]->isEnabled()) {
            setTxt(18, QString());
            setEnabledTxt(18, true);
        }
    }
}

// ---------------------------------------------------------------- the capture unit's data

void frmCapCerDef::ObtenDatosCLUES(const QString &sCLUES) {
    const QString c = sCLUES.trimmed();
    if (c == QLatin1String("9998") || c == QLatin1String("9999")) return;
    QSqlDatabase db = db::cnBD();
    {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (q.prepare(QStringLiteral(
                "SELECT CATCLUES.CVE_ENT, CATCLUES.CVE_MUN, CATCLUES.CVE_LOC, CATCLUES.DOMICIL, "
                "CatSitios.IDSITIO, CATCLUES.NOM_UNI FROM CATCLUES LEFT JOIN CatSitios "
                "ON CATCLUES.INST = CatSitios.INST WHERE CATCLUES.CLUES = ?")) &&
            (q.addBindValue(sCLUES), q.exec()) && q.next()) {
            const QString ent = q.value(0).toString(), mun = q.value(1).toString(),
                          loc = q.value(2).toString(), dom = q.value(3).toString(),
                          sitio = q.value(4).toString(), nom = q.value(5).toString();
            q.finish();
            setTxt(22, sitio);
            setTxt(23, nom);
            setTxt(117, sCLUES);
            setTxt(24, dom);
            setTxt(25, ent);
            setTxt(26, mun);
            setTxt(27, loc);
            setTxt(118, QStringLiteral("NO ESPECIFICADO"));
        }
    }
    QSqlQuery j(db);
    j.setForwardOnly(true);
    if (j.prepare(QStringLiteral(
            "SELECT CATJURISD.JUR FROM CATJURISD INNER JOIN CatJurisdMpo "
            "ON (CATJURISD.JUR = CatJurisdMpo.JUR) AND (CATJURISD.EDO = CatJurisdMpo.EDO) "
            "WHERE CATJURISD.JUR NOT IN ('00','88','99') AND CATJURISD.EDO = ? AND CatJurisdMpo.MPO = ?"))) {
        j.addBindValue(txt(25));
        j.addBindValue(txt(26));
        if (j.exec()) {
            QStringList found;
            while (j.next()) found << j.value(0).toString();
            j.finish();
            if (found.size() == 1) setTxt(110, found.first());
        }
    }
}

}  // namespace duvo::capture
