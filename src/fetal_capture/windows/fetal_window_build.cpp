// The fetal death window's building: its controls made from the control table
// (text boxes, lists, the date and hour pickers) and laid out as the paper form.

#include "fetal_capture/windows/fetal_window.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QValidator>
#include <QVBoxLayout>
#include <algorithm>

#include "common/ui/ui.h"
#include "common/windows/focus_visible.h"
#include "common/windows/leave_guard.h"
#include "fetal_capture/windows/fetal_pickers.h"

namespace duvo::fetal_capture {

namespace {

// A text box of several lines (the cause descriptions) with a maximum length.
class CajaMultilinea : public QPlainTextEdit {
public:
    explicit CajaMultilinea(int maximo) : maximo_(maximo) {
        setTabChangesFocus(true);
        setLineWrapMode(QPlainTextEdit::WidgetWidth);
        connect(this, &QPlainTextEdit::textChanged, this, [this] { recorta(); });
    }
    int maximo() const { return maximo_; }

protected:
    // Pasted text arrives upper-cased, as typed text does.
    void insertFromMimeData(const QMimeData *source) override {
        if (source && source->hasText()) insertPlainText(source->text().toUpper());
    }

private:
    void recorta() {
        const QString t = toPlainText();
        if (t.size() <= maximo_) return;
        QTextCursor c = textCursor();
        const int pos = std::min(c.position(), maximo_);
        QSignalBlocker b(this);
        setPlainText(t.left(maximo_));
        c = textCursor();
        c.setPosition(pos);
        setTextCursor(c);
    }
    int maximo_;
};

// What the operator puts into a box by pasting goes the way typed keys go:
// upper-cased, or only its digits in a digit box. Text written from code
// (a stored certificate) is shown as stored.
class Mayusculas : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString &input, int &) const override {
        input = input.toUpper();
        return Acceptable;
    }
};

class Digitos : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString &input, int &pos) const override {
        QString d;
        for (int i = 0; i < input.size(); ++i) {
            if (input.at(i).isDigit() && input.at(i).unicode() < 128)
                d += input.at(i);
            else if (i < pos)
                --pos;
        }
        input = d;
        return Acceptable;
    }
};

QString s(const char *t) {
    return QString::fromUtf8(t);
}

// Width of a box for n characters.
int anchoPara(const QWidget *w, int n) {
    return w->fontMetrics().horizontalAdvance(QString(n, QLatin1Char('W'))) * 3 / 4 + 16;
}

}  // namespace

// ---------------------------------------------------------------- building

frmCapCerDefFetal::frmCapCerDefFetal(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmCapCerDefFetal"));
    // Named like its menu item, so that the operator (and the window list) can
    // tell it from the other child windows.
    setWindowTitle(QStringLiteral("Certificado de Muerte Fetal"));
    construye();
}

frmCapCerDefFetal::~frmCapCerDefFetal() {
    for (QWidget *w : std::as_const(controles_)) ui::LeaveGuard::setRule(w, {});
}

QColor frmCapCerDefFetal::colorUsable() {
    return QApplication::palette().color(QPalette::Base);
}
QColor frmCapCerDefFetal::colorBloqueado() {
    return QApplication::palette().color(QPalette::Button);
}

