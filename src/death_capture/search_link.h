#pragma once
// The capture window's browse set as the certificate search tools see it, and
// the wiring of the window's Buscar to the search menu.

#include "search_queries/query_helpers.h"

namespace duvo::capture {

class CaptureController;

class BusquedaCaptura : public search::BrowseTarget {
public:
    explicit BusquedaCaptura(CaptureController &c) : c_(c) {}
    int recordCount() const override;
    bool reopen(const QString &sql, const QVariantList &binds, QSqlError *err) override;
    bool findFirstOf(const QSet<qint64> &rowids) override;
    void findFolio(const QString &folio) override;
    void updatePosition() override;
    void showCurrent() override;
    QWidget *dialogParent() const override;

private:
    CaptureController &c_;
};

// Buscar opens the search menu (search::searchWindowsSlot()) over the window's
// browse set. Called again it does nothing more.
void enlazaBusquedaCertificados();

}  // namespace duvo::capture
