#include "reports_engine/table_fit.h"

#include "common/ui/ui.h"
#include "reports_engine/document.h"
#include "reports_engine/engine.h"

#include <QFontMetricsF>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace duvo::report {

namespace {

// The widths of texts in one font, in millimetres, remembered: a list prints
// the same few values (sex, age, state) over and over.
class Medidor {
public:
    explicit Medidor(const Style &s) : fm_(fuenteDeEstilo(s)) {}
    double ancho(const QString &t) {
        auto it = anchos_.constFind(t);
        if (it != anchos_.constEnd()) return it.value();
        const double w = fm_.horizontalAdvance(t) * 25.4 / kDotsPerInch;
        if (anchos_.size() < 50000) anchos_.insert(t, w);
        return w;
    }
    // The widest line of a text (lines end at a line break); `cual` gets it.
    double renglon(const QString &t, QString *cual) {
        double m = 0;
        for (const QString &l : lineas(t)) {
            const double w = ancho(l);
            if (w > m) m = w, *cual = l;
        }
        return m;
    }
    // The widest word of a text: what a wrapped line does not break.
    double palabra(const QString &t, QString *cual) {
        double m = 0;
        for (const QString &l : lineas(t))
            for (const QString &p : l.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                const double w = ancho(p);
                if (w > m) m = w, *cual = p;
            }
        return m;
    }

private:
    static QStringList lineas(QString t) {
        t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        return t.split(QLatin1Char('\n'));
    }
    QFontMetricsF fm_;
    QHash<QString, double> anchos_;
};

// What one column needs: its widest line and its widest word among its
// caption (header font) and its values (detail font), text alone, and the
// texts that set them, to measure them again in another size.
struct Necesidad {
    QString linea, palabra, titulo, tituloPalabra;
    double anchoLinea = 0, anchoPalabra = 0;
    double palabraDeValor = 0;  // the widest word of the values alone
};

QList<Necesidad> mideColumnas(const Definition &def, const QVector<QVector<QVariant>> &rows,
                             const QHash<QString, int> &cols) {
    Medidor detalle(def.font), cabeza(def.table.headerStyle);
    QList<Necesidad> out;
    for (const Column &c : def.table.columns) {
        Necesidad n;
        const double tl = cabeza.renglon(c.caption, &n.titulo);
        const double tp = cabeza.palabra(c.caption, &n.tituloPalabra);
        double vl = 0, vp = 0;
        const auto col = cols.constFind(c.field.toUpper());
        if (col != cols.constEnd()) {
            for (int r = 0; r < rows.size(); ++r) {
                const QString v = formatValue(rows[r][col.value()], c.format);
                QString cual;
                const double l = detalle.renglon(v, &cual);
                if (l > vl) vl = l, n.linea = cual;
                // A word is never wider than its line: only a line wider than
                // the widest word so far can hold a wider one.
                if (l > vp) {
                    const double p = detalle.palabra(v, &cual);
                    if (p > vp) vp = p, n.palabra = cual;
                }
                if ((r & 4095) == 4095) ui::ui().processEvents();
            }
        }
        n.anchoLinea = std::max(tl, vl);
        n.anchoPalabra = std::max(tp, vp);
        n.palabraDeValor = vp;
        out << n;
    }
    return out;
}

void vuelveAMedir(const Definition &def, QList<Necesidad> *ns) {
    Medidor detalle(def.font), cabeza(def.table.headerStyle);
    for (Necesidad &n : *ns) {
        n.anchoLinea = std::max(cabeza.ancho(n.titulo), detalle.ancho(n.linea));
        n.palabraDeValor = detalle.ancho(n.palabra);
        n.anchoPalabra = std::max(cabeza.ancho(n.tituloPalabra), n.palabraDeValor);
    }
}

// Widths between each column's least and most that add up to `total` (which
// lies between their sums): every column up to a common level, those that
// need more held at it.
QList<double> reparte(const QList<double> &menos, const QList<double> &mas, double total) {
    auto suma = [&](double nivel) {
        double s = 0;
        for (int i = 0; i < mas.size(); ++i) s += std::clamp(nivel, menos[i], mas[i]);
        return s;
    };
    double lo = 0, hi = 0;
    for (double m : mas) hi = std::max(hi, m);
    for (int k = 0; k < 60; ++k) {
        const double mid = (lo + hi) / 2;
        (suma(mid) > total ? hi : lo) = mid;
    }
    QList<double> out;
    for (int i = 0; i < mas.size(); ++i) out << std::clamp(lo, menos[i], mas[i]);
    return out;
}

}  // namespace

std::shared_ptr<const Definition> tablaAjustada(const Definition &def,
                                                const QVector<QVector<QVariant>> &rows,
                                                const QHash<QString, int> &cols) {
    constexpr double kMinPt = 6;
    constexpr double kHolgura = 0.3;  // the page rounds positions to dots
    auto d = std::make_shared<Definition>(def);
    const double borde = 2 * Table::kCellPad + kHolgura;
    const double ancho = d->contentWidth();
    const int n = int(d->table.columns.size());
    QList<Necesidad> ns = mideColumnas(*d, rows, cols);
    auto palabras = [&] {
        double s = 0;
        for (const Necesidad &x : ns) s += x.anchoPalabra;
        return s;
    };
    const double texto = ancho - n * borde;  // what the texts themselves may take
    // A text's width grows with the size of its font: narrowed so that the
    // longest words fit side by side, then measured again in that size (the
    // font's sizes are whole dots, so a second step may be needed).
    for (int vuelta = 0; vuelta < 10 && d->font.pt > kMinPt && palabras() > texto; ++vuelta) {
        const double f = texto > 0 ? texto / palabras() : 0;
        auto menor = [&](double pt) {
            return std::max(kMinPt, std::min(pt - 0.1, std::floor(pt * f * 10) / 10));
        };
        d->font.pt = menor(d->font.pt);
        d->table.headerStyle.pt = menor(d->table.headerStyle.pt);
        vuelveAMedir(*d, &ns);
    }
    QList<double> menos, mas;
    for (const Necesidad &x : ns) {
        mas << x.anchoLinea + borde;
        menos << x.anchoPalabra + borde;
    }
    auto suma = [](const QList<double> &l) {
        double s = 0;
        for (double x : l) s += x;
        return s;
    };
    if (suma(mas) > ancho) {
        if (suma(menos) > ancho) {
            // Not even the words fit: the captions break first, then the
            // values' words, a column keeping room for one letter.
            for (int i = 0; i < n; ++i) menos[i] = ns[i].palabraDeValor + borde;
            if (suma(menos) > ancho) {
                const double letra = Medidor(d->font).ancho(QStringLiteral("M")) + borde;
                for (int i = 0; i < n; ++i) menos[i] = std::min(mas[i], letra);
            }
        }
        mas = suma(menos) > ancho ? menos : reparte(menos, mas, ancho);
    }
    d->setColumnWidths(mas);
    return d;
}

}  // namespace duvo::report
