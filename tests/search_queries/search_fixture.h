#pragma once
// A working database with the schema on the shared connection, a scripted Ui,
// a helper that inserts certificates, and a browse set without widgets
// (FakeTarget) that records what the search tools ask of it.

#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QVariantMap>

#include "common/db/database.h"
#include "common/db/schema.h"
#include "common/session.h"
#include "common/testing/scripted_ui.h"
#include "search_queries/query_helpers.h"
#include "test_support.h"

namespace duvo::search::test {

// The browse set as a list of (row id, folio) in folio order, opened with the
// capture window's rule: "SELECT * FROM DEFUNCIONES <tail>".
class FakeTarget : public BrowseTarget {
public:
    int recordCount() const override { return static_cast<int>(rows.size()); }
    bool reopen(const QString &sql, const QVariantList &binds, QSqlError *err) override {
        ++reopens;
        rows.clear();
        QString tail = sql.trimmed().mid(QStringLiteral("SELECT * FROM DEFUNCIONES").size());
        QSqlQuery q(db::cnBD());
        if (!db::execQuery(q,
                           QStringLiteral("SELECT rowid, DEFFOLIO FROM DEFUNCIONES ") + tail +
                               QStringLiteral("\nORDER BY DEFFOLIO, rowid"),
                           binds, err))
            return false;
        while (q.next()) rows.push_back({q.value(0).toLongLong(), q.value(1).toString()});
        pos = rows.empty() ? -1 : 0;
        return true;
    }
    bool findFirstOf(const QSet<qint64> &ids) override {
        for (int i = 0; i < recordCount(); ++i)
            if (ids.contains(rows[i].first)) {
                pos = i;
                return true;
            }
        return false;
    }
    void findFolio(const QString &folio) override {
        for (int i = 0; i < recordCount(); ++i)
            if (rows[i].second == folio) {
                pos = i;
                return;
            }
        pos = recordCount();  // past the end
    }
    void updatePosition() override {
        if (pos >= recordCount()) pos = recordCount() - 1;
        ++updates;
    }
    void showCurrent() override { shown = folio(); }
    QString folio() const { return pos >= 0 && pos < recordCount() ? rows[pos].second : QString(); }

    std::vector<std::pair<qint64, QString>> rows;
    int pos = -1;
    int reopens = 0;
    int updates = 0;
    QString shown;
};

// A condition typed by hand that runs for hours: a cross join of the table
// forty times over (`antes` is tried first, so a row it takes comes at once).
inline QString condicionSinFin(const QString &antes = {}) {
    QStringList tablas;
    for (int i = 0; i < 40; ++i) tablas << QStringLiteral("DEFUNCIONES t%1").arg(i);
    return antes + "EXISTS (SELECT 1 FROM " + tablas.join(", ") +
           " WHERE t0.DEFEDAD + t39.DEFEDAD < 0)";
}

// A condition whose value grows tenfold at each step, past the run's length
// limit (`antes` as above).
inline QString condicionQueCrece(const QString &antes = {}) {
    QString crece = QStringLiteral("DEFFOLIO");
    for (int i = 0; i < 8; ++i) crece = "replace(" + crece + ", '0', '0000000000')";
    return antes + "length(" + crece + ") > 0";
}

class SearchDb : public ::testing::Test {
protected:
    void SetUp() override {
        db_ = duvo::test::openScratch(home_.file(QStringLiteral("DUVO1201.mdb")),
                                      QLatin1String(db::kCnBD));
        QSqlError e;
        ASSERT_TRUE(db::applySchema(db_, &e)) << db::errorText(e).toStdString();
        session().sSQLCertDef.clear();
        session().sSQLCertDefBinds.clear();
    }

    // Inserts a certificate; the key columns default to a distinct row.
    void insert(QVariantMap cols) {
        static int n = 0;
        ++n;
        auto def = [&](const char *c, const QVariant &v) {
            if (!cols.contains(c)) cols.insert(c, v);
        };
        def("CEDOCAPT", "01");
        def("DEFFECH_DEF", "01/01/2012");
        def("DEFCLUESCAPT_CRE", QString("C%1").arg(n));
        def("DEFTIPFORM", "1");
        QStringList names, marks;
        QVariantList values;
        for (auto it = cols.cbegin(); it != cols.cend(); ++it) {
            names << it.key();
            marks << "?";
            values << it.value();
        }
        QSqlError e;
        ASSERT_TRUE(db::exec(
            db_,
            "INSERT INTO DEFUNCIONES (" + names.join(',') + ") VALUES (" + marks.join(',') + ")",
            values, &e))
            << db::errorText(e).toStdString();
    }
    int count(const QString &sql) { return db::scalar(db_, sql).toInt(); }

    duvo::test::TempHome home_;
    ui::ScriptedUi ui_;
    QSqlDatabase db_;
};

}  // namespace duvo::search::test
