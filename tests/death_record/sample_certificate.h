#pragma once
// A death certificate that passes every check before saving (sheet "1"), for
// the record tests and the record benchmark. Header only: it needs nothing but
// the record library.

#include "death_record/field_model.h"
#include "death_record/record.h"

namespace duvo::death_record::test {

// The death is of 05/03 of `year`, certified that day and registered two days
// later.
inline RegistroCertDef certificadoCompleto(const QString &folio, int year) {
    RegistroCertDef r;
    for (const FieldDef &f : camposCertDef()) {
        if (f.kind != ControlKind::Txt || !f.bound()) continue;
        if (f.form == StorageForm::Number) {
            r.txtdatos[f.index] = QStringLiteral("1");
            continue;
        }
        // A short distinct text no wider than the box.
        r.txtdatos[f.index] = QString::number(f.index).right(f.width);
    }
    // The cause codes and second entries are never keyed in the window.
    for (int k = 0; k < 6; ++k) {
        for (int f = 0; f < 4; ++f) r.txtdatos[causaIndice(k, 1, f)] = QLatin1String("");
        r.txtdatos[causaIndice(k, 0, 3)] = QLatin1String("");
    }
    r.txtdatos[kCausaBasica] = QLatin1String("");
    r.txtdatos[0] = folio;
    r.txtdatos[1] = QStringLiteral("JUAN");
    r.txtdatos[9] = QStringLiteral("3");
    r.txtdatos[10] = QStringLiteral("70");
    const QString y = QString::number(year);
    r.mskDatos[0] = QStringLiteral("01/02/1955");
    r.mskDatos[1] = QStringLiteral("05/03/") + y;
    r.mskDatos[2] = QStringLiteral("10:30");
    r.mskDatos[3] = QStringLiteral("05/03/") + y;
    r.mskDatos[4] = QStringLiteral("07/03/") + y;
    return r;
}

}  // namespace duvo::death_record::test
