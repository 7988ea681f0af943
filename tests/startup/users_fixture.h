#pragma once
// A scratch database holding the Usuarios table exactly as data/schema.sql
// declares it, opened as the shared connection, with fast password hashing.

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>

#include "common/db/database.h"
#include "common/session.h"
#include "startup/users.h"
#include "test_support.h"

namespace duvo::test {

inline QString usuariosTableSql() {
    QFile f(QStringLiteral(DUVO_SOURCE_DIR "/data/schema.sql"));
    if (!f.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "data/schema.sql not readable";
        return {};
    }
    const QString all = QString::fromUtf8(f.readAll());
    const QRegularExpression re(
        QStringLiteral("CREATE TABLE IF NOT EXISTS Usuarios \\((.*?)\\);"),
        QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = re.match(all);
    if (!m.hasMatch()) {
        ADD_FAILURE() << "Usuarios not found in data/schema.sql";
        return {};
    }
    return m.captured(0);
}

class UsersDb : public ::testing::Test {
protected:
    void SetUp() override {
        users::setHashCost(users::HashCost::Minimum);
        db = openScratch(home.file(QStringLiteral("users.db")), QString::fromLatin1(db::kCnBD),
                         usuariosTableSql());
    }
    void TearDown() override { db = QSqlDatabase(); }

    // Adds a user through the store; fails the test when refused.
    void addUser(const QString &name, const QString &password, int perfil,
                 const QString &tipo = users::kTipoModular,
                 const QString &derecho = users::kDerechoActualizar,
                 const QString &descrip = QString()) {
        users::NewUser u{name, password, password, descrip, tipo, derecho, perfil};
        QString err;
        ASSERT_EQ(users::createUser(db, u, &err), users::Result::Ok) << err.toStdString();
    }

    // Every text value of every row of Usuarios, joined.
    QString allStoredText() {
        QString out;
        QSqlQuery q(db);
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT * FROM Usuarios")));
        while (q.next())
            for (int i = 0; i < q.record().count(); ++i) out += q.value(i).toString() + u'|';
        return out;
    }

    TempHome home;
    QSqlDatabase db;
};

}  // namespace duvo::test
