#pragma once
// The rules in which a catalogue window departs from the frame, as one object a
// descriptor may carry. Every member has the frame's behaviour as its default,
// so a window overrides only what it does differently. The hooks act on the
// controller through its public members (box texts and states, focus, the
// frame's own key check).

#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QSqlError>
#include <QStringList>
#include <QVariant>

class QDate;

namespace duvo::catalog_admin {

class CatalogController;

class CatalogHooks {
public:
    virtual ~CatalogHooks() = default;

    // After the list was read (opening and opening again).
    virtual void opened(CatalogController &) const {}
    // After Altas emptied and opened the data boxes: defaults, states, focus.
    // True when the hook gave the focus itself.
    virtual bool added(CatalogController &) const { return false; }
    // Before Cambios and Bajas: false refuses (the hook says why).
    virtual bool mayChange(CatalogController &) const { return true; }
    virtual bool mayDelete(CatalogController &) const { return true; }
    // After Cambios set the boxes. True when the hook gave the focus itself.
    virtual bool changing(CatalogController &) const { return false; }
    // After Grabar or Cancelar returned the window to browsing.
    virtual void browsing(CatalogController &) const {}

    // The check before Grabar; the default is the frame's.
    virtual bool check(CatalogController &c) const;
    // The value written for a data box's text (text by default).
    virtual QVariant bind(int box, const QString &text) const;
    // Columns written with the row that no box shows (column, value).
    virtual QList<QPair<QString, QVariant>> extraValues(const CatalogController &) const {
        return {};
    }

    // The operator changed a box's text: before the frame acts on it (the
    // filter's search, the advance) and after, with the text typed.
    virtual void editing(CatalogController &, int) const {}
    virtual void edited(CatalogController &, int, const QString &) const {}

    // The focus leaves a box: false keeps it there (the hook says why).
    virtual bool mayLeave(CatalogController &, int) const { return true; }
    // Esc in a box. True when the key was used.
    virtual bool escape(CatalogController &, int) const { return false; }
    // Texts of the window's information labels, in order.
    virtual QStringList labels(const CatalogController &) const { return {}; }

    // The window's caption now (empty: the descriptor's).
    virtual QString caption(const CatalogController &) const { return {}; }
    // Bajas: rows of other tables deleted with the row, in its transaction and
    // before it (key: the row's stored key). False fails the whole delete.
    virtual bool deleteAlso(const CatalogController &, QSqlDatabase &, const QStringList &,
                            QSqlError *) const {
        return true;
    }

    // A box's date button: may the calendar open? And the date chosen in it.
    virtual bool mayPickDate(CatalogController &, int) const { return false; }
    virtual void dateChosen(CatalogController &, int, const QDate &) const {}
};

}  // namespace duvo::catalog_admin
