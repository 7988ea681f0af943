#pragma once
// The rows of a picker: a model that fetches lazily from the database, so that a
// catalogue of hundreds of thousands of rows shows its first rows at once, and
// searches that run as indexed queries instead of filtering fetched rows.

#include "catalog_lookup/picker_setup.h"

#include <QMap>
#include <QSqlError>
#include <QSqlQueryModel>

namespace duvo::catalog {

class PickerModel : public QSqlQueryModel {
    Q_OBJECT
public:
    explicit PickerModel(const PickerSetup &setup, QObject *parent = nullptr);

    const PickerSetup &setup() const { return setup_; }

    // Runs the picker's own statement, without a search.
    bool load(QSqlError *err = nullptr);

    // Searches with the texts of the search boxes (by box index; blank texts do
    // not count). When rows match, the model shows them and true is returned;
    // when none does, the model is left as it was and false is returned.
    bool search(const QMap<int, QString> &texts, QSqlError *err = nullptr);
    // Back to every row of the picker's statement.
    bool clearSearch(QSqlError *err = nullptr);
    bool searching() const { return !where_.isEmpty(); }

    // Number of rows of the current list (counted by the database).
    int totalCount();

    // Row r as handed back to the caller.
    PickedRow pickedRow(int r) const;
    QVariantList rowValues(int r) const;
    // The row holding exactly these values (fetching further rows as needed); -1.
    int findRow(const QVariantList &values);
    // First row whose column starts with the prefix (fetching as needed); -1.
    int findPrefix(int column, const QString &prefix);
    // Fetches every row (to reach the last one).
    void fetchAll();

    // The result column a search box reads: its own, else the first column for a
    // key box of the generic picker, and the second when `Descrip` is missing.
    QString columnOf(const SearchBox &box) const;
    // The condition and values of a search (empty when every box is blank).
    bool buildSearch(const QMap<int, QString> &texts, QString *where, QVariantList *values) const;

private:
    QSqlDatabase db() const;
    bool run(const QString &where, const QVariantList &values, QSqlError *err);

    PickerSetup setup_;
    QStringList names_;
    QString where_;
    QVariantList whereValues_;
    int count_ = -1;
};

// Escapes the LIKE wildcards of typed text (the escape character is '\').
QString escapeLike(const QString &text);

}  // namespace duvo::catalog
