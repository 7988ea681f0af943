/*
 * Parses ListaCatalogos.txt into key-value pairs and turns its CATCOUNT and CAT1 .. CATn entries
 * into the tables to update. ListaCatalogos::lee must run first; entradasCatalogo then reads only
 * through valor and contiene and hands back its list only when every entry is valid.
 */
#include "maintenance/catalog_list.h"

#include <cmath>

#include "formats/codepage.h"

namespace duvo::maintenance {

bool ListaCatalogos::lee(const QByteArray &bytes, UpdateError *err) {
    // Cleared first, so a second read does not mix two files; on failure the entries before the
    // bad line stay.
    entries_.clear();
    const QString text = formats::decodeAnsiText(bytes);
    // Lines end with CR LF, LF or a lone CR.
    QString line;
    int number = 0;
    auto take = [&]() -> bool {
        // Counts every line, empty ones too, so the messages give the line's place in the file.
        ++number;
        if (line.isEmpty()) return true;
        const int bar = int(line.indexOf(QLatin1Char('|')));
        if (bar < 0) {
            if (err)
                *err = {err::kSubindice,
                        QStringLiteral("El subíndice está fuera del intervalo (la línea %1 de "
                                       "ListaCatalogos.txt no tiene \"|\")")
                            .arg(number)};
            return false;
        }
        // The key is everything before the first "|" and the value stops at the second:
        // "CAT1|A;B|x" gives key CAT1 and value A;B.
        const QString key = line.left(bar);
        QString value = line.mid(bar + 1);
        const int next = int(value.indexOf(QLatin1Char('|')));
        if (next >= 0) value.truncate(next);
        if (entries_.contains(key)) {
            if (err)
                *err = {err::kClaveRepetida,
                        QStringLiteral("Esta clave ya está asociada con un elemento de esta "
                                       "colección (%1, línea %2 de ListaCatalogos.txt)")
                            .arg(key)
                            .arg(number)};
            return false;
        }
        entries_.insert(key, value);
        return true;
    };
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            if (!take()) return false;
            line.clear();
        } else {
            line.append(c);
        }
    }
    // A last line without a line end is taken too.
    if (!line.isEmpty() && !take()) return false;
    return true;
}

bool entradasCatalogo(const ListaCatalogos &lista, QList<CatalogEntry> *out, UpdateError *err) {
    QList<CatalogEntry> entries;
    int count = 0;
    if (lista.contiene(QStringLiteral("CATCOUNT"))) {
        // As a 16-bit whole number: blanks around it are allowed and a fraction is
        // rounded half to even.
        const QString raw = lista.valor(QStringLiteral("CATCOUNT"));
        bool ok = false;
        const double d = raw.trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(d)) {
            if (err)
                *err = {err::kTipos, QStringLiteral("No coinciden los tipos (CATCOUNT = \"%1\" no "
                                                    "es un número)")
                                         .arg(raw)};
            return false;
        }
        const double r = std::nearbyint(d);
        // The range of a 16-bit signed number; a count of zero or below yields an empty list.
        if (r < -32768 || r > 32767) {
            if (err)
                *err = {err::kDesbordamiento,
                        QStringLiteral("Desbordamiento (CATCOUNT = %1)").arg(raw.trimmed())};
            return false;
        }
        count = int(r);
    }
    for (int i = 1; i <= count; ++i) {
        const QString key = QStringLiteral("CAT") + QString::number(i);
        const QString value = lista.valor(key);
        const int semi = int(value.indexOf(QLatin1Char(';')));
        // valor is empty for a missing key, so semi is negative there too; the message tells the
        // two cases apart.
        if (!lista.contiene(key) || semi < 0) {
            if (err)
                *err = {err::kSubindice,
                        lista.contiene(key)
                            ? QStringLiteral("El subíndice está fuera del intervalo (la entrada "
                                             "%1 no tiene \";\")")
                                  .arg(key)
                            : QStringLiteral("El subíndice está fuera del intervalo (falta la "
                                             "entrada %1 en ListaCatalogos.txt)")
                                  .arg(key)};
            return false;
        }
        // The target stops at a second ";": "DEF;DEFUNCIONES;x" gives source DEF and target
        // DEFUNCIONES.
        QString target = value.mid(semi + 1);
        const int more = int(target.indexOf(QLatin1Char(';')));
        if (more >= 0) target.truncate(more);
        entries << CatalogEntry{i, value.left(semi), target};
    }
    // out is written only here, so a failure leaves the caller's list as it was.
    if (out) *out = entries;
    return true;
}

}  // namespace duvo::maintenance