QWidget *frmCapCerDefFetal::creaControl(const QString &nombre) {
    const ControlFetal *c = controlFetal(nombre);
    QWidget *w = nullptr;
    switch (c->tipo) {
        case TipoControl::Texto:
            if (c->multilinea) {
                auto *m = new CajaMultilinea(c->ancho);
                m->setFixedHeight(m->fontMetrics().lineSpacing() * 2 + 12);
                m->setMinimumWidth(anchoPara(m, 40));
                w = m;
            } else {
                auto *e = new QLineEdit;
                e->setMaxLength(c->ancho);
                // The mother's age reads like the number it is.
                if (nombre == QLatin1String("txt_21")) e->setAlignment(Qt::AlignRight);
                // As wide as its entry, up to 24 characters (longer texts scroll); the
                // unit's name has a row of its own.
                e->setFixedWidth(anchoPara(
                    e, nombre == QLatin1String("txt_10_1") ? 48 : std::clamp(c->ancho, 2, 24)));
                if (cajaNumerica(nombre))
                    e->setValidator(new Digitos(e));
                else
                    e->setValidator(new Mayusculas(e));
                w = e;
            }
            break;
        case TipoControl::Lista: {
            auto *b = new QComboBox;
            b->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
            b->setMinimumContentsLength(20);
            b->view()->setMinimumWidth(anchoPara(b, 40));
            // A choice runs the list's rule; one made by typing its first
            // characters runs it once the search has settled (busqueda_).
            connect(b, &QComboBox::currentIndexChanged, this, [this, nombre] {
                if (!escribiendo_ && busqueda_ != nombre) ctl_.alElegir(nombre);
            });
            w = b;
            break;
        }
        case TipoControl::Fecha:
            w = new SelectorFecha;
            break;
        case TipoControl::Hora:
            w = new SelectorHora;
            break;
    }
    w->setObjectName(nombre);
    w->installEventFilter(this);
    // The wheel scrolls the certificate: it neither gives a list or a picker
    // the focus nor changes its value unless the control already has the focus.
    if (w->focusPolicy() == Qt::WheelFocus) w->setFocusPolicy(Qt::StrongFocus);
    controles_.insert(nombre, w);
    nombres_.insert(w, nombre);
    orden_ << w;
    // The control's rule runs when it is left (Cancelar excepted).
    ui::LeaveGuard::setRule(w, [this, nombre] {
        terminaBusqueda();
        return ctl_.alSalir(nombre);
    });
    return w;
}

