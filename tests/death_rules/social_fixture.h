#pragma once
// The catalogues of the coded social fields, the informant's kinship and the
// certifier, loaded on the shared connection of a rules test.

#include <gtest/gtest.h>

#include "common/db/database.h"
#include "test_support.h"

namespace duvo::death_rules::test {

inline void cargaCatalogosSociales() {
    QSqlError e;
    ASSERT_TRUE(db::execScript(db::cnBD(), duvo::test::fixtureText("death_rules/sociales.sql"), &e))
        << db::errorText(e).toStdString();
}

}  // namespace duvo::death_rules::test

namespace duvo::death_rules::test {

// Values of the coded social fields, the informant and the certifier that their
// rules accept over the catalogues above (an adult with an affiliation).
template <class Form>
void llenaSocialesYCertificante(Form &form) {
    const std::pair<int, const char *> valores[] = {
        {5, "1"},       {112, "2"},      {13, "5"},           {19, "09"},
        {8, "05"},      {18, "1"},       {20, "02"},          {21, "12345"},
        {116, "03"},    {33, "1"},       {34, "2"},           {95, "05"},
        {96, "1"},      {97, "1234567"}, {98, "JUAN"},        {99, "CALLE UNO 1"},
        {101, "PEREZ"}, {102, "LOPEZ"},  {119, "4491234567"}, {120, "1"}};
    for (const auto &[i, v] : valores) form.texts[i] = QString::fromLatin1(v);
}

}  // namespace duvo::death_rules::test
