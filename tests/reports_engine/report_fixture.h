/*
 * Gives each report test a scratch database, opened under the connection name rpt inside a
 * temporary home, and a private temporary folder where definitions are written as JSON files.
 * render points a request at that connection and builds an engine over the definitions folder, and
 * ok wraps render so a failed render fails the test. A subclass that overrides SetUp must call
 * this SetUp first, so db exists before it runs SQL.
 */
#pragma once
// A scratch database and a private definitions folder for report tests.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "common/db/database.h"
#include "reports_engine/engine.h"
#include "test_support.h"

namespace duvo::test {

class ReportFixture : public ::testing::Test {
protected:
    void SetUp() override { db = openScratch(home.file(QStringLiteral("r.db")), QStringLiteral("rpt")); }
    void TearDown() override {
        // The fixture's handle is released before the named connection is closed, so no copy of it
        // is still held when closeConnection runs.
        db = QSqlDatabase();
        db::closeConnection(QStringLiteral("rpt"));
    }
    void sql(const QString &script) {
        QSqlError e;
        ASSERT_TRUE(db::execScript(db, script, &e)) << db::errorText(e).toStdString();
    }
    void writeDef(const QString &name, const QByteArray &json) {
        QFile f(QDir(defs.path()).filePath(name + QStringLiteral(".json")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(json);
    }
    report::RenderResult render(report::Request r) {
        r.connection = QStringLiteral("rpt");
        return report::Engine(report::DefinitionSource(defs.path())).render(r);
    }
    // Renders and fails the test on error.
    std::shared_ptr<const report::Document> ok(const report::Request &r) {
        auto res = render(r);
        EXPECT_TRUE(res.ok()) << res.error.toStdString();
        return res.document;
    }

    TempHome home;
    QTemporaryDir defs;
    QSqlDatabase db;
};

// Builds a request for the named definition with a fixed title and the given parameters; the
// connection is left empty for render or the caller to set.
inline report::Request req(const QString &name, const QVariantMap &params = {}) {
    report::Request r;
    r.name = name;
    r.title = QStringLiteral("TITULO DE PRUEBA");
    r.params = params;
    return r;
}

}  // namespace duvo::test
