/*
 * Default hooks: check defers to the controller's frameCheck; bind passes the box text trimmed.
 */
#include "catalog_admin/hooks.h"

#include "catalog_admin/controller.h"

namespace duvo::catalog_admin {

bool CatalogHooks::check(CatalogController &c) const {
    return c.frameCheck();
}

QVariant CatalogHooks::bind(int, const QString &text) const {
    return text.trimmed();
}

}  // namespace duvo::catalog_admin
