#include "catalog_lookup/template_picker.h"

#include "catalog_lookup/lookups.h"
#include "catalog_lookup/openers.h"
#include "common/db/database.h"
#include "common/ui/ui.h"

namespace duvo::catalog {

PickerSetup setupSelCatParamIni(int iCatParamIni, const SqlQuery &query) {
    // The generic picker's design under its own window name and connection.
    PickerSetup s = setupCatalogo(iCatParamIni, query);
    s.windowName = QStringLiteral("frmSelCatParamIni");
    s.source.connection = QLatin1String(kCnPlantilla);
    s.requestCode = iCatParamIni;
    s.widthTwips = 7110;
    s.gridWidthTwips = 0;
    switch (iCatParamIni) {
    case 3:  // institutions: key, name and abbreviation
        s.columns = {{QString(), 500}, {QString(), 2150}, {QString(), 500}};
        break;
    case 5:  // health units: long names
        s.widthTwips = 10500;
        s.gridWidthTwips = 9650;
        s.columns = {{QString(), 1800}, {QString(), 7000}};
        break;
    default:
        s.columns = {{QString(), 1300}, {QString(), 4750}};
        break;
    }
    // Unlike the generic picker, this one opens in the key search box.
    s.searchFocusAtOpen = true;
    return s;
}

std::optional<PickedRow> prSeleccionaCatalogoBase(int iCatParamIni, const SqlQuery &query,
                                                  QSqlError *err) {
    if (err) *err = QSqlError();
    // Reopened on every call, so that a template rebuilt meanwhile is the one read.
    QString why;
    bool abierta = false;
    {
        ui::Hourglass busy;
        abierta = reopenPlantilla(&why);
    }
    // The boxes and the picker come with the arrow; the hourglass is back
    // while the picker reads its rows.
    if (!abierta) {
        reportUnasked(QSqlError(QString(), why, QSqlError::ConnectionError), err);
        return std::nullopt;
    }
    if (query.sql.trimmed().isEmpty()) {
        ui::ui().message(QStringLiteral("No hay datos en el Catálogo, verifique por favor....."),
                         ui::Icon::Critical, QStringLiteral("Catálogos"));
        return std::nullopt;
    }
    PickerSetup setup = setupSelCatParamIni(iCatParamIni, query);
    setup.hourglassWhileLoading = true;
    return openPicker(setup, err);
}

PickTarget targetSelCatParamIni(int iCatParamIni) {
    PickTarget t;
    t.kind = TargetKind::Box;
    t.control = QStringLiteral("txtdatos");
    t.column = 0;
    if (iCatParamIni >= 30 && iCatParamIni <= 36) {
        t.window = QStringLiteral("frmEnvios");
        t.index = iCatParamIni - 30;
    } else {
        t.window = QStringLiteral("frmParamInicio");
        t.index = iCatParamIni;
    }
    return t;
}

bool abrePlantilla(QString *error) {
    if (cnPlantilla().isOpen()) return true;
    return reopenPlantilla(error);
}

void cierraPlantilla() { db::closeConnection(QLatin1String(kCnPlantilla)); }

QString descripcionBase(const SqlQuery &q, const QString &column, QSqlError *err) {
    if (err) *err = QSqlError();
    QString why;
    if (!abrePlantilla(&why)) {
        reportUnasked(QSqlError(QString(), why, QSqlError::ConnectionError), err);
        return {};
    }
    return firstValue(cnPlantilla(), q.sql, q.values, column, err);
}

}  // namespace duvo::catalog