void frmCapCerDefFetal::construye() {
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);
    outer->setSpacing(4);

    // Heading: the title, the folio and the sheet type.
    auto *cabeza = new QHBoxLayout;
    auto *titulo = new QLabel(s("CERTIFICADO DE MUERTE FETAL"));
    QFont ft = titulo->font();
    ft.setBold(true);
    ft.setPointSize(ft.pointSize() + 2);
    titulo->setFont(ft);
    cabeza->addWidget(titulo);
    cabeza->addSpacing(16);
    cabeza->addWidget(new QLabel(s("FOLIO :")));
    txtFolio = static_cast<QLineEdit *>(creaControl(kFolio));
    {
        QFont f = txtFolio->font();
        f.setBold(true);
        f.setPointSize(12);
        txtFolio->setFont(f);
        QPalette p = txtFolio->palette();
        p.setColor(QPalette::Text, Qt::red);
        txtFolio->setPalette(p);
        txtFolio->setFixedWidth(
            txtFolio->fontMetrics().horizontalAdvance(QStringLiteral("0000000000")) + 16);
    }
    cabeza->addWidget(txtFolio);
    cabeza->addSpacing(16);
    cabeza->addWidget(new QLabel(s("FORMATO CAPTURADO DESDE:")));
    lblTipoforCaptura = new QLabel;
    lblTipoforCaptura->setObjectName(QStringLiteral("lblTipoforCaptura"));
    {
        QFont f = lblTipoforCaptura->font();
        f.setBold(true);
        lblTipoforCaptura->setFont(f);
        QPalette p = lblTipoforCaptura->palette();
        p.setColor(QPalette::WindowText, Qt::red);
        lblTipoforCaptura->setPalette(p);
        lblTipoforCaptura->setWordWrap(true);
        lblTipoforCaptura->setMinimumWidth(220);
        // Room for a description of two lines, so the bar does not move.
        lblTipoforCaptura->setMinimumHeight(lblTipoforCaptura->fontMetrics().lineSpacing() * 2);
    }
    cabeza->addWidget(lblTipoforCaptura, 1);
    outer->addLayout(cabeza);

    // The button bar.
    auto *barra = new QHBoxLayout;
    const struct {
        const char *nombre, *caption, *tip;
    } defs[kBotones] = {
        {"btnNuevo", "&Alta", "Alta certificado"},
        {"btnModificacion", "&Cambios", "Cambio al certificado"},
        {"btnGuardar", "&Grabar", "Grabar datos"},
        {"btnCancelar", "Ca&ncelar", "Cancelar Alta/Cambio"},
        {"btnEliminar", "B&orrar", "Borrar certificado actual"},
        {"btnBuscar", "&Buscar", "Busquedas"},
    };
    for (int i = 0; i < kBotones; ++i) {
        auto *b = new QPushButton(s(defs[i].caption));
        b->setObjectName(s(defs[i].nombre));
        b->setToolTip(s(defs[i].tip));
        b->setFixedWidth(
            std::max(64, b->fontMetrics().horizontalAdvance(QStringLiteral("Cancelar")) + 24));
        b->setAutoDefault(true);  // Enter on a focused button presses it
        botones[i] = b;
        barra->addWidget(b);
        const Boton cual = static_cast<Boton>(i);
        connect(b, &QPushButton::clicked, this, [this, cual] { pulsa(cual); });
    }
    // Cancelar is reached without the rule of the control being left.
    ui::LeaveGuard::setExempt(boton(Boton::btnCancelar));
    barra->addStretch(1);
    outer->addLayout(barra);

    // The certificate, in a scrolling page.
    scroll_ = new QScrollArea(this);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    // The certificate is always taller than the work area: the scroll bar is
    // part of the window's width.
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    pagina_ = new QWidget;
    auto *pl = new QVBoxLayout(pagina_);
    pl->setContentsMargins(0, 0, 0, 0);
    scroll_->setWidget(pagina_);
    outer->addWidget(scroll_, 1);

    for (int m = 0; m < 5; ++m) {
        pnl[m] = new QGroupBox(captionMarco(m + 1), pagina_);
        pnl[m]->setObjectName(QStringLiteral("pnl0%1").arg(m + 1));
        pl->addWidget(pnl[m]);
    }
    pl->addStretch(1);

    // ---- helpers of the layout ----
    auto caption = [](const QString &nombre) {
        auto *l = new QLabel(controlFetal(nombre)->captionText());
        l->setWordWrap(true);
        l->setFixedWidth(170);
        return l;
    };
    auto etiqueta = [this](const QString &nombre) {
        auto *l = new QLabel;
        l->setObjectName(nombre);
        l->setMinimumWidth(150);
        etiquetas_.insert(nombre, l);
        return l;
    };
    // A caption and its control at (row, column pair).
    auto par = [&](QGridLayout *g, int fila, int col, const QString &nombre, int span = 1,
                   const QString &extra = {}) {
        QLabel *l = caption(nombre);
        if (!extra.isEmpty()) l->setText(l->text() + QLatin1Char('\n') + extra);
        g->addWidget(l, fila, col * 2);
        g->addWidget(creaControl(nombre), fila, col * 2 + 1, 1, span, Qt::AlignLeft);
    };
    auto rejilla = [](QWidget *padre) {
        auto *g = new QGridLayout(padre);
        g->setHorizontalSpacing(8);
        g->setVerticalSpacing(4);
        return g;
    };
    auto subMarco = [&](QGridLayout *g, int fila, const char *titulo) {
        auto *b = new QGroupBox(s(titulo));
        g->addWidget(b, fila, 0, 1, 5);
        return rejilla(b);
    };
    // A place block: state, municipality and locality with their
    // descriptions on the left, colonia and street on the right.
    auto lugar = [&](QGridLayout *g, const char *item) {
        const QString i = QString::fromLatin1(item);
        for (int k = 0; k < 3; ++k) {
            const QString n = QStringLiteral("txt_%1_%2").arg(i).arg(5 - k);
            g->addWidget(caption(n), k, 0);
            auto *h = new QHBoxLayout;
            h->addWidget(creaControl(n));
            h->addWidget(etiqueta(QStringLiteral("lbl_%1_%2").arg(i).arg(5 - k)), 1);
            g->addLayout(h, k, 1);
        }
        for (int k = 0; k < 2; ++k) {
            const QString n = QStringLiteral("txt_%1_%2").arg(i).arg(2 - k);
            g->addWidget(caption(n), k, 2);
            g->addWidget(creaControl(n), k, 3, Qt::AlignLeft);
        }
        g->setColumnStretch(1, 1);
    };
    // A name in three boxes under their headings.
    auto nombre = [&](QGridLayout *g, int fila, const char *item) {
        const QString i = QString::fromLatin1(item);
        g->addWidget(caption(QStringLiteral("txt_%1n").arg(i)), fila + 1, 0);
        auto *h = new QGridLayout;
        const QStringList titulos = {s("Nombre(s)"), s("Apellido paterno"), s("Apellido materno")};
        const QStringList sufijos = {QStringLiteral("n"), QStringLiteral("p"), QStringLiteral("m")};
        for (int k = 0; k < 3; ++k) {
            h->addWidget(new QLabel(titulos[k]), 0, k);
            h->addWidget(creaControl(QStringLiteral("txt_%1%2").arg(i, sufijos[k])), 1, k);
        }
        g->addLayout(h, fila, 1, 2, 4, Qt::AlignLeft);
    };

    // ---- pnl01: items 1 to 14 ----
    {
        QGridLayout *g = rejilla(pnl[0]);
        par(g, 0, 0, QStringLiteral("cbo_1"));
        par(g, 0, 1, QStringLiteral("txt_2"), 1, s("(Semanas)"));
        par(g, 1, 0, QStringLiteral("txt_3"), 1, s("(Gramos)"));
        par(g, 1, 1, QStringLiteral("cbo_4"));
        QGridLayout *p5 = subMarco(g, 2, "5. ATENCION PRENATAL");
        par(p5, 0, 0, QStringLiteral("cbo_5_1"));
        par(p5, 0, 1, QStringLiteral("txt_5_2"));
        p5->setColumnStretch(4, 1);
        par(g, 3, 0, QStringLiteral("cbo_6"));
        par(g, 3, 1, QStringLiteral("cbo_7"));
        par(g, 4, 0, QStringLiteral("cbo_7_1"));
        {
            g->addWidget(caption(QStringLiteral("dtpFecha_8")), 5, 0);
            auto *h = new QHBoxLayout;
            h->addWidget(creaControl(QStringLiteral("dtpFecha_8")));
            h->addWidget(creaControl(QStringLiteral("dtpHr_8")));
            h->addStretch(1);
            g->addLayout(h, 5, 1, 1, 3);
        }
        lugar(subMarco(g, 6, "9. DOMICILIO DONDE OCURRIO LA EXPULSIÓN O EXTRACCIÓN"), "9");
        QGridLayout *p10 = subMarco(g, 7, "10. SITIO DE LA EXPULSION O EXTRACCIÓN ");
        par(p10, 0, 0, QStringLiteral("cbo_10"));
        par(p10, 0, 1, QStringLiteral("txt_10_2"));
        par(p10, 1, 0, QStringLiteral("txt_10_1"), 3);
        p10->setColumnStretch(4, 1);
        par(g, 8, 0, QStringLiteral("cbo_11"));
        par(g, 8, 1, QStringLiteral("cbo_12"));
        par(g, 9, 0, QStringLiteral("cbo_13"));
        par(g, 9, 1, QStringLiteral("txt_13"));
        QGridLayout *p14 = subMarco(g, 10, "14. VIOLENCIA");
        par(p14, 0, 0, QStringLiteral("cbo_14_1"));
        par(p14, 0, 1, QStringLiteral("cbo_14_2"));
        p14->setColumnStretch(4, 1);
        g->setColumnStretch(4, 1);
    }

    // ---- pnl02: items 15 and 16 ----
    {
        QGridLayout *g = rejilla(pnl[1]);
        auto *encabezado = new QLabel(s("Descripción de las Causas"));
        g->addWidget(encabezado, 0, 1);
        // The focused control is always in view; a cause line shows with the headings.
        ui::keepFocusVisible(scroll_, [marco = pnl[1], encabezado](QWidget *w) -> QWidget * {
            return marco->isAncestorOf(w) ? encabezado : nullptr;
        });
        g->addWidget(new QLabel(s("La causa fue:")), 0, 2);
        g->addWidget(new QLabel(s("Código CIE")), 0, 3);
        const struct {
            const char *linea, *etiqueta;
            const char *parte;
        } lineas[] = {
            {"a", "a)", "Parte I"}, {"b", "b)", nullptr},       {"c", "c)", nullptr},
            {"d", "d)", nullptr},   {"a_II", "a)", "Parte II"}, {"b_II", "b)", nullptr},
        };
        int fila = 1;
        for (const auto &l : lineas) {
            if (l.parte) {
                auto *p = new QLabel(s(l.parte));
                QFont f = p->font();
                f.setBold(true);
                p->setFont(f);
                g->addWidget(p, fila++, 0, 1, 2);
            }
            const QString k = QString::fromLatin1(l.linea);
            g->addWidget(new QLabel(s(l.etiqueta)), fila, 0, Qt::AlignTop);
            g->addWidget(creaControl(QStringLiteral("txt_15_") + k), fila, 1);
            g->addWidget(creaControl(QStringLiteral("cbo_15_") + k), fila, 2, Qt::AlignTop);
            g->addWidget(creaControl(QStringLiteral("txt_15_CIE_") + k), fila, 3, Qt::AlignTop);
            ++fila;
        }
        g->addWidget(new QLabel(controlFetal(QStringLiteral("txt_16"))->captionText()), fila, 0, 1,
                     2, Qt::AlignRight);
        g->addWidget(creaControl(QStringLiteral("txt_16")), fila, 2, Qt::AlignLeft);
        g->setColumnStretch(1, 1);
    }

    // ---- pnl03: items 17 to 28 ----
    {
        QGridLayout *g = rejilla(pnl[2]);
        nombre(g, 0, "17");
        par(g, 2, 0, QStringLiteral("txt_18"));
        par(g, 2, 1, QStringLiteral("cbo_19"));
        par(g, 3, 0, QStringLiteral("cbo_20"));
        par(g, 3, 1, QStringLiteral("txt_21"), 1, s("(Años)"));
        par(g, 4, 0, QStringLiteral("cbo_22"));
        lugar(subMarco(g, 5, "23. RESIDENCIA HABITUAL"), "23");
        par(g, 6, 0, QStringLiteral("cbo_24"));
        par(g, 6, 1, QStringLiteral("cbo_25"));
        par(g, 7, 0, QStringLiteral("cbo_25_1"));
        par(g, 8, 0, QStringLiteral("cbo_26"));
        par(g, 8, 1, QStringLiteral("txt_26_1"));
        QGridLayout *p27 = subMarco(g, 9, "27. EN LOS EMBARAZOS ANTERIORES A ÉSTE TUVO :");
        par(p27, 0, 0, QStringLiteral("txt_27_1"));
        par(p27, 0, 1, QStringLiteral("txt_27_2"));
        p27->setColumnStretch(4, 1);
        par(g, 10, 0, QStringLiteral("cbo_28"));
        par(g, 10, 1, QStringLiteral("txt_28_1"));
        g->setColumnStretch(4, 1);
    }

    // ---- pnl04: items 29 and 30 ----
    {
        QGridLayout *g = rejilla(pnl[3]);
        nombre(g, 0, "29");
        par(g, 2, 0, QStringLiteral("cbo_30"));
        g->setColumnStretch(4, 1);
    }

    // ---- pnl05: items 31 to 37 ----
    {
        QGridLayout *g = rejilla(pnl[4]);
        par(g, 0, 0, QStringLiteral("cbo_31"));
        par(g, 0, 1, QStringLiteral("txt_32"), 1, s("(Número de cédula profesional)"));
        nombre(g, 1, "33");
        lugar(subMarco(g, 3, "34 DOMICILIO"), "34");
        par(g, 4, 0, QStringLiteral("txt_35"));
        par(g, 4, 1, QStringLiteral("cbo_36"));
        par(g, 5, 0, QStringLiteral("dtpFecha_37"));
        g->setColumnStretch(4, 1);
    }

    // The window is as wide as the certificate: nothing scrolls sideways.
    scroll_->setMinimumWidth(pagina_->minimumSizeHint().width() +
                             scroll_->verticalScrollBar()->sizeHint().width() + 2);

    // Tab and Enter follow the paper form from the folio to the certification
    // date, then the buttons.
    QList<QWidget *> cadena = orden_;
    for (QPushButton *b : botones) cadena << b;
    for (int i = 0; i + 1 < cadena.size(); ++i) QWidget::setTabOrder(cadena[i], cadena[i + 1]);
}

}  // namespace duvo::fetal_capture
