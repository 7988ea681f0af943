/*
 * Default catalogue hooks: checks defer to the controller's frame check, and bound values are the
 * box text, trimmed.
 */
#include "catalog_windows/hooks.h"

#include "catalog_windows/controller.h"

namespace duvo::catalog_windows {

bool CatalogHooks::check(CatalogController &c) const {
    return c.frameCheck();
}

QVariant CatalogHooks::bind(int, const QString &text) const {
    return text.trimmed();
}

}  // namespace duvo::catalog_windows
